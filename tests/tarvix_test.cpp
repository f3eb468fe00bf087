/*
 * Calls the interpret routine with one broken precondition after another and compares the tag of
 * the failure raised, then makes a valid call and reads its output from the shared console buffer
 * before it is written.
 */
#include "tarvix.hpp"

#include <gtest/gtest.h>

#include "interpreters/expression_interpreter_1.hpp"
#include "runtime/console.hpp"

using namespace tarvix;

namespace {

// Gives "none" when the call returns normally; a failure of another kind, class or routine fails
// the test here but still yields its tag.
const char* violated_tag(const ARGUMENT_ARRAY* arguments, EXPRESSION_INTERPRETER* interpreter) {
  try {
    TARVIX().interpret(arguments, interpreter, "Interpreter 1: ");
  } catch (const FAILURE& failure) {
    EXPECT_EQ(failure.kind(), FAILURE::KIND::precondition);
    EXPECT_STREQ(failure.class_name(), "TARVIX");
    EXPECT_STREQ(failure.routine(), "interpret");
    return failure.tag();
  }
  return "none";
}

TEST(Tarvix, InterpretChecksItsCallInOrder) {
  EXPRESSION_INTERPRETER_1 interpreter;
  const ARGUMENT_ARRAY short_call{"tarvix", "a", "1", "2", "3"};
  // Both "x" and "y" are bad, so getting argument_2_ok shows that the second value is checked
  // before the fifth.
  const ARGUMENT_ARRAY bad_second{"tarvix", "a", "x", "2", "3", "y"};
  const ARGUMENT_ARRAY bad_fifth{"tarvix", "a", "1", "2", "3", "4 5"};
  const ARGUMENT_ARRAY good{"tarvix", "a", "1", "2", "3", "4"};
  EXPECT_STREQ(violated_tag(nullptr, &interpreter), "arguments_exists");
  EXPECT_STREQ(violated_tag(&short_call, &interpreter), "enough_arguments");
  EXPECT_STREQ(violated_tag(&bad_second, &interpreter), "argument_2_ok");
  EXPECT_STREQ(violated_tag(&bad_fifth, &interpreter), "argument_5_ok");
  EXPECT_STREQ(violated_tag(&good, nullptr), "interpreter_exists");
  EXPECT_TRUE(io.pending().empty());  // nothing printed by a refused call

  EXPECT_STREQ(violated_tag(&good, &interpreter), "none");
  EXPECT_EQ(io.pending(), "Interpreter 1:  Parsed input = a = 1\n");
  // The console is shared, so text left pending here would outlive this test.
  io.discard();
}

}  // namespace
