#include "runtime/stack.hpp"

#include <pthread.h>
#include <sys/auxv.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <exception>

#include "runtime/failure.hpp"

namespace tarvix {

namespace {

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool sanitized = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) || __has_feature(memory_sanitizer)
constexpr bool sanitized = true;
#else
constexpr bool sanitized = false;
#endif
#else
constexpr bool sanitized = false;
#endif

#ifdef __OPTIMIZE__
constexpr bool optimized = true;
#else
constexpr bool optimized = false;
#endif

#ifdef __PIC__
constexpr bool position_independent = true;
#else
constexpr bool position_independent = false;
#endif

constexpr std::size_t KiB = 1024;

// The most stack one level of nesting takes, from one check to the next, in
// this build, with about a half to spare. Frames differ by machine, compiler
// and code model, and the sanitizers' and unoptimised ones are larger: each
// kind of build the project tests has its own bound, which the stack tests
// hold it to, and any other kind gets a larger one.
constexpr std::size_t level_size = [] {
#if defined(__x86_64__) && defined(__clang__)
  return sanitized ? 352 : !optimized ? 320 : position_independent ? 208 : 192;
#elif defined(__x86_64__)
  return sanitized ? 448 : !optimized || position_independent ? 208 : 112;
#elif defined(__aarch64__) && !defined(__clang__)
  return sanitized ? 1024 : !optimized ? 240 : position_independent ? 336 : 304;
#else
  return 1024;
#endif
}();

// What a run takes besides its levels of nesting.
constexpr std::size_t frames_size = sanitized ? 64 * KiB : 32 * KiB;

// What a failure needs below the deepest level to be raised and to travel
// up; it is reported after the run, where the run began.
constexpr std::size_t failure_margin = sanitized ? 256 * KiB : 64 * KiB;

// By the thread id, which the C library has no call for before glibc 2.30.
bool on_main_thread() { return getpid() == static_cast<pid_t>(syscall(SYS_gettid)); }

// The main thread's stack, found without pthread_getattr_np, which reads
// /proc/self/maps for it: the kernel puts the program's name at its very top,
// and it may grow down by the stack limit. False on any other thread, or when
// the limit gives no size.
bool main_thread_stack(std::uintptr_t here, std::uintptr_t& base, std::size_t& size) {
  const auto* name = reinterpret_cast<const char*>(getauxval(AT_EXECFN));
  const std::uintptr_t page = getauxval(AT_PAGESZ);
  rlimit stack_limit{};
  if (name == nullptr || page == 0 || !on_main_thread() || getrlimit(RLIMIT_STACK, &stack_limit) != 0 ||
      stack_limit.rlim_cur == RLIM_INFINITY)
    return false;
  const std::uintptr_t top = (reinterpret_cast<std::uintptr_t>(name) + std::strlen(name) + page) & ~(page - 1);
  if (here >= top || stack_limit.rlim_cur > top || top - here >= stack_limit.rlim_cur) return false;
  size = stack_limit.rlim_cur;
  base = top - size;
  return true;
}

// 0 when the stack cannot be found.
std::uintptr_t lowest_allowed_frame(std::uintptr_t here) {
  std::uintptr_t base = 0;
  std::size_t size = 0;
  if (!main_thread_stack(here, base, size)) {
    pthread_attr_t attributes;
    void* address = nullptr;
    if (pthread_getattr_np(pthread_self(), &attributes) != 0) return 0;
    pthread_attr_getstack(&attributes, &address, &size);
    pthread_attr_destroy(&attributes);
    base = reinterpret_cast<std::uintptr_t>(address);
  }
  return base + failure_margin;
}

// Whether every page from `low` up to `high` is in the address space
// already: mincore refuses a range with any page that is not.
bool mapped(std::uintptr_t low, std::uintptr_t high) {
  const std::uintptr_t page = getauxval(AT_PAGESZ);
  unsigned char resident[256];
  for (low &= ~(page - 1); low < high;) {
    const std::uintptr_t length = std::min<std::uintptr_t>(high - low, sizeof resident * page);
    if (mincore(reinterpret_cast<void*>(low), length, resident) != 0) return false;
    low += length;
  }
  return true;
}

// Whether the calling thread's stack reaches down to `low` without asking
// for address space it may not get. A thread's stack is mapped whole, and
// without a limit on the address space the kernel grows the main thread's on
// demand. Under a limit, growth that finds no room is a signal, where a
// thread whose stack cannot be mapped is a failure to report: the main stack
// serves only as far as it is mapped already.
bool stack_reaches(std::uintptr_t low, std::uintptr_t here) {
  rlimit space{};
  if (getrlimit(RLIMIT_AS, &space) == 0 && space.rlim_cur == RLIM_INFINITY) return true;
  return !on_main_thread() || mapped(low, here);
}

}  // namespace

void STACK::check_against_bounds(std::uintptr_t here, const char* class_name, const char* routine) {
  if (limit == UINTPTR_MAX) {
    limit = lowest_allowed_frame(here);
    if (here >= limit) return;
  }
  fail(FAILURE::KIND::resource, "stack", class_name, routine);
}

std::size_t STACK::room_below(std::uintptr_t here) {
  if (limit == UINTPTR_MAX) limit = lowest_allowed_frame(here);
  return limit != 0 && here > limit ? here - limit : 0;
}

std::size_t STACK::room() { return room_below(frame_address()); }

void STACK::run(std::size_t levels, const std::function<void()>& work) {
  // More than any address space holds; keeps the sizes below from overflowing.
  if (levels > (SIZE_MAX >> 1) / level_size) fail(FAILURE::KIND::resource, "stack", "STACK", "run");
  const std::size_t depth = levels * level_size + frames_size;
  const std::uintptr_t here = frame_address();
  // Room below the limit leaves the margin below it too, so nothing wraps.
  if (room_below(here) < depth || !stack_reaches(here - depth - failure_margin, here)) {
    run_with_reserve(depth + failure_margin, work);
    return;
  }
  // The guard keeps the run to what it was given.
  struct GUARD {
    std::uintptr_t outer = limit;
    ~GUARD() { limit = outer; }
  } guard;
  limit = here - depth;
  work();
}

void STACK::run_with_reserve(std::size_t size, const std::function<void()>& work) {
  struct JOB {
    const std::function<void()>& work;
    std::exception_ptr failure;
  } job{work, nullptr};
  const auto run = [](void* argument) -> void* {
    auto& running = *static_cast<JOB*>(argument);
    try {
      running.work();
    } catch (...) {
      running.failure = std::current_exception();
    }
    return nullptr;
  };

  pthread_attr_t attributes;
  pthread_t thread;
  bool started = false;
  if (pthread_attr_init(&attributes) == 0) {
    started = pthread_attr_setstacksize(&attributes, size) == 0 && pthread_create(&thread, &attributes, run, &job) == 0;
    pthread_attr_destroy(&attributes);
  }
  if (!started) fail(FAILURE::KIND::resource, "stack", "STACK", "run_with_reserve");
  pthread_join(thread, nullptr);
  if (job.failure) std::rethrow_exception(job.failure);
}

}  // namespace tarvix
