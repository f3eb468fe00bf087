#pragma once

namespace tarvix {

// Lists the command line back, one word a line, so that a caller sees what
// the command received.
class REMOTE_ARGUMENTS_WRITER {
public:
  void print_arguments();
};

}  // namespace tarvix
