/* The least a process can do to print tarvix's answer to 'a+b*c' 1 2 3 4:
   the floor that bench/measure holds the command against. */
#include <stdio.h>

int main(void) {
  fputs("Interpreter 1:  Parsed input = a+b*c = 7\nInterpreter 2:  Parsed input = a+b*c = 7\n", stdout);
  return 0;
}
