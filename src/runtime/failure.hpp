#pragma once

#include <exception>
#include <string>

namespace tarvix {

// A failure of the program, never of the user's input: a violated contract
// or an exhausted resource. It ends the run with a report unless a handler
// decides otherwise.
class FAILURE : public std::exception {
public:
  enum class KIND { precondition, postcondition, resource };

  FAILURE(KIND kind, const char* tag, const char* class_name, const char* routine);

  KIND kind() const noexcept { return kind_; }
  const char* tag() const noexcept { return tag_; }  // "" for an untagged assertion
  const char* class_name() const noexcept { return class_name_; }
  const char* routine() const noexcept { return routine_; }
  const char* what() const noexcept override { return text_.c_str(); }

private:
  KIND kind_;
  const char* tag_;
  const char* class_name_;
  const char* routine_;
  std::string text_;
};

[[noreturn]] void fail(FAILURE::KIND kind, const char* tag, const char* class_name, const char* routine);

// Contracts are behaviour here, not debug aids: they run in every build.
inline void require(bool holds, const char* tag, const char* class_name, const char* routine) {
  if (!holds) [[unlikely]]
    fail(FAILURE::KIND::precondition, tag, class_name, routine);
}

inline void ensure(bool holds, const char* tag, const char* class_name, const char* routine) {
  if (!holds) [[unlikely]]
    fail(FAILURE::KIND::postcondition, tag, class_name, routine);
}

}  // namespace tarvix
