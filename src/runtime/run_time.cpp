#include "runtime/run_time.hpp"

#include <sys/resource.h>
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
void report(std::string_view failure_start, std::string_view failure_end = {}) {
  CONSOLE::write_all(STDERR_FILENO, "tarvix: the run failed\nException history:\n  ");
  CONSOLE::write_all(STDERR_FILENO, failure_start);
  CONSOLE::write_all(STDERR_FILENO, failure_end);
  CONSOLE::write_all(STDERR_FILENO, "\n");
}

// Writes standard output, only its whole lines after a failure, which may
// have come in the middle of a line; false, said on standard error, when it
// cannot be written.
bool write_output(bool failed) {
  if (failed ? io.flush_lines() : io.flush()) return true;
  CONSOLE::write_all(STDERR_FILENO, "tarvix: cannot write standard output: ");
  CONSOLE::write_all(STDERR_FILENO, std::strerror(errno));
  CONSOLE::write_all(STDERR_FILENO, "\n");
  return false;
}

// Ends the run after the failure being handled. It is named from the
// exception itself: rethrown as it is, it takes no memory.
int end_after_failure() {
  write_output(true);
  try {
    throw;
  } catch (const EXCEPTIONS::DEVELOPER_EXCEPTION& exception) {
    report("exception not handled: ", exception.name);
  } catch (const std::exception& exception) {
    report(exception.what());
  } catch (...) {
    report("unknown failure");
  }
  return 1;
}

// Where the C++ run time gives up: an exception it could not make for want
// of memory, or one no handler could take. Standard output stays unwritten,
// as its text may stop inside a line.
[[noreturn]] void terminate_run() {
  report("terminate: an exception could not be raised or handled");
  _exit(1);
}

}  // namespace

int RUN_TIME::start(int count, char** words, ROOT root) {
  // A write that cannot be made, to a reader that has gone or beyond the
  // file-size limit, is reported as such, not a death by signal.
  std::signal(SIGPIPE, SIG_IGN);
  if (rlimit size{}; getrlimit(RLIMIT_FSIZE, &size) == 0 && size.rlim_cur != RLIM_INFINITY)
    std::signal(SIGXFSZ, SIG_IGN);
  std::set_terminate(terminate_run);
  try {
    root(ARGUMENTS::install(count, words));
  } catch (...) {
    return end_after_failure();
  }
  return write_output(false) ? 0 : 1;
}

}  // namespace tarvix
