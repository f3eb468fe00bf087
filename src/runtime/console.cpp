#include "runtime/console.hpp"

#include <fcntl.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>

namespace tarvix {

namespace {

// What standard output takes before the file-size limit refuses it: known
// only of a regular file, and looked at only when there is a limit.
std::size_t room_in_standard_output() {
  rlimit limit{};
  if (getrlimit(RLIMIT_FSIZE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) return SIZE_MAX;
  struct stat file {};
  if (fstat(STDOUT_FILENO, &file) != 0 || !S_ISREG(file.st_mode)) return SIZE_MAX;
  const int flags = fcntl(STDOUT_FILENO, F_GETFL);
  const off_t position = flags >= 0 && (flags & O_APPEND) != 0 ? file.st_size : lseek(STDOUT_FILENO, 0, SEEK_CUR);
  if (position < 0) return SIZE_MAX;
  const auto start = static_cast<rlim_t>(position);
  return start >= limit.rlim_cur ? 0 : static_cast<std::size_t>(limit.rlim_cur - start);
}

}  // namespace

bool CONSOLE::flush() {
  const std::size_t room = room_in_standard_output();
  const bool fits = pending_.size() <= room;
  if (!fits) pending_.resize(std::string_view(pending_).substr(0, room).rfind('\n') + 1);  // none: npos + 1 is 0
  if (!write_all(STDOUT_FILENO, pending_)) return false;
  pending_.clear();
  if (fits) return true;
  errno = EFBIG;  // what writing the rest would meet
  return false;
}

bool CONSOLE::flush_lines() {
  pending_.resize(pending_.rfind('\n') + 1);  // none: npos + 1 is 0
  return flush();
}

bool CONSOLE::write_all(int descriptor, std::string_view text) {
  while (!text.empty()) {
    const ssize_t written = ::write(descriptor, text.data(), text.size());
    if (written < 0 && errno == EINTR) continue;
    if (written < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      // A descriptor made non-blocking by whoever shares it: wait until it
      // takes more, as a blocking one would.
      pollfd ready{descriptor, POLLOUT, 0};
      if (poll(&ready, 1, -1) < 0 && errno != EINTR) return false;
      continue;
    }
    if (written <= 0) return false;
    text.remove_prefix(static_cast<std::size_t>(written));
  }
  return true;
}

}  // namespace tarvix
