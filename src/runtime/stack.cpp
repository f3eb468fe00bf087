#include "runtime/stack.hpp"

#include <pthread.h>
#include <sys/auxv.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <unistd.h>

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

constexpr std::size_t KiB = 1024;

// The most stack one level of nesting takes, from one check to the next, in
// this build: the sanitizers' frames are several times larger, and so are
// unoptimised ones. The stack tests hold every build to it.
constexpr std::size_t level_size = sanitized ? 2 * KiB : optimized ? 256 : 512;

// What a run takes besides its levels of nesting.
constexpr std::size_t frames_size = sanitized ? 64 * KiB : 32 * KiB;

// What a failure needs below the deepest level to be raised and to travel
// up; it is reported after the run, where the run began.
constexpr std::size_t failure_margin = sanitized ? 256 * KiB : 64 * KiB;

// The main thread's stack, found without pthread_getattr_np, which reads
// /proc/self/maps for it: the kernel puts the program's name at its very top,
// and it may grow down by the stack limit. False on any other thread, or when
// the limit gives no size.
bool main_thread_stack(std::uintptr_t here, std::uintptr_t& base, std::size_t& size) {
  const auto* name = reinterpret_cast<const char*>(getauxval(AT_EXECFN));
  const std::uintptr_t page = getauxval(AT_PAGESZ);
  rlimit stack_limit{};
  if (name == nullptr || page == 0 || getpid() != gettid() || getrlimit(RLIMIT_STACK, &stack_limit) != 0 ||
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

// Takes `size` bytes more of the stack into the address space now. The last
// page stays out, for the frames between the caller's and the block's.
[[gnu::noinline]] void grow_stack(std::size_t size) {
  constexpr std::size_t slack = 4 * KiB;
  *static_cast<volatile char*>(__builtin_alloca(size - slack)) = 0;
}

// The kernel grows the main thread's stack only while the address space has
// room for it, and signals when it has none: so the room is tried, and taken
// at once, before anything else can take it. A thread's stack is mapped whole.
bool stack_can_grow(std::size_t size) {
  rlimit space{};
  if (getrlimit(RLIMIT_AS, &space) == 0 && space.rlim_cur == RLIM_INFINITY) return true;
  if (getpid() != gettid()) return true;
  void* const trial = mmap(nullptr, size, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
  if (trial == MAP_FAILED) return false;
  munmap(trial, size);
  grow_stack(size);
  return true;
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

std::size_t STACK::room() { return room_below(reinterpret_cast<std::uintptr_t>(__builtin_frame_address(0))); }

void STACK::run(std::size_t levels, const std::function<void()>& work) {
  // More than any address space holds; keeps the sizes below from overflowing.
  if (levels > (SIZE_MAX >> 1) / level_size) fail(FAILURE::KIND::resource, "stack", "STACK", "run");
  const std::size_t depth = levels * level_size + frames_size;
  const auto here = reinterpret_cast<std::uintptr_t>(__builtin_frame_address(0));
  if (room_below(here) < depth || !stack_can_grow(depth + failure_margin)) {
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
