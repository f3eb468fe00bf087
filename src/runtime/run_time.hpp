#pragma once

#include "runtime/arguments.hpp"

namespace tarvix {

// The start of the program: hands the command line to the root and turns a
// failure that leaves it into a report and exit status 1.
class RUN_TIME {
public:
  using ROOT = void (*)(const ARGUMENT_ARRAY& arguments);

  static int start(int count, char** words, ROOT root);
};

}  // namespace tarvix
