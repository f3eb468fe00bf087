#include "runtime/run_time.hpp"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <exception>
#include <string>

#include "runtime/console.hpp"
#include "runtime/exceptions.hpp"
#include "runtime/stack.hpp"

namespace tarvix {

namespace {

// Reserved, not committed: only what the recursion touches becomes memory.
// Ample for the deepest nesting a command-line argument can hold.
constexpr std::size_t stack_reserve = std::size_t{1} << 30;

// The reserve's share for each byte of the longest argument the kernel
// passes: 8 KiB, many times what a level of nesting takes in any build.
constexpr std::size_t stack_per_argument_byte = stack_reserve / (std::size_t{128} << 10);

// Making the reserve costs more than a short run: a call whose longest
// argument gets its share from the stack at hand runs there.
bool needs_reserve(const ARGUMENT_ARRAY& arguments) {
  std::size_t longest = 0;
  for (const std::string_view argument : arguments) longest = std::max(longest, argument.size());
  return longest >= STACK::room() / stack_per_argument_byte;
}

std::string history(const std::exception_ptr& failure) {
  try {
    std::rethrow_exception(failure);
  } catch (const EXCEPTIONS::DEVELOPER_EXCEPTION& exception) {
    return "exception not handled: " + exception.name;
  } catch (const std::exception& exception) {
    return exception.what();
  } catch (...) {
    return "unknown failure";
  }
}

}  // namespace

int RUN_TIME::start(int count, char** words, ROOT root) {
  const ARGUMENT_ARRAY& arguments = ARGUMENTS::install(count, words);
  std::exception_ptr failure;
  try {
    if (needs_reserve(arguments))
      STACK::run_with_reserve(stack_reserve, [&] { root(arguments); });
    else
      root(arguments);
  } catch (...) {
    failure = std::current_exception();
  }
  int status = 0;
  if (!io.flush()) {
    CONSOLE::write_all(STDERR_FILENO,
                       std::string("tarvix: cannot write standard output: ") + std::strerror(errno) + "\n");
    status = 1;
  }
  if (failure) {
    CONSOLE::write_all(STDERR_FILENO, "tarvix: the run failed\nException history:\n  " + history(failure) + "\n");
    status = 1;
  }
  return status;
}

}  // namespace tarvix
