#pragma once

#include <limits>

#include "runtime/types.hpp"

namespace tarvix {

// What the platform tells of itself.
class PLATFORM {
public:
  INTEGER maximum_integer() const { return std::numeric_limits<INTEGER>::max(); }
};

}  // namespace tarvix
