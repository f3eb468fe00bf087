#include "runtime/stack.hpp"

#include <pthread.h>

#include <algorithm>
#include <exception>

#include "runtime/failure.hpp"

namespace tarvix {

namespace {

// What a failure needs to be raised, unwound and reported, sanitizers included.
constexpr std::size_t reserve_margin = 256 * 1024;

std::uintptr_t lowest_allowed_frame() {
  pthread_attr_t attributes;
  void* base = nullptr;
  std::size_t size = 0;
  if (pthread_getattr_np(pthread_self(), &attributes) != 0) return 0;
  pthread_attr_getstack(&attributes, &base, &size);
  pthread_attr_destroy(&attributes);
  return reinterpret_cast<std::uintptr_t>(base) + std::min(reserve_margin, size / 4);
}

}  // namespace

void STACK::check_against_bounds(std::uintptr_t here, const char* class_name, const char* routine) {
  if (limit == UINTPTR_MAX) {
    limit = lowest_allowed_frame();
    if (here >= limit) return;
  }
  fail(FAILURE::KIND::resource, "stack", class_name, routine);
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
    started = pthread_attr_setstacksize(&attributes, size) == 0 &&
              pthread_create(&thread, &attributes, run, &job) == 0;
    pthread_attr_destroy(&attributes);
  }
  if (started)
    pthread_join(thread, nullptr);
  else
    run(&job);
  if (job.failure) std::rethrow_exception(job.failure);
}

}  // namespace tarvix
