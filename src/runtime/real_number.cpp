#include "runtime/real_number.hpp"

#include <cmath>
#include <cstddef>
#include <limits>

#include "runtime/character.hpp"
#include "runtime/failure.hpp"

namespace tarvix {

// A DOUBLE beyond the largest REAL then converts to an infinity, not to UB.
static_assert(std::numeric_limits<REAL>::is_iec559 && std::numeric_limits<DOUBLE>::is_iec559);

namespace {

// The parts of a text read as a real number; `valid` is false when it is none.
struct PARTS {
  BOOLEAN valid = false;
  BOOLEAN negative = false;
  std::string_view whole;     // mantissa digits before the "."
  std::string_view fraction;  // mantissa digits after it
  std::string_view exponent;  // exponent digits, perhaps none
  BOOLEAN exponent_negative = false;
};

PARTS parts_of(std::string_view text) {
  PARTS parts;
  std::size_t i = 0;
  const std::size_t n = text.size();
  auto digits = [&]() {
    const std::size_t start = i;
    while (i < n && is_digit(text[i])) ++i;
    return text.substr(start, i - start);
  };
  while (i < n && text[i] == ' ') ++i;
  if (i < n && (text[i] == '+' || text[i] == '-')) parts.negative = text[i++] == '-';
  parts.whole = digits();
  BOOLEAN point = false;
  if (i < n && text[i] == '.') {
    point = true;
    ++i;
    parts.fraction = digits();
  }
  if (parts.whole.empty() && parts.fraction.empty()) return parts;
  if (i < n && (text[i] == 'e' || text[i] == 'E')) {
    ++i;
    if (i < n && (text[i] == '+' || text[i] == '-')) parts.exponent_negative = text[i++] == '-';
    parts.exponent = digits();
    // "12e" and "12e-" are numbers, but only at the very end and without a ".".
    if (parts.exponent.empty()) {
      parts.valid = !point && i == n;
      return parts;
    }
  }
  while (i < n && text[i] == ' ') ++i;
  parts.valid = i == n;
  return parts;
}

DOUBLE digit_value(CHARACTER c) { return static_cast<DOUBLE>(c - '0'); }

}  // namespace

BOOLEAN is_real(std::string_view text) { return parts_of(text).valid; }

REAL to_real(std::string_view text) {
  const PARTS parts = parts_of(text);
  require(parts.valid, "text_is_real", "STRING", "to_real");
  DOUBLE n = 0;
  for (CHARACTER c : parts.whole) n = n * 10 + digit_value(c);
  if (!parts.fraction.empty()) {
    DOUBLE f = digit_value(parts.fraction[0]);
    DOUBLE d = 10;
    for (CHARACTER c : parts.fraction.substr(1)) {
      f = f * 10 + digit_value(c);
      d = d * 10;
    }
    n = f / d + n;
  }
  // Saturated: any exponent this large already gives an infinity or a zero,
  // and growing further would overflow.
  constexpr INTEGER bound = 999999999;
  INTEGER e = 0;
  for (CHARACTER c : parts.exponent) {
    const INTEGER digit = c - '0';
    e = e <= (bound - digit) / 10 ? e * 10 + digit : bound;
  }
  if (parts.exponent_negative) e = -e;
  DOUBLE value = std::pow(10.0, static_cast<DOUBLE>(e)) * n;
  // Every NaN here comes of an invalid operation on digits: an infinite
  // fraction over an infinite divisor, or 0 times an infinite power and the
  // reverse. It is the invalid operation's NaN, then negated like any value.
  if (std::isnan(value)) [[unlikely]]
    return static_cast<REAL>(parts.negative ? -invalid_double : invalid_double);
  if (parts.negative) value = -value;
  return static_cast<REAL>(value);
}

}  // namespace tarvix
