#pragma once

#include "interpreters/expression_interpreter.hpp"
#include "runtime/platform.hpp"

namespace tarvix {

// Adds unsigned numbers as factors and one relation at the top:
//
//   expression   = simple_expression [ ( "=" | "<" | ">" ) simple_expression ]
//   factor       = number | ident | "(" simple_expression ")"
//   number       = integer [ "." integer [ ( "e" | "E" ) scale_factor ] ]
//   scale_factor = [ "+" | "-" ] integer
//   integer      = digit { digit }   (at most 2147483647)
class EXPRESSION_INTERPRETER_2 : public EXPRESSION_INTERPRETER {
protected:
  std::string expression() final;
  REAL factor() final;
  const std::string& factor_message() final;

  BOOLEAN boolean_value(REAL left, CHARACTER relation, REAL right);

  REAL number();
  void read_integer();
  INTEGER scale_factor();
  INTEGER digit(CHARACTER character);
  const PLATFORM& platform();

  INTEGER last_integer = 0;
  INTEGER last_number_of_digits = 0;
};

}  // namespace tarvix
