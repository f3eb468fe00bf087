#pragma once

#include <cstddef>
#include <string>

// The expressions of at most `longest` bytes that nest deepest: "(" around
// "a", "(" alone, and "-(" around "a", which negates at every level.
struct DEEP_INPUTS {
  std::string around_a;
  std::string open_only;
  std::string signs;
};

inline DEEP_INPUTS deep_inputs(std::size_t longest) {
  DEEP_INPUTS inputs;
  const std::size_t half = longest / 2;
  inputs.around_a = std::string(half, '(') + "a" + std::string(half, ')');
  inputs.open_only.assign(longest, '(');
  for (std::size_t i = 0; i < longest / 3; ++i) inputs.signs += "-(";
  inputs.signs += 'a';
  inputs.signs.append(longest / 3, ')');
  return inputs;
}
