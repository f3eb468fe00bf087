#pragma once

#include <cfloat>
#include <cstdint>

namespace tarvix {

// The basic types of the language the system is written for.
using REAL = float;
using DOUBLE = double;
using INTEGER = std::int32_t;
using CHARACTER = char;
using BOOLEAN = bool;

static_assert(sizeof(REAL) == 4 && sizeof(DOUBLE) == 8, "REAL and DOUBLE are IEEE single and double");
// Every REAL operation rounds to single precision where it happens; a target
// that evaluates in a wider format (x87) would change results.
static_assert(FLT_EVAL_METHOD == 0, "float arithmetic must not be widened");

}  // namespace tarvix
