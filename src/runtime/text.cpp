#include "runtime/text.hpp"

#include <bit>
#include <cstddef>
#include <cstdint>

namespace tarvix {

namespace {

// The decimal digits of a finite REAL, most significant first. A REAL is
// m * 2^e with m < 2^24 and -149 <= e <= 104, so its exact expansion has at
// most 112 digits: a fixed buffer holds all of them.
struct DIGITS {
  static constexpr int limbs = 14;  // base 10^9, room for 126 digits
  char digit[limbs * 9];
  int count = 0;
  int exponent = 0;  // decimal exponent of digit[0]
};

DIGITS exact_digits(std::uint32_t m, int e) {
  // m * 2^e is an integer when e >= 0; otherwise m * 2^e = m * 5^-e / 10^-e,
  // so the digits of m * 5^-e with the point moved -e places.
  std::uint64_t limb[DIGITS::limbs] = {m};  // least significant first
  int used = 1;                             // the limbs above are 0
  const std::uint64_t base = e >= 0 ? 2 : 5;
  for (int k = e >= 0 ? e : -e; k > 0;) {
    // Twelve factors at a time: a limb times 5^12, plus a carry, fits 64 bits.
    std::uint64_t factor = 1;
    for (int step = 0; step < 12 && k > 0; ++step, --k) factor *= base;
    std::uint64_t carry = 0;
    for (int j = 0; j < used; ++j) {
      const std::uint64_t product = limb[j] * factor + carry;
      limb[j] = product % 1000000000;
      carry = product / 1000000000;
    }
    if (carry != 0) limb[used++] = carry;  // below the factor, so one limb holds it
  }
  DIGITS d;
  char all[DIGITS::limbs * 9];
  int count = 0;
  for (int i = used - 1; i >= 0; --i, count += 9) {
    std::uint64_t l = limb[i];
    for (int j = 8; j >= 0; --j, l /= 10) all[count + j] = static_cast<char>('0' + l % 10);
  }
  int first = 0;
  while (first < count - 1 && all[first] == '0') ++first;
  for (int i = first; i < count; ++i) d.digit[d.count++] = all[i];
  d.exponent = d.count - 1 - (e >= 0 ? 0 : -e);
  return d;
}

// Keeps `keep` digits, a first dropped digit of 5 or more rounding away from zero.
void round_digits(DIGITS& d, int keep) {
  if (d.count <= keep) return;
  const bool up = d.digit[keep] >= '5';
  d.count = keep;
  if (!up) return;
  int i = keep - 1;
  while (i >= 0 && d.digit[i] == '9') d.digit[i--] = '0';
  if (i >= 0) {
    ++d.digit[i];
  } else {  // all nines: 99..9 became 100..0
    d.digit[0] = '1';
    ++d.exponent;
  }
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
    if (bits == 0xFFC00000) return "-1.#IND";  // what an invalid operation yields
    return negative ? "-1.#QNAN" : "1.#QNAN";
  }
  std::string text = negative ? "-" : "";
  if (biased == 0 && fraction == 0) return text + "0";

  const std::uint32_t m = biased == 0 ? fraction : fraction | 0x800000;
  const int e = biased == 0 ? -149 : static_cast<int>(biased) - 150;
  DIGITS d = exact_digits(m, e);
  // Rounding twice is the intended text, not a shortcut: 17 digits first, then 6.
  round_digits(d, 17);
  round_digits(d, 6);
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
  // The magnitude in unsigned arithmetic, so that INT32_MIN needs no negation.
  std::uint32_t magnitude = static_cast<std::uint32_t>(value);
  if (value < 0) magnitude = 0u - magnitude;
  char buffer[11];
  int first = 11;
  do {
    buffer[--first] = static_cast<char>('0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude != 0);
  if (value < 0) buffer[--first] = '-';
  return std::string(buffer + first, buffer + 11);
}

std::string boolean_text(BOOLEAN value) { return value ? "True" : "False"; }

}  // namespace tarvix
