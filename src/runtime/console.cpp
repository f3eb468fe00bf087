#include "runtime/console.hpp"

#include <unistd.h>

#include <cerrno>

namespace tarvix {

bool CONSOLE::flush() {
  std::string_view rest = pending_;
  while (!rest.empty()) {
    const ssize_t written = ::write(STDOUT_FILENO, rest.data(), rest.size());
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return false;
    rest.remove_prefix(static_cast<std::size_t>(written));
  }
  pending_.clear();
  return true;
}

}  // namespace tarvix
