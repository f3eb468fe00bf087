#pragma once

#include <string>

#include "runtime/types.hpp"

namespace tarvix {

// The texts of values, as the system writes them.
std::string real_text(REAL value);  // six significant digits: "0.333333", "1e+006", "-0", "1.#INF"
std::string integer_text(INTEGER value);
std::string boolean_text(BOOLEAN value);  // "True" or "False"

}  // namespace tarvix
