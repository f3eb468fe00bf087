#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>

namespace tarvix {

// Recursion on the machine stack, made safe: work can run on a thread with a
// large reserved stack, and `check` turns a stack about to run out into a
// failure instead of a crash.
class STACK {
public:
  // Runs `work` on a thread whose stack reserves `size` bytes (on the calling
  // thread if no such thread can be made); an exception leaving `work` is
  // rethrown to the caller.
  static void run_with_reserve(std::size_t size, const std::function<void()>& work);

  // Bytes the calling thread's stack can still grow by before `check` fails.
  static std::size_t room();

  // Fails with a resource failure once the calling thread's stack is nearly
  // used up, leaving room for the failure to travel and be reported.
  static void check(const char* class_name, const char* routine) {
    const auto here = reinterpret_cast<std::uintptr_t>(__builtin_frame_address(0));
    if (here < limit) [[unlikely]]
      check_against_bounds(here, class_name, routine);
  }

private:
  static void check_against_bounds(std::uintptr_t here, const char* class_name, const char* routine);

  // Lowest frame address allowed on this thread; learnt on the first check that passes it.
  static inline thread_local std::uintptr_t limit = UINTPTR_MAX;
};

}  // namespace tarvix
