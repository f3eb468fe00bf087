/*
 * Checks the call, then has two interpreters evaluate the same expression in turn, within one
 * stack run sized by its nesting. Both write through the same console output, so their lines keep
 * this order. A refused call takes neither the buffer nor the stack run and prints the usage.
 */
#include "tarvix.hpp"

#include "interpreters/expression_interpreter_1.hpp"
#include "interpreters/expression_interpreter_2.hpp"
#include "remote_arguments_writer.hpp"
#include "runtime/console.hpp"
#include "runtime/real_number.hpp"
#include "runtime/stack.hpp"

namespace tarvix {

void TARVIX::make(const ARGUMENT_ARRAY* arguments) {
  // `&&` stops at the first false, so no item is indexed before the size is known. Item 0 is the
  // command name: expression and four reals make six items, and further ones do not matter.
  const bool good_call = arguments != nullptr && arguments->size() > 5 && is_real((*arguments)[2]) &&
                         is_real((*arguments)[3]) && is_real((*arguments)[4]) && is_real((*arguments)[5]);
  if (good_call) {
    // Each line holds the expression at most once, besides texts of fewer
    // than 128 bytes: one buffer for both, and no copy of a long expression
    // when it grows.
    io.reserve(2 * (128 + (*arguments)[1].size()));
    // The interpreters recurse on the machine stack, as deep as the expression nests.
    STACK::run(EXPRESSION_INTERPRETER::deepest_nesting((*arguments)[1]), [&] {
      {
        // The inner block ends this interpreter's life before the second is made, so the two never
        // hold memory together.
        EXPRESSION_INTERPRETER_1 first;
        interpret(arguments, &first, "Interpreter 1: ");
      }
      EXPRESSION_INTERPRETER_2 second;
      interpret(arguments, &second, "Interpreter 2: ");
    });
  } else {
    io.put_string("Please call this command with an expression and 4 real arguments!");
    io.put_new_line();
    REMOTE_ARGUMENTS_WRITER writer;
    writer.print_arguments();
    io.put_new_line();
  }
}

void TARVIX::interpret(const ARGUMENT_ARRAY* arguments, EXPRESSION_INTERPRETER* interpreter, std::string_view prefix) {
  require(arguments != nullptr, "arguments_exists", "TARVIX", "interpret");
  require(arguments->size() > 5, "enough_arguments", "TARVIX", "interpret");
  const ARGUMENT_ARRAY& items = *arguments;
  require(is_real(items[2]), "argument_2_ok", "TARVIX", "interpret");
  require(is_real(items[3]), "argument_3_ok", "TARVIX", "interpret");
  require(is_real(items[4]), "argument_4_ok", "TARVIX", "interpret");
  require(is_real(items[5]), "argument_5_ok", "TARVIX", "interpret");
  require(interpreter != nullptr, "interpreter_exists", "TARVIX", "interpret");

  const REAL a = to_real(items[2]);
  const REAL b = to_real(items[3]);
  const REAL c = to_real(items[4]);
  const REAL d = to_real(items[5]);
  interpreter->interpret(items[1], a, b, c, d);

  io.put_string(prefix);
  io.put_string(" Parsed input = ");
  // After an input error this can be shorter than item 1: for `a+2` interpreter 1 shows `a+`, then
  // its error as the result.
  io.put_string(*interpreter->parsed_input());
  io.put_string(" = ");
  io.put_string(*interpreter->result_message());
  io.put_new_line();
}

}  // namespace tarvix
