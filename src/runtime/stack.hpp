#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>

namespace tarvix {

// Recursion on the machine stack, made safe: a run gets a stack that holds
// the levels it may nest, and `check` turns a stack about to run out into a
// failure instead of a crash.
class STACK {
public:
  // Runs `work`, whose recursion calls `check` at most `levels` deep, on the
  // calling thread when its stack holds that, else on a thread with a stack
  // made for it. When no stack holds it, fails with a resource failure before
  // `work` starts. An exception leaving `work` is rethrown to the caller.
  static void run(std::size_t levels, const std::function<void()>& work);

  // Runs `work` on a thread whose stack reserves `size` bytes, or fails with
  // a resource failure when no such thread can be made; an exception leaving
  // `work` is rethrown to the caller.
  static void run_with_reserve(std::size_t size, const std::function<void()>& work);

  // Bytes the calling thread's stack can still grow by before `check` fails.
  static std::size_t room();

  // Fails with a resource failure once the calling thread's stack is nearly
  // used up, leaving room for the failure to travel and be reported.
  static void check(const char* class_name, const char* routine) {
    const std::uintptr_t here = frame_address();
    if (here < limit) [[unlikely]]
      check_against_bounds(here, class_name, routine);
  }

private:
  // Where the calling frame lies. g++'s canonical frame address needs no
  // frame pointer, so the routines that check keep theirs free; other
  // compilers get the documented frame address.
  [[gnu::always_inline]] static std::uintptr_t frame_address() {
#if defined(__GNUC__) && !defined(__clang__)
    return reinterpret_cast<std::uintptr_t>(__builtin_dwarf_cfa());
#else
    return reinterpret_cast<std::uintptr_t>(__builtin_frame_address(0));
#endif
  }

  static void check_against_bounds(std::uintptr_t here, const char* class_name, const char* routine);
  static std::size_t room_below(std::uintptr_t here);

  // Lowest frame address allowed on this thread: set by `run` for what it
  // reserved, or learnt from the thread's bounds on the first check that
  // passes it.
  static inline thread_local std::uintptr_t limit = UINTPTR_MAX;
};

}  // namespace tarvix
