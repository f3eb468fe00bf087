#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "runtime/exceptions.hpp"
#include "runtime/types.hpp"

namespace tarvix {

// The outline of an interpreter, showing how a run records the failure that
// ends it and retries: every run evaluates the same chain, which ends in the
// input error "left too small!", whatever the input.
class EXCEPTION_HANDLING_EXAMPLE : public EXCEPTIONS {
public:
  void interpret(std::optional<std::string_view> new_input);

  const std::optional<std::string>& parsed_input() const { return parsed_input_; }
  const std::optional<std::string>& result_message() const { return result_message_; }
  BOOLEAN end_of_input() const { return end_of_input_; }

  REAL expression();
  REAL term();
  REAL factor();
  REAL ident();
  REAL value(REAL left, CHARACTER op, REAL right);
  // The message is a text of its own, built by the caller whether or not it is needed.
  void check_success(BOOLEAN success, const std::optional<std::string>& error_message);

private:
  std::optional<std::string> parsed_input_;
  std::optional<std::string> result_message_;
  BOOLEAN end_of_input_ = false;
};

}  // namespace tarvix
