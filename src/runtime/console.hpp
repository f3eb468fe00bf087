#pragma once

#include <string>
#include <string_view>

namespace tarvix {

// Standard output, kept in call order and written at the end of the run in
// as few system calls as it takes.
class CONSOLE {
public:
  void put_string(std::string_view text) { pending_.append(text); }
  void put_new_line() { pending_.push_back('\n'); }

  // Room for `size` more bytes, so that long texts are put without regrowing.
  void reserve(std::size_t size) { pending_.reserve(pending_.size() + size); }

  // What has been put and not yet written.
  const std::string& pending() const { return pending_; }
  void discard() { pending_.clear(); }

  // Writes the pending text to standard output; false if it could not be
  // written whole. Where a file-size limit would cut it, it writes only the
  // whole lines that fit.
  bool flush();
  // The same for the pending text up to its last line break; the rest is dropped.
  bool flush_lines();

  // Writes all of `text` to the file descriptor; false if it could not.
  static bool write_all(int descriptor, std::string_view text);

private:
  std::string pending_;
};

// The shared console.
inline CONSOLE io;

}  // namespace tarvix
