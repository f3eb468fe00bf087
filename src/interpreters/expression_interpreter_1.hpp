#pragma once

#include "interpreters/expression_interpreter.hpp"

namespace tarvix {

// expression = simple_expression; its result is the text of the value.
class EXPRESSION_INTERPRETER_1 : public EXPRESSION_INTERPRETER {
protected:
  std::string expression() final;
};

}  // namespace tarvix
