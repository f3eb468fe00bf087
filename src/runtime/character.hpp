#pragma once

#include "runtime/types.hpp"

namespace tarvix {

// ASCII only: a byte above 127 is neither, whatever the locale.
constexpr BOOLEAN is_digit(CHARACTER c) { return c >= '0' && c <= '9'; }
constexpr BOOLEAN is_letter(CHARACTER c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

}  // namespace tarvix
