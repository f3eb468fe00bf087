#include "runtime/run_time.hpp"

#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <exception>

#include "runtime/console.hpp"
#include "runtime/exceptions.hpp"

namespace tarvix {

namespace {

// Written in pieces, so that a run that failed for want of memory needs none
// to say so.
void report(const std::exception_ptr& failure) {
  CONSOLE::write_all(STDERR_FILENO, "tarvix: the run failed\nException history:\n  ");
  try {
    std::rethrow_exception(failure);
  } catch (const EXCEPTIONS::DEVELOPER_EXCEPTION& exception) {
    CONSOLE::write_all(STDERR_FILENO, "exception not handled: ");
    CONSOLE::write_all(STDERR_FILENO, exception.name);
  } catch (const std::exception& exception) {
    CONSOLE::write_all(STDERR_FILENO, exception.what());
  } catch (...) {
    CONSOLE::write_all(STDERR_FILENO, "unknown failure");
  }
  CONSOLE::write_all(STDERR_FILENO, "\n");
}

}  // namespace

int RUN_TIME::start(int count, char** words, ROOT root) {
  std::exception_ptr failure;
  try {
    root(ARGUMENTS::install(count, words));
  } catch (...) {
    failure = std::current_exception();
  }
  int status = 0;
  // A reader that has gone is an output that cannot be written, reported as
  // such, not a death by signal.
  std::signal(SIGPIPE, SIG_IGN);
  // A failure may have come in the middle of a line: only whole lines go out.
  if (!(failure ? io.flush_lines() : io.flush())) {
    CONSOLE::write_all(STDERR_FILENO, "tarvix: cannot write standard output: ");
    CONSOLE::write_all(STDERR_FILENO, std::strerror(errno));
    CONSOLE::write_all(STDERR_FILENO, "\n");
    status = 1;
  }
  if (failure) {
    report(failure);
    status = 1;
  }
  return status;
}

}  // namespace tarvix
