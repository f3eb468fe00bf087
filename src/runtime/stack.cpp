#include "runtime/stack.hpp"

#include <pthread.h>
#include <sys/auxv.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <exception>

#include "runtime/failure.hpp"

namespace tarvix {

namespace {

// What a failure needs to be raised, unwound and reported, sanitizers included.
constexpr std::size_t reserve_margin = 256 * 1024;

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
  return base + std::min(reserve_margin, size / 4);
}

}  // namespace

void STACK::check_against_bounds(std::uintptr_t here, const char* class_name, const char* routine) {
  if (limit == UINTPTR_MAX) {
    limit = lowest_allowed_frame(here);
    if (here >= limit) return;
  }
  fail(FAILURE::KIND::resource, "stack", class_name, routine);
}

std::size_t STACK::room() {
  const auto here = reinterpret_cast<std::uintptr_t>(__builtin_frame_address(0));
  if (limit == UINTPTR_MAX) limit = lowest_allowed_frame(here);
  return limit != 0 && here > limit ? here - limit : 0;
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
  if (started)
    pthread_join(thread, nullptr);
  else
    run(&job);
  if (job.failure) std::rethrow_exception(job.failure);
}

}  // namespace tarvix
