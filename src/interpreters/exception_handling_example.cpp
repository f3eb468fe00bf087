#include "interpreters/exception_handling_example.hpp"

#include "runtime/failure.hpp"
#include "runtime/text.hpp"

namespace tarvix {

void EXCEPTION_HANDLING_EXAMPLE::interpret(std::optional<std::string_view> new_input) {
  require(new_input.has_value(), "new_input_exists", "EXCEPTION_HANDLING_EXAMPLE", "interpret");
  bool retried = false;
  for (;;) {
    try {
      if (!retried) {
        parsed_input_.emplace();
        result_message_.emplace();
        result_message_ = real_text(expression());
      }
      ensure(parsed_input_.has_value(), "parsed_input_exists", "EXCEPTION_HANDLING_EXAMPLE", "interpret");
      ensure(result_message_.has_value() && !result_message_->empty(), "result_message_exists",
             "EXCEPTION_HANDLING_EXAMPLE", "interpret");
      return;
    } catch (...) {
      // A failure of the retried pass can only be a first text that was never
      // made: retrying again would never end, so it goes on to the caller.
      if (retried) throw;
      retried = true;
      result_message_ = is_developer_exception() ? developer_exception_name()
                                                 : "Fatal exception occurred. See printed exception history table.";
    }
  }
}

REAL EXCEPTION_HANDLING_EXAMPLE::expression() {
  require(!end_of_input_, "", "EXCEPTION_HANDLING_EXAMPLE", "expression");
  return value(0.0f, '+', term());
}

REAL EXCEPTION_HANDLING_EXAMPLE::term() {
  require(!end_of_input_, "", "EXCEPTION_HANDLING_EXAMPLE", "term");
  return value(0.0f, '*', factor());
}

REAL EXCEPTION_HANDLING_EXAMPLE::factor() {
  require(!end_of_input_, "", "EXCEPTION_HANDLING_EXAMPLE", "factor");
  return ident();
}

REAL EXCEPTION_HANDLING_EXAMPLE::ident() {
  require(!end_of_input_, "", "EXCEPTION_HANDLING_EXAMPLE", "ident");
  check_success(true, "Fatal arithmetic error!");
  return 0.0f;
}

// Never gives a result; `op` plays no part. Unordered values count as "too big".
REAL EXCEPTION_HANDLING_EXAMPLE::value(REAL left, CHARACTER /*op*/, REAL right) {
  if (left <= right) raise("left too small!");
  raise("left too big!");
}

void EXCEPTION_HANDLING_EXAMPLE::check_success(BOOLEAN success, const std::optional<std::string>& error_message) {
  require(error_message.has_value() && !error_message->empty(), "error_message_exists", "EXCEPTION_HANDLING_EXAMPLE",
          "check_success");
  if (!success) raise(*error_message);
}

}  // namespace tarvix
