#include "runtime/stack.hpp"

#include <sys/resource.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>

#include "deep_inputs.hpp"
#include "interpreters/expression_interpreter_1.hpp"
#include "interpreters/expression_interpreter_2.hpp"
#include "runtime/failure.hpp"

using namespace tarvix;

namespace {

constexpr std::size_t frame_size = 4096;

// Levels of a little more than frame_size bytes each, until `check` fails;
// one frame each, not folded into one another.
[[gnu::noinline]] char recurse(std::size_t& depth) {
  volatile char frame[frame_size] = {};
  STACK::check("STACK_TEST", "recurse");
  if (++depth == SIZE_MAX) return 0;
  return static_cast<char>(recurse(depth) + frame[depth % frame_size]);
}

// The room reported is the room that `check` allows.
void expect_room_is_usable() {
  const std::size_t room = STACK::room();
  std::size_t depth = 0;
  try {
    recurse(depth);
    FAIL() << "no failure";
  } catch (const FAILURE& failure) {
    EXPECT_EQ(failure.kind(), FAILURE::KIND::resource);
  }
  // Within two levels, for where the first one starts.
  EXPECT_GE(room + 2 * frame_size, depth * frame_size) << room << " bytes, " << depth << " levels";
  EXPECT_LE(room, (depth + 2) * (frame_size + 512)) << room << " bytes, " << depth << " levels";
}

TEST(Stack, RoomOfTheMainThreadIsItsLimit) {
  rlimit limit{};
  ASSERT_EQ(getrlimit(RLIMIT_STACK, &limit), 0);
  // Without a limit the room ends only where memory does.
  if (limit.rlim_cur == RLIM_INFINITY) {
    GTEST_SKIP() << "the stack has no limit";
  }
  // Less the margin and what the test runner has used so far.
  EXPECT_LT(STACK::room(), limit.rlim_cur);
  EXPECT_GT(STACK::room(), limit.rlim_cur - (std::size_t{1} << 20));
  expect_room_is_usable();
}

TEST(Stack, RoomOfAThreadIsItsReserve) {
  const std::size_t reserve = std::size_t{16} << 20;
  std::size_t room = 0;
  STACK::run_with_reserve(reserve, [&] {
    room = STACK::room();
    expect_room_is_usable();
  });
  EXPECT_LT(room, reserve);
  EXPECT_GT(room, reserve - (std::size_t{1} << 20));
}

TEST(Stack, RunKeepsTheWorkToWhatItWasGiven) {
  const std::size_t outside = STACK::room();
  std::size_t shallow = 0, deep = 0;
  STACK::run(100, [&] { shallow = STACK::room(); });
  STACK::run(200, [&] { deep = STACK::room(); });
  EXPECT_LT(shallow, deep);
  EXPECT_LT(deep, outside);
  EXPECT_EQ(STACK::room(), outside);
}

TEST(Stack, RunFailsAtOnceWhenNoStackHoldsTheWork) {
  for (const std::size_t levels : {std::size_t{1} << 40, SIZE_MAX}) {
    bool started = false;
    try {
      STACK::run(levels, [&] { started = true; });
      FAIL() << "no failure";
    } catch (const FAILURE& failure) {
      EXPECT_EQ(failure.kind(), FAILURE::KIND::resource);
      EXPECT_STREQ(failure.tag(), "stack");
    }
    EXPECT_FALSE(started);
  }
}

// The stack a run is given is sized by what a level may take in this build;
// a level that takes more fails this test rather than a user's run.
template <class INTERPRETER>
void expect_run_holds_its_nesting(const std::string& input, const std::string& result) {
  INTERPRETER interpreter;
  const std::size_t levels = EXPRESSION_INTERPRETER::deepest_nesting(input);
  EXPECT_NO_THROW(STACK::run(levels, [&] { interpreter.interpret(input, 1, 2, 3, 4); }))
      << levels << " levels of " << input.substr(0, 4) << "...";
  EXPECT_EQ(interpreter.result_message(), result) << levels << " levels of " << input.substr(0, 4) << "...";
}

TEST(Stack, RunHoldsTheNestingOfEitherInterpreter) {
  const std::string open_error = "Input error: '+', '-' or identifier or '(' expected! ";
  // On the calling thread and on a thread of its own.
  for (const std::size_t longest : {std::size_t{4001}, std::size_t{131071}}) {
    const auto [around_a, open_only, signs] = deep_inputs(longest);
    const std::string negated = longest / 3 % 2 == 0 ? "1" : "-1";
    expect_run_holds_its_nesting<EXPRESSION_INTERPRETER_1>(around_a, "1");
    expect_run_holds_its_nesting<EXPRESSION_INTERPRETER_2>(around_a, "1");
    expect_run_holds_its_nesting<EXPRESSION_INTERPRETER_1>(open_only, open_error);
    expect_run_holds_its_nesting<EXPRESSION_INTERPRETER_2>(open_only, open_error);
    expect_run_holds_its_nesting<EXPRESSION_INTERPRETER_1>(signs, negated);
    expect_run_holds_its_nesting<EXPRESSION_INTERPRETER_2>(signs, negated);
  }
}

// The bound a run's stack is sized by: never below the depth that a read of
// the text reaches, and only a block's worth above it, however the "(" and
// ")" fall across the blocks it is counted in.
TEST(Stack, NestingBoundIsTheDepthAReadReaches) {
  std::uint32_t seed = 12345;
  const auto next = [&seed] { return seed = seed * 1103515245u + 12345u; };
  for (int trial = 0; trial < 2000; ++trial) {
    std::string text(next() % 2000, 'a');
    const unsigned open_share = 40 + next() % 30;  // per cent of "(", the rest mostly ")"
    for (char& symbol : text) {
      const unsigned pick = next() / 7 % 100;
      symbol = pick < open_share ? '(' : pick < 95 ? ')' : '+';
    }
    std::size_t depth = 0, reached = 0;
    for (const char symbol : text) {
      if (symbol == ')' && depth == 0) break;  // no run reads further
      depth = symbol == '(' ? depth + 1 : symbol == ')' ? depth - 1 : depth;
      reached = std::max(reached, depth);
    }
    const std::size_t bound = EXPRESSION_INTERPRETER::deepest_nesting(text);
    EXPECT_GE(bound, reached) << text;
    EXPECT_LE(bound, reached + 255) << text;
  }
  EXPECT_EQ(EXPRESSION_INTERPRETER::deepest_nesting(""), 0u);
  EXPECT_EQ(EXPRESSION_INTERPRETER::deepest_nesting(std::string(131071, '(')), 131071u);
  // Many groups one after another nest one level deep, not as many as there are.
  std::string groups;
  for (int i = 0; i < 32767; ++i) groups += "(a)+";
  EXPECT_LE(EXPRESSION_INTERPRETER::deepest_nesting(groups + "a"), 255u);
}

}  // namespace
