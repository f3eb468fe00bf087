#pragma once

#include <string_view>

#include "runtime/types.hpp"

namespace tarvix {

// The texts that the command accepts as real numbers, and their values.
BOOLEAN is_real(std::string_view text);
REAL to_real(std::string_view text);  // requires is_real(text)

}  // namespace tarvix
