#include "runtime/stack.hpp"

#include <sys/resource.h>

#include <gtest/gtest.h>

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
  if (limit.rlim_cur != RLIM_INFINITY) {
    // What the margin leaves, less what the test runner has used so far.
    const std::size_t margin = std::min<std::size_t>(256 * 1024, limit.rlim_cur / 4);
    EXPECT_LT(STACK::room(), limit.rlim_cur - margin);
    EXPECT_GT(STACK::room(), limit.rlim_cur - margin - (std::size_t{1} << 20));
  }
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

}  // namespace
