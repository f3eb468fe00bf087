#include "runtime/text.hpp"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>

using namespace tarvix;

namespace {

REAL from_bits(std::uint32_t bits) { return std::bit_cast<REAL>(bits); }

struct REAL_CASE {
  REAL value;
  const char* text;
};

// The text of a finite REAL by another road: printf's exact expansion (at most
// 112 digits), cut to 18 digits, rounded half away from zero to 17 and then to
// 6 digits in integers, and written by %g, which drops trailing zeros and
// writes an exponent below -4 and from 6 on, as the text does.
std::string reference_text(REAL value) {
  char exact[128];  // "d.<111 digits>e-45"
  std::snprintf(exact, sizeof exact, "%.111e", std::fabs(static_cast<double>(value)));
  std::uint64_t digits = static_cast<std::uint64_t>(exact[0] - '0');
  for (int k = 2; k < 19; ++k) digits = digits * 10 + static_cast<std::uint64_t>(exact[k] - '0');
  digits = (digits + 5) / 10;
  digits = (digits + 50000000000) / 100000000000;
  const int exponent = std::atoi(std::strchr(exact, 'e') + 1) - 5;
  const double six = std::strtod((std::to_string(digits) + "e" + std::to_string(exponent)).c_str(), nullptr);
  char written[32];
  std::snprintf(written, sizeof written, "%.6g", six);
  std::string text = written;
  if (const std::size_t e = text.find('e'); e != std::string::npos && text.size() - e == 4) text.insert(e + 2, "0");
  return std::signbit(value) ? "-" + text : text;
}

}  // namespace

TEST(IntegerText, Values) {
  EXPECT_EQ(integer_text(0), "0");
  EXPECT_EQ(integer_text(7), "7");
  EXPECT_EQ(integer_text(-7), "-7");
  EXPECT_EQ(integer_text(1000), "1000");
  EXPECT_EQ(integer_text(-1234567890), "-1234567890");
  EXPECT_EQ(integer_text(std::numeric_limits<INTEGER>::max()), "2147483647");
  EXPECT_EQ(integer_text(std::numeric_limits<INTEGER>::min()), "-2147483648");
}

TEST(BooleanText, Values) {
  EXPECT_EQ(boolean_text(true), "True");
  EXPECT_EQ(boolean_text(false), "False");
}

TEST(RealText, FixedAndExponentForms) {
  const REAL_CASE cases[] = {
      {0.0f, "0"},
      {-0.0f, "-0"},
      {7.0f, "7"},
      {-2.5f, "-2.5"},
      {0.5f, "0.5"},
      {0.1f, "0.1"},
      {123456.0f, "123456"},
      {3.14159265f, "3.14159"},
      {1.0f / 3.0f, "0.333333"},
      {1000000.0f, "1e+006"},
      {-1000000.0f, "-1e+006"},
      {1234565.0f, "1.23457e+006"},
      {10000000000.0f, "1e+010"},
      {16777216.0f, "1.67772e+007"},
      {0.0001234567f, "0.000123457"},
      // Just below 0.0001: its exponent is that of the rounded value, -4.
      {0.0001f, "0.0001"},
      {0.00001f, "1e-005"},
      {0.000015f, "1.5e-005"},
      {-0.000015f, "-1.5e-005"},
      {std::numeric_limits<REAL>::max(), "3.40282e+038"},
      {std::numeric_limits<REAL>::min(), "1.17549e-038"},
      {from_bits(1), "1.4013e-045"},  // smallest subnormal, 1.40129846...e-45
  };
  for (const REAL_CASE& c : cases)
    EXPECT_EQ(real_text(c.value), c.text) << "bits " << std::bit_cast<std::uint32_t>(c.value);
}

// Exact ties go away from zero, where printf's ties-to-even would give
// "100000", "100002" and "9.99998e+06"; a carry may reach the exponent.
TEST(RealText, HalfRoundsAwayFromZeroAndCarriesIntoExponent) {
  const REAL_CASE cases[] = {
      {100000.5f, "100001"},  {-100000.5f, "-100001"},      {100002.5f, "100003"},     {999999.5f, "1e+006"},
      {9999995.0f, "1e+007"}, {9999985.0f, "9.99999e+006"}, {99999.953125f, "100000"}, {1234.5625f, "1234.56"},
  };
  for (const REAL_CASE& c : cases)
    EXPECT_EQ(real_text(c.value), c.text) << "bits " << std::bit_cast<std::uint32_t>(c.value);
}

TEST(RealText, InfinitiesAndNaNs) {
  EXPECT_EQ(real_text(std::numeric_limits<REAL>::infinity()), "1.#INF");
  EXPECT_EQ(real_text(-std::numeric_limits<REAL>::infinity()), "-1.#INF");

  EXPECT_EQ(real_text(from_bits(0xFFC00000)), "-1.#IND");  // the NaN of an invalid operation

  EXPECT_EQ(real_text(from_bits(0x7FC00000)), "1.#QNAN");
  EXPECT_EQ(real_text(from_bits(0xFFC00001)), "-1.#QNAN");
  EXPECT_EQ(real_text(from_bits(0x7F800001)), "1.#QNAN");   // signalling
  EXPECT_EQ(real_text(from_bits(0xFF800001)), "-1.#QNAN");  // signalling
  EXPECT_EQ(real_text(from_bits(0xFFFFFFFF)), "-1.#QNAN");
}

// Spread over every exponent and sign, and a run through [256, 512), where
// every odd mantissa has exactly 18 digits and so ends in a tie at 17.
TEST(RealText, AgreesWithTheExactExpansionRoundedTwice) {
  int failures = 0;
  auto check = [&failures](std::uint32_t bits) {
    const REAL value = from_bits(bits);
    if (!std::isfinite(value) || failures >= 10) return;
    const std::string expected = reference_text(value);
    if (real_text(value) == expected) return;
    ++failures;
    ADD_FAILURE() << "bits " << bits << ": " << real_text(value) << ", not " << expected;
  };
  for (std::uint32_t k = 0; k < 200000; ++k) check(k * 0x9E3779B1u);
  for (std::uint32_t bits = std::bit_cast<std::uint32_t>(256.0f), k = 0; k < 100000; ++k) check(bits + k);
}
