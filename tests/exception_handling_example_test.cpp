/*
 * Checks that a run of the example always ends in its handler, and which text the handler leaves
 * as the result. Most tests call the example directly and compare the name of the exception
 * raised. The last one also needs failures that no `raise` started, so the file replaces the
 * global operator new and delete for the whole test program. A shared countdown picks the
 * allocation that fails; it must be back at 0 before other code allocates.
 */
#include "interpreters/exception_handling_example.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <limits>
#include <new>
#include <string>

#include "runtime/failure.hpp"

using namespace tarvix;

namespace {

// The allocation that this counts down to fails, to show the handler's way
// with a failure that no `raise` started.
int allocations_until_failure = 0;

}  // namespace

// At 0 the first condition is false, so nothing is counted and allocation works normally. A
// countdown of 1 fails the very next allocation and leaves 0, so exactly one fails each time it is
// set.
void* operator new(std::size_t size) {
  if (allocations_until_failure > 0 && --allocations_until_failure == 0) throw std::bad_alloc();
  // malloc(0) may return null, which would look like a failure; one byte avoids that.
  if (void* memory = std::malloc(size == 0 ? 1 : size)) return memory;
  throw std::bad_alloc();
}

// Memory now comes from malloc, so both forms of delete must hand it to free.
void operator delete(void* memory) noexcept { std::free(memory); }
void operator delete(void* memory, std::size_t) noexcept { std::free(memory); }

namespace {

// Catches developer exceptions only; a FAILURE or bad_alloc goes on to the test.
std::string raised_by(const std::function<void()>& call) {
  try {
    call();
  } catch (const EXCEPTIONS::DEVELOPER_EXCEPTION& exception) {
    return exception.name;
  }
  return "nothing";
}

TEST(ExceptionHandlingExample, EveryRunEndsTooSmall) {
  EXCEPTION_HANDLING_EXAMPLE example;
  EXPECT_FALSE(example.parsed_input().has_value());
  EXPECT_FALSE(example.result_message().has_value());
  // 50000 open parentheses give the same result as an empty input, so the text does not steer the
  // run.
  for (const std::string& input : {std::string(), std::string("a+b*c"), std::string(" "), std::string(50000, '(')}) {
    example.interpret(input);
    EXPECT_EQ(example.parsed_input(), "");
    EXPECT_EQ(example.result_message(), "left too small!");  // the name alone, no wrapping
    EXPECT_FALSE(example.end_of_input());
  }
}

TEST(ExceptionHandlingExample, VoidInputFailsToTheCaller) {
  EXCEPTION_HANDLING_EXAMPLE example;
  try {
    example.interpret(std::nullopt);
    FAIL();
  } catch (const FAILURE& failure) {
    EXPECT_STREQ(failure.tag(), "new_input_exists");
  }
  EXPECT_FALSE(example.result_message().has_value());  // the handler did not run
}

TEST(ExceptionHandlingExample, ValueComparesLeftWithRight) {
  const REAL nan = std::numeric_limits<REAL>::quiet_NaN();
  const REAL infinity = std::numeric_limits<REAL>::infinity();
  // Equal values count as too small, -0 against 0 included. A comparison with a NaN is false,
  // which leads to "too big".
  struct ROW {
    REAL left, right;
    const char* raised;
  } rows[] = {
      {0.0f, 0.0f, "left too small!"}, {-0.0f, 0.0f, "left too small!"}, {1.0f, infinity, "left too small!"},
      {1.0f, 0.0f, "left too big!"},   {nan, 0.0f, "left too big!"},     {0.0f, nan, "left too big!"},
  };
  EXCEPTION_HANDLING_EXAMPLE example;
  for (const ROW& row : rows)
    for (const CHARACTER op : {'+', '*', '\0', '\xff'})
      EXPECT_EQ(raised_by([&] { example.value(row.left, op, row.right); }), row.raised) << row.left << " " << row.right;
}

TEST(ExceptionHandlingExample, CheckSuccess) {
  EXCEPTION_HANDLING_EXAMPLE example;
  EXPECT_EQ(example.ident(), 0.0f);
  // The message is checked even when the success flag is true, as the loop below shows with a void
  // and an empty one.
  EXPECT_EQ(raised_by([&] { example.check_success(true, "Fatal arithmetic error!"); }), "nothing");
  EXPECT_EQ(raised_by([&] { example.check_success(false, "Fatal arithmetic error!"); }), "Fatal arithmetic error!");
  for (const std::optional<std::string>& message : {std::optional<std::string>(), std::optional<std::string>("")})
    EXPECT_THROW(example.check_success(true, message), FAILURE);
}

TEST(ExceptionHandlingExample, OtherFailuresGetTheFixedText) {
  // Fails each allocation of a run in turn; the first ones are those of the
  // chain (the message that ident builds), later ones those of the handler.
  int failed_in_chain = 0;
  // Has no upper limit: it ends with the first run that finishes before its k-th allocation.
  for (int k = 1;; ++k) {
    // Built before the countdown is set, so its own allocations are not counted.
    EXCEPTION_HANDLING_EXAMPLE example;
    allocations_until_failure = k;
    try {
      example.interpret("a");
    } catch (const std::bad_alloc&) {
      // The countdown has already reached 0 by throwing, so it needs no reset on this path.
      continue;  // failed while the handler ran: goes on to the caller
    }
    // Must be read before the reset on the next line, which also stops the checks below from
    // running into a failed allocation.
    const bool reached = allocations_until_failure == 0;
    allocations_until_failure = 0;
    if (!reached) break;
    ++failed_in_chain;
    EXPECT_EQ(example.parsed_input(), "");
    EXPECT_EQ(example.result_message(), "Fatal exception occurred. See printed exception history table.");
  }
  if (failed_in_chain == 0) GTEST_SKIP() << "this build makes no allocation in the chain";
}

}  // namespace
