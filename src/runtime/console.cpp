#include "runtime/console.hpp"

#include <unistd.h>

#include <cerrno>

namespace tarvix {

bool CONSOLE::flush() {
  if (!write_all(STDOUT_FILENO, pending_)) return false;
  pending_.clear();
  return true;
}

bool CONSOLE::flush_lines() {
  pending_.resize(pending_.rfind('\n') + 1);  // none: npos + 1 is 0
  return flush();
}

bool CONSOLE::write_all(int descriptor, std::string_view text) {
  while (!text.empty()) {
    const ssize_t written = ::write(descriptor, text.data(), text.size());
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return false;
    text.remove_prefix(static_cast<std::size_t>(written));
  }
  return true;
}

}  // namespace tarvix
