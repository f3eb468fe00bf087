#pragma once

#include <bit>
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
// Infinities and NaNs are values like any other here, and an operation gives
// what IEEE 754 says it gives: the compiler may assume neither away.
#if defined(__FAST_MATH__) || (defined(__FINITE_MATH_ONLY__) && __FINITE_MATH_ONLY__)
#error "tarvix needs IEEE 754 arithmetic with infinities and NaNs: build it without -ffast-math and -ffinite-math-only"
#endif

// The NaN of an invalid operation (an infinity minus an infinity, zero times
// an infinity): the sign bit and the highest fraction bit set. Machines do
// not agree on the NaN they make, so the code puts this one in place of
// theirs. The DOUBLE rounds to the REAL.
inline constexpr REAL invalid_real = std::bit_cast<REAL>(std::uint32_t{0xFFC00000});
inline constexpr DOUBLE invalid_double = std::bit_cast<DOUBLE>(std::uint64_t{0xFFF8000000000000});
static_assert(std::bit_cast<std::uint32_t>(static_cast<REAL>(invalid_double)) == 0xFFC00000);

}  // namespace tarvix
