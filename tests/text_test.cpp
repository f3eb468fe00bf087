#include "runtime/text.hpp"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <limits>

using namespace tarvix;

namespace {

REAL from_bits(std::uint32_t bits) { return std::bit_cast<REAL>(bits); }

struct REAL_CASE {
  REAL value;
  const char* text;
};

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

  volatile REAL infinity = std::numeric_limits<REAL>::infinity();
  const REAL invalid = infinity - infinity;
  EXPECT_EQ(real_text(invalid), "-1.#IND");
  EXPECT_EQ(real_text(from_bits(0xFFC00000)), "-1.#IND");

  EXPECT_EQ(real_text(from_bits(0x7FC00000)), "1.#QNAN");
  EXPECT_EQ(real_text(from_bits(0xFFC00001)), "-1.#QNAN");
  EXPECT_EQ(real_text(from_bits(0x7F800001)), "1.#QNAN");   // signalling
  EXPECT_EQ(real_text(from_bits(0xFF800001)), "-1.#QNAN");  // signalling
  EXPECT_EQ(real_text(from_bits(0xFFFFFFFF)), "-1.#QNAN");
}
