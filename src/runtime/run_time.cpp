#include "runtime/run_time.hpp"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstring>
#include <exception>
#include <string_view>

#include "runtime/console.hpp"
#include "runtime/exceptions.hpp"
#include "runtime/stack.hpp"

namespace tarvix {

namespace {

// The count of "(" in `text`, in blocks short enough for a byte to count:
// the compiler then counts many bytes at a time.
std::size_t parentheses(std::string_view text) {
  std::size_t count = 0;
  while (!text.empty()) {
    const std::string_view block = text.substr(0, 255);
    std::uint8_t in_block = 0;
    for (const char symbol : block) in_block = static_cast<std::uint8_t>(in_block + (symbol == '('));
    count += in_block;
    text.remove_prefix(block.size());
  }
  return count;
}

// The interpreters nest one level deeper at each "(", and the expression is
// one of the arguments.
std::size_t deepest_nesting(const ARGUMENT_ARRAY& arguments) {
  std::size_t deepest = 0;
  for (const std::string_view argument : arguments) deepest = std::max(deepest, parentheses(argument));
  return deepest;
}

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
    const ARGUMENT_ARRAY& arguments = ARGUMENTS::install(count, words);
    STACK::run(deepest_nesting(arguments), [&] { root(arguments); });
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
