#include "runtime/text.hpp"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cstddef>
#include <cstdint>

namespace tarvix {

namespace {

// The six significant digits of a finite, non-zero REAL's magnitude.
struct DIGITS {
  char digit[6];
  int count = 6;
  int exponent = 0;  // decimal exponent of digit[0]
};

DIGITS six_digits(REAL magnitude) {
  // The exact value to 17 digits, to nearest: that differs from half away from
  // zero only at an exact tie with an even 17th digit, where nothing carries,
  // so the six digits below come out the same.
  char buffer[32];  // "d.dddddddddddddddde-45"
  const char* const end =
      std::to_chars(buffer, buffer + sizeof buffer, static_cast<DOUBLE>(magnitude), std::chars_format::scientific, 16)
          .ptr;
  DIGITS d;
  d.digit[0] = buffer[0];
  std::copy(buffer + 2, buffer + 7, d.digit + 1);
  const char* const e = buffer + 18;  // after "d." and 16 digits
  std::from_chars(e + 2, end, d.exponent);
  if (e[1] == '-') d.exponent = -d.exponent;
  // Rounding twice is the intended text, not a shortcut: then to six, a first
  // dropped digit of 5 or more rounding away from zero.
  if (buffer[7] >= '5') {
    int i = 5;
    while (i >= 0 && d.digit[i] == '9') d.digit[i--] = '0';
    if (i >= 0) {
      ++d.digit[i];
    } else {  // 999999 became 1000000
      d.digit[0] = '1';
      ++d.exponent;
    }
  }
  return d;
}

void append(std::string& text, const char* from, int count) { text.append(from, static_cast<std::size_t>(count)); }

}  // namespace

std::string real_text(REAL value) {
  const std::uint32_t bits = std::bit_cast<std::uint32_t>(value);
  const bool negative = (bits >> 31) != 0;
  const std::uint32_t biased = (bits >> 23) & 0xFF;
  const std::uint32_t fraction = bits & 0x7FFFFF;
  if (biased == 0xFF) {
    if (fraction == 0) return negative ? "-1.#INF" : "1.#INF";
    if (bits == std::bit_cast<std::uint32_t>(invalid_real)) return "-1.#IND";
    return negative ? "-1.#QNAN" : "1.#QNAN";
  }
  std::string text = negative ? "-" : "";
  if (biased == 0 && fraction == 0) return text + "0";

  DIGITS d = six_digits(negative ? -value : value);
  while (d.count > 1 && d.digit[d.count - 1] == '0') --d.count;

  const int x = d.exponent;
  if (x >= -4 && x < 6) {
    if (x < 0) {
      text += "0.";
      text.append(static_cast<std::size_t>(-x - 1), '0');
      append(text, d.digit, d.count);
    } else {
      for (int i = 0; i <= x; ++i) text += i < d.count ? d.digit[i] : '0';
      if (d.count > x + 1) {
        text += '.';
        append(text, d.digit + x + 1, d.count - x - 1);
      }
    }
  } else {
    text += d.digit[0];
    if (d.count > 1) {
      text += '.';
      append(text, d.digit + 1, d.count - 1);
    }
    const int magnitude = x < 0 ? -x : x;  // at most 45
    text += x < 0 ? "e-" : "e+";
    text += static_cast<char>('0' + magnitude / 100);
    text += static_cast<char>('0' + magnitude / 10 % 10);
    text += static_cast<char>('0' + magnitude % 10);
  }
  return text;
}

std::string integer_text(INTEGER value) {
  char buffer[11];  // "-2147483648"
  return std::string(buffer, std::to_chars(buffer, buffer + sizeof buffer, value).ptr);
}

std::string boolean_text(BOOLEAN value) { return value ? "True" : "False"; }

}  // namespace tarvix
