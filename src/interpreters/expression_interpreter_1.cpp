/*
 * Converts the value from simple_expression to text; an empty text ends in a postcondition
 * failure.
 */
#include "interpreters/expression_interpreter_1.hpp"

#include "runtime/text.hpp"

namespace tarvix {

std::string EXPRESSION_INTERPRETER_1::expression() {
  std::string result = real_text(simple_expression());
  ensure(!result.empty(), "result_exists", "EXPRESSION_INTERPRETER_1", "expression");
  return result;
}

}  // namespace tarvix
