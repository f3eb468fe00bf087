#pragma once

#include <string_view>

#include "interpreters/expression_interpreter.hpp"
#include "runtime/arguments.hpp"

namespace tarvix {

class EXCEPTION_HANDLING_EXAMPLE;

// The command: `tarvix EXPRESSION A B C D` evaluates the expression with both
// interpreters, one line each; any other call gets the usage and its arguments.
class TARVIX {
public:
  void make(const ARGUMENT_ARRAY* arguments);

  // Runs one interpreter on item 1 with items 2 to 5 as a to d, and prints its line.
  void interpret(const ARGUMENT_ARRAY* arguments, EXPRESSION_INTERPRETER* interpreter, std::string_view prefix);

private:
  [[maybe_unused]] EXCEPTION_HANDLING_EXAMPLE* x = nullptr;  // the command never makes one
};

}  // namespace tarvix
