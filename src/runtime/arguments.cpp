#include "runtime/arguments.hpp"

#include "runtime/failure.hpp"

namespace tarvix {

const ARGUMENT_ARRAY& ARGUMENTS::install(int count, char** words) {
  words_.assign(words, words + count);
  return words_;
}

INTEGER ARGUMENTS::argument_count() const { return words_.empty() ? 0 : static_cast<INTEGER>(words_.size() - 1); }

std::string ARGUMENTS::argument(INTEGER i) const {
  require(i >= 0 && i <= argument_count(), "valid_index", "ARGUMENTS", "argument");
  // A process started without even a command name gets an empty one.
  return words_.empty() ? std::string() : std::string(words_[static_cast<std::size_t>(i)]);
}

const std::string& ARGUMENTS::command_name() const {
  static const std::string name = argument(0);
  return name;
}

}  // namespace tarvix
