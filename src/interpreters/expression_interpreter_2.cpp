#include "interpreters/expression_interpreter_2.hpp"

#include <cmath>

#include "runtime/character.hpp"
#include "runtime/text.hpp"

namespace tarvix {

// expression = simple_expression [ ( "=" | "<" | ">" ) simple_expression ]
std::string EXPRESSION_INTERPRETER_2::expression() {
  const REAL left = simple_expression();
  std::string result;
  if (!end_of_input && (symbol == '=' || symbol == '<' || symbol == '>')) {
    const CHARACTER relation = symbol;
    read_next_symbol();
    const REAL right = simple_expression();
    result = boolean_text(boolean_value(left, relation, right));
  } else {
    result = real_text(left);
  }
  ensure(!result.empty(), "result_exists", "EXPRESSION_INTERPRETER_2", "expression");
  return result;
}

// factor = number | ident | "(" simple_expression ")"
REAL EXPRESSION_INTERPRETER_2::factor() {
  check_success(!end_of_input, factor_message());
  if (is_digit(symbol)) return number();
  return EXPRESSION_INTERPRETER::factor();
}

const std::string& EXPRESSION_INTERPRETER_2::factor_message() {
  static const std::string text =
      once_result("number or ", EXPRESSION_INTERPRETER::factor_message(), "EXPRESSION_INTERPRETER_2", "factor_message");
  return once_text(text);
}

// IEEE comparisons: +0 equals -0, and a NaN makes every relation false.
BOOLEAN EXPRESSION_INTERPRETER_2::boolean_value(REAL left, CHARACTER relation, REAL right) {
  switch (relation) {
    case '=': return left == right;
    case '<': return left < right;
    case '>': return left > right;
    default: raise("Unreachable branch! Unknown relation: ", {&relation, 1});
  }
}

// number = integer [ "." integer [ ( "e" | "E" ) scale_factor ] ]
// Each piece is rounded to REAL before the pieces are combined, so the value
// is not that of a decimal-to-binary conversion of the whole text.
REAL EXPRESSION_INTERPRETER_2::number() {
  read_integer();
  REAL result = static_cast<REAL>(last_integer);
  if (!end_of_input && symbol == '.') {
    read_next_symbol();
    read_integer();
    const DOUBLE power = std::pow(10.0, static_cast<DOUBLE>(-last_number_of_digits));
    result = result + static_cast<REAL>(power * last_integer);
    if (!end_of_input && (symbol == 'e' || symbol == 'E')) {
      const INTEGER scale = scale_factor();
      result = result * static_cast<REAL>(std::pow(10.0, static_cast<DOUBLE>(scale)));
      // 0 times an infinite scale, the one NaN a number can be.
      if (std::isnan(result)) result = invalid_real;
    }
  }
  return result;
}

// integer = digit { digit }, at most the platform's largest INTEGER
void EXPRESSION_INTERPRETER_2::read_integer() {
  check_success(!end_of_input && is_digit(symbol), "Digit expected");
  last_integer = 0;
  last_number_of_digits = 0;
  while (!end_of_input && is_digit(symbol)) {
    // Tested before the step, so the step itself cannot overflow.
    check_success((platform().maximum_integer() - digit(symbol)) / 10 >= last_integer, "Number too large");
    last_integer = last_integer * 10 + digit(symbol);
    last_number_of_digits = last_number_of_digits + 1;
    read_next_symbol();
  }
}

// scale_factor = [ "+" | "-" ] integer, after the "e" or "E"
INTEGER EXPRESSION_INTERPRETER_2::scale_factor() {
  check_success(!end_of_input && (symbol == 'e' || symbol == 'E'), "'e' or 'E' expected");
  read_next_symbol();
  check_success(!end_of_input, "'+', '-' or Digit expected");
  INTEGER result = 1;
  if (symbol == '+') {
    read_next_symbol();
  } else if (symbol == '-') {
    result = -1;
    read_next_symbol();
  }
  read_integer();
  return result * last_integer;
}

INTEGER EXPRESSION_INTERPRETER_2::digit(CHARACTER character) {
  require(is_digit(character), "", "EXPRESSION_INTERPRETER_2", "digit");
  return static_cast<unsigned char>(character) - 48;
}

// A reference cannot be void, so `platform_exists` holds by its type.
const PLATFORM& EXPRESSION_INTERPRETER_2::platform() {
  static const PLATFORM result;
  return result;
}

}  // namespace tarvix
