#pragma once

#include <cstdint>

namespace tarvix {

// The basic types of the language the system is written for.
using REAL = float;
using DOUBLE = double;
using INTEGER = std::int32_t;
using CHARACTER = char;
using BOOLEAN = bool;

static_assert(sizeof(REAL) == 4 && sizeof(DOUBLE) == 8, "REAL and DOUBLE are IEEE single and double");

}  // namespace tarvix
