#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace tarvix::fuzz {

// What must hold for any input. Each check aborts with a message when it does
// not; the fuzz targets call them, and the test suite replays every input that
// ever broke one of them.

// The whole command in process: the input is its command line, words split at
// NUL bytes, after the command name "tarvix".
void check_command(const std::uint8_t* data, std::size_t size);

// Both interpreters on one expression: the first 16 bytes are the four REALs
// a to d, the rest is the expression.
void check_interpreters(const std::uint8_t* data, std::size_t size);

// The argument test and conversion on the input as one text.
void check_real_number(const std::uint8_t* data, std::size_t size);

// The usage block that the command prints for `words`, its name first.
std::string usage(const std::vector<std::string>& words);

// Named in a failure report when set: the replay tests put the file's path here.
inline std::string current_case;

}  // namespace tarvix::fuzz
