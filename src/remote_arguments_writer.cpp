/*
 * Puts the command line into the shared io buffer, one item a line.
 */
#include "remote_arguments_writer.hpp"

#include "runtime/arguments.hpp"
#include "runtime/console.hpp"
#include "runtime/text.hpp"

namespace tarvix {

void REMOTE_ARGUMENTS_WRITER::print_arguments() {
  const ARGUMENTS arguments;
  io.put_string("command name: " + arguments.command_name());
  io.put_new_line();
  // Index 0 repeats the command name; with two arguments the loop lists 0, 1 and 2.
  for (INTEGER i = 0; i <= arguments.argument_count(); ++i) {
    io.put_string("argument " + integer_text(i) + ": " + arguments.argument(i));
    io.put_new_line();
  }
}

}  // namespace tarvix
