#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "runtime/types.hpp"

namespace tarvix {

// The command line as the run time hands it to the root: item 0 is the
// command name, then the arguments in their order.
using ARGUMENT_ARRAY = std::vector<std::string_view>;

// The process's one command line.
class ARGUMENTS {
public:
  // Called once by the run time's start, before the root runs.
  static const ARGUMENT_ARRAY& install(int count, char** words);

  INTEGER argument_count() const;         // words after the command name
  std::string argument(INTEGER i) const;  // 0 <= i <= argument_count; 0 is the command name
  const std::string& command_name() const;

private:
  static inline ARGUMENT_ARRAY words_;
};

}  // namespace tarvix
