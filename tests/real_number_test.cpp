#include "runtime/real_number.hpp"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include "runtime/failure.hpp"

using namespace tarvix;

namespace {

std::uint32_t bits(REAL value) { return std::bit_cast<std::uint32_t>(value); }

constexpr REAL infinity = std::numeric_limits<REAL>::infinity();
constexpr std::uint32_t invalid = 0xFFC00000;  // the NaN of an invalid operation
constexpr std::uint32_t invalid_negated = 0x7FC00000;

}  // namespace

TEST(IsReal, AcceptedTexts) {
  // A row for each kind of text.
  // clang-format off
  const char* const texts[] = {
      "3", "+3", "-3", "  3  ", "007", "0", "-0",
      "3.", "+2.", "0.", "3. ", ".5", "-.5", "+.5", "3.25", "00.00",
      "3.25e2", "3.25E-2", "3.e2", ".5e+2", "   .5e1", "1e5", "1E5", "1e-5", "1e+5  ",
      // An exponent without digits, at the very end after digits alone.
      "12e", "12E+", "12e-", "  12e", "1e",
  };
  // clang-format on
  for (const char* text : texts) EXPECT_TRUE(is_real(text)) << '"' << text << '"';
}

TEST(IsReal, RefusedTexts) {
  using namespace std::string_literals;
  // A row for each kind of text.
  // clang-format off
  const std::string texts[] = {
      "", " ", "   ", "+", "-", ".", "+.", ".e2", "e2", "+-3",
      "- 3", "3 4", "1 2", "3 e2", "3e 2", "3.2.1", "3e2.5", "3e+-2", "3e2e2", "3,5",
      "12e ", "1e ", "12e+ ", "3.5e- ", "3.e", "3.5e", ".5e", "3.5e+", "1.5e",
      "inf", "nan", "0x1A", "0x10",
      // Only code 32 is a blank, and only ASCII digits are digits.
      "\t3", "3\t", "\n3", "3\n", "3\0"s, "3\xB5", "\xA0" "3", "3e\xB9", "\xEF\xBC\x93",
  };
  // clang-format on
  for (const std::string& text : texts) EXPECT_FALSE(is_real(text)) << '"' << text << '"';
}

TEST(ToReal, ValuesBitForBit) {
  struct CASE {
    const char* text;
    REAL value;
  };
  const CASE cases[] = {
      {"3", 3.0f},
      {"-3", -3.0f},
      {"  12e", 12.0f},
      {"12E+", 12.0f},
      {"12e-", 12.0f},
      {"1e", 1.0f},
      {" 2 ", 2.0f},
      {"+2.", 2.0f},
      {".5e1", 5.0f},
      {"-.5", -0.5f},
      {"3.25e2", 325.0f},
      {"3.25E-2", 0.0325f},
      {"0.1", 0.1f},
      {"007", 7.0f},
      {"0", 0.0f},
      {"-0", -0.0f},
      {"-0.0e5", -0.0f},
      {"1.000000001", 1.0f},
      {"3.4028235e38", std::numeric_limits<REAL>::max()},
      {"1e39", infinity},
      {"-1e39", -infinity},
      {"1e-50", 0.0f},
      {"-1e-50", -0.0f},
      // 16777217 + 1e-9 is exactly 16777217 in DOUBLE, a REAL tie that goes to
      // even; a correctly rounding reader of the text would give 16777218.
      {"16777217.000000001", 16777216.0f},
      // Exponents past any bound saturate instead of overflowing.
      {"1e2147483647", infinity},
      {"1e2147483648", infinity},
      {"1e99999999999999999999", infinity},
      {"-1e99999999999999999999", -infinity},
      {"1e-99999999999999999999", 0.0f},
      {"-1e-99999999999999999999", -0.0f},
      {"0e-99999999999999999999", 0.0f},
  };
  for (const CASE& c : cases) EXPECT_EQ(bits(to_real(c.text)), bits(c.value)) << '"' << c.text << '"';
}

TEST(ToReal, LongMantissas) {
  const std::string nines(400, '9');
  EXPECT_EQ(bits(to_real(nines)), bits(infinity));
  EXPECT_EQ(bits(to_real("-" + nines)), bits(-infinity));
  // Long but within DOUBLE: the digits are gathered in DOUBLE, not REAL.
  EXPECT_EQ(bits(to_real("1" + std::string(300, '0') + "e-300")), bits(1.0f));
  EXPECT_EQ(bits(to_real("0." + std::string(300, '3'))), bits(1.0f / 3.0f));
  // Past DOUBLE's range the value is what the IEEE steps give, not the
  // number the text denotes: inf * 10^-400 = inf * 0, and inf / inf.
  EXPECT_EQ(bits(to_real(nines + "e-400")), invalid);
  EXPECT_EQ(bits(to_real("0." + nines)), invalid);
  EXPECT_EQ(bits(to_real("0." + nines + "e5")), invalid);
  EXPECT_EQ(bits(to_real("-0." + nines)), invalid_negated);
}

// The NaN of an invalid operation on every machine; a "-" negates it after.
TEST(ToReal, ZeroTimesInfinitePowerIsTheInvalidNaN) {
  for (const char* text : {"0e999", "0e99999999999", " .0e+400 ", "0.e309"})
    EXPECT_EQ(bits(to_real(text)), invalid) << '"' << text << '"';
  for (const char* text : {"-0e999", "-.0e400"}) EXPECT_EQ(bits(to_real(text)), invalid_negated) << '"' << text << '"';
}

TEST(ToReal, RequiresARealText) {
  for (const char* text : {"", "abc", "12e ", "1.5e"}) {
    try {
      to_real(text);
      ADD_FAILURE() << '"' << text << "\" was accepted";
    } catch (const FAILURE& failure) {
      EXPECT_EQ(failure.kind(), FAILURE::KIND::precondition);
      EXPECT_STREQ(failure.tag(), "text_is_real");
      EXPECT_STREQ(failure.class_name(), "STRING");
      EXPECT_STREQ(failure.routine(), "to_real");
    }
  }
}
