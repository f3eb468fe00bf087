/*
 * Checks what EXPRESSION_INTERPRETER_2 adds: numbers, relations and its own error texts. PROBE_2
 * reads single numbers without the rest of the grammar, so their values can be compared bit for
 * bit, while `run_2` sends whole expressions through a new interpreter. The OnceOrder tests need
 * more than a new interpreter, because some error texts are fixed once for the process by whoever
 * asks first. They therefore run each order in a child process and learn the outcome from its exit
 * code.
 */
#include "interpreters/expression_interpreter_2.hpp"
#include "interpreters/expression_interpreter_1.hpp"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <iostream>
#include <limits>
#include <string>

using namespace tarvix;

namespace {

struct PROBE_2 : EXPRESSION_INTERPRETER_2 {
  using EXPRESSION_INTERPRETER_2::boolean_value;
  using EXPRESSION_INTERPRETER_2::factor_message;

  // Reads one number at the start of `text`; returns its value and the part read.
  std::pair<REAL, std::string_view> read_number(std::string_view text) {
    // Sets up by hand the state that `interpret` would prepare. `number` starts from the current
    // symbol, so the first one must be read before it is called.
    input = text;
    i = 0;
    end_of_input = false;
    read_next_symbol();
    const REAL value = number();
    // `i` is the place, counted from 1, of the symbol that ended the number, or one past the end.
    // For "1.5x" it is 4, so the first 3 bytes were read.
    return {value, text.substr(0, static_cast<std::size_t>(i) - 1)};
  }
};

using OUTCOME = std::pair<std::string, std::string>;

// The defaults are the values the tables below rely on: 1, 2, 3 and 0.
OUTCOME run_2(std::string_view input, REAL a = 1, REAL b = 2, REAL c = 3, REAL d = 0) {
  EXPRESSION_INTERPRETER_2 interpreter;
  interpreter.interpret(input, a, b, c, d);
  return {*interpreter.parsed_input(), *interpreter.result_message()};
}

// Comparing patterns tells 0 from -0 and lets a NaN equal itself, which == on a REAL does not.
std::uint32_t bits(REAL value) { return std::bit_cast<std::uint32_t>(value); }

const REAL infinity = std::numeric_limits<REAL>::infinity();

struct NUMBER_ROW {
  const char* text;
  REAL value;
  const char* consumed;
};

// An exponent is read only after a fraction, so "2e3" ends after the 2. In "100000004.5" the whole
// part lies midway between two REALs and rounds to 100000000, to which the half adds nothing. The
// scale is rounded by itself too: 9.9e-46 gives 0, as its scale has vanished, though the nearest
// REAL would be the smallest one above 0.
const NUMBER_ROW number_rows[] = {
    {"12", 12.0f, "12"},
    {"1.05", 1.0499999523162841796875f, "1.05"},
    {"0.1", 0.100000001490116119384765625f, "0.1"},
    {"2.5e3", 2500.0f, "2.5e3"},
    {"1.5e+3", 1500.0f, "1.5e+3"},
    {"2.5E-2", 0.024999998509883880615234375f, "2.5E-2"},  // the even neighbour, not the REAL nearest 0.025
    {"1.5e-2", 0.014999999664723873138427734375f, "1.5e-2"},
    {"7.0e-0", 7.0f, "7.0e-0"},
    {"2e3", 2.0f, "2"},
    {"0e5", 0.0f, "0"},
    {"1.5x", 1.5f, "1.5"},
    {"2.5e3.1", 2500.0f, "2.5e3"},
    {"2147483647", 2147483648.0f, "2147483647"},
    {"00000000002147483647", 2147483648.0f, "00000000002147483647"},
    {"1.1234567890", 1.12345683574676513671875f, "1.1234567890"},
    {"100000004.5", 100000000.0f, "100000004.5"},  // the integer part is rounded first
    {"1.0e38", 1.0e38f, "1.0e38"},
    {"1.0e39", infinity, "1.0e39"},
    {"1.0e99", infinity, "1.0e99"},
    {"3.5e38", infinity, "3.5e38"},
    {"1.0e-45", std::numeric_limits<REAL>::denorm_min(), "1.0e-45"},
    {"1.0e-46", 0.0f, "1.0e-46"},
    {"9.9e-46", 0.0f, "9.9e-46"},
    {"1.0e-99", 0.0f, "1.0e-99"},
    {"1.5e2147483647", infinity, "1.5e2147483647"},
    {"1.5e-2147483647", 0.0f, "1.5e-2147483647"},
    {"1.00000000000000000000000000000000000000000000000001", 1.0f,
     "1.00000000000000000000000000000000000000000000000001"},
    // 0 times an infinite scale: the NaN of an invalid operation, on every machine.
    {"0.0e99", std::bit_cast<REAL>(std::uint32_t{0xFFC00000}), "0.0e99"},
    {"000.000e2147483647", std::bit_cast<REAL>(std::uint32_t{0xFFC00000}), "000.000e2147483647"},
};

TEST(NumberReader, ValuesBitForBit) {
  for (const NUMBER_ROW& row : number_rows) {
    PROBE_2 interpreter;
    const auto [value, consumed] = interpreter.read_number(row.text);
    EXPECT_EQ(bits(value), bits(row.value)) << row.text << " gave " << value;
    EXPECT_EQ(consumed, row.consumed) << row.text;
  }
}

struct ROW {
  const char* input;
  const char* parsed_input;
  const char* result_message;
};

// Whole part, fraction and exponent each have the limit 2147483647 for their digits read as one
// integer. The fraction 1234567890 fits, and one more digit does not. The digit that would pass
// the limit is left out of the parsed part. After the e, the text names the signs at the end of
// the input, but only a digit before a wrong symbol.
const ROW number_error_rows[] = {
    {"1.", "1.", "Input error: Digit expected! "},
    {"1.e5", "1.", "Input error: Digit expected! "},
    {"1.5e", "1.5e", "Input error: '+', '-' or Digit expected! "},
    {"1.5e+", "1.5e+", "Input error: Digit expected! "},
    {"1.5ex", "1.5e", "Input error: Digit expected! "},
    {"2147483648", "214748364", "Input error: Number too large! "},
    {"1.12345678901", "1.1234567890", "Input error: Number too large! "},
    {"0.9999999999", "0.999999999", "Input error: Number too large! "},
    {"1.5e2147483648", "1.5e214748364", "Input error: Number too large! "},
};

TEST(NumberReader, Errors) {
  for (const ROW& row : number_error_rows)
    EXPECT_EQ(run_2(row.input), OUTCOME(row.parsed_input, row.result_message)) << row.input;
}

// A relation joins two simple expressions, so either side may start with a sign, as in "d<-a", but
// "a<b<c" and "(a=b)" are refused. "-d=d" is true because -0 equals 0. "0.1+0.2=0.3" holds because
// the sum is rounded to single precision.
const ROW relation_rows[] = {
    {"a<b", "a<b", "True"},
    {"a>b", "a>b", "False"},
    {"a+b=c", "a+b=c", "True"},
    {"b*c>c+b", "b*c>c+b", "True"},
    {"d<-a", "d<-a", "False"},
    {"-d=d", "-d=d", "True"},
    {"a<(b)", "a<(b)", "True"},
    {"2.5e3", "2.5e3", "2500"},
    {"(2)*a", "(2)*a", "2"},
    {"1=1.0", "1=1.0", "True"},
    {"0.1+0.2=0.3", "0.1+0.2=0.3", "True"},
    {"-2", "-2", "-2"},
    {"a+2", "a+2", "3"},
    {"a<b<c", "a<b", "Input error: Operator or end of input expected! "},
    {"a<=b", "a<", "Input error: number or identifier or '(' expected! "},
    {"=a", "", "Input error: number or identifier or '(' expected! "},
    {"(a=b)", "(a", "Input error: ')' of parenthesized expression expected! "},
    {"a+", "a+", "Input error: number or identifier or '(' expected! "},
    {"-", "-", "Input error: number or identifier or '(' expected! "},
    {"*a", "", "Input error: number or identifier or '(' expected! "},
    {"2e3", "2", "Input error: Operator or end of input expected! "},
    {"a = b", "a", "Input error: Operator or end of input expected! "},
    {"a/d=a", "a/d", "Input error: Division by 0! "},
    {"a/0.0", "a/0.0", "Input error: Division by 0! "},
    {"x", "", "Input error: Unknown variable: x! "},
    {"", "", "Input error: Input expected! "},
};

TEST(ExpressionInterpreter2, RelationTable) {
  for (const ROW& row : relation_rows)
    EXPECT_EQ(run_2(row.input), OUTCOME(row.parsed_input, row.result_message)) << row.input;
}

TEST(ExpressionInterpreter2, RelationsBeyondTheRange) {
  const REAL big = 1e30f;
  // 1e30 squared overflows to infinity, which is greater than 1e30 and equal to itself.
  EXPECT_EQ(run_2("a*a>a", big).second, "True");
  EXPECT_EQ(run_2("a*a=a*a", big).second, "True");
  // Infinity minus infinity is a NaN, for which no relation holds, not even equality with the same
  // expression.
  for (const char* input : {"a*a-a*a=d", "a*a-a*a<d", "a*a-a*a>d", "a*a-a*a=a*a-a*a"})
    EXPECT_EQ(run_2(input, big).second, "False") << input;
}

TEST(ExpressionInterpreter2, UnknownRelationIsAnInputError) {
  PROBE_2 interpreter;
  try {
    // Called directly, since a '#' in an expression is refused before any relation is evaluated.
    interpreter.boolean_value(1, '#', 2);
    FAIL();
  } catch (const EXCEPTIONS::DEVELOPER_EXCEPTION& exception) {
    EXPECT_EQ(exception.name, "Unreachable branch! Unknown relation: #");
  }
}

// Once texts live for the whole process, so each order is tried in a fresh
// process of its own: the test program started again. Under an emulator it
// cannot start itself, and a fork of it stands in, as fresh as CTest, which
// runs each case in a process of its own, leaves it.
class OnceOrder : public ::testing::Test {
protected:
#ifdef TARVIX_EMULATOR
  // The "fast" style forks and goes on from there, so the child inherits any text already fixed in
  // the parent.
  void SetUp() override { GTEST_FLAG_SET(death_test_style, "fast"); }
#else
  // The "threadsafe" style starts the program anew and runs only this test in it, so no text is
  // fixed yet.
  void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
#endif
};

// Wraps the message in the same frame as `interpret` and compares the whole result. The
// interpreter is new in each call, but the shared texts stay, so the order of the calls is what is
// tested. On a mismatch the actual text goes to stderr, where the death test shows it.
template <class INTERPRETER>
bool reports(std::string_view input, const std::string& message) {
  INTERPRETER interpreter;
  interpreter.interpret(input, 1, 2, 3, 0);
  const std::string& result = *interpreter.result_message();
  if (result == "Input error: " + message + "! ") return true;
  std::cerr << input << ": " << result << "\n";
  return false;
}

TEST_F(OnceOrder, FirstInterpreterAsksFirstAsTheCommandDoes) {
  // The first call fixes the shared text without a number, and the second interpreter must then
  // repeat it, after a relation as well as after '('. && keeps the calls in order. The child must
  // leave through std::exit: returning from the block would count as a failure. The empty pattern
  // accepts any output on stderr.
  EXPECT_EXIT(
      {
        const std::string simple = "'+', '-' or identifier or '(' expected";
        const bool ok = reports<EXPRESSION_INTERPRETER_1>("(", simple) &&
                        reports<EXPRESSION_INTERPRETER_2>("a=", simple) &&
                        reports<EXPRESSION_INTERPRETER_2>("(", simple) &&
                        reports<EXPRESSION_INTERPRETER_2>("a+", "number or identifier or '(' expected");
        std::exit(ok ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}

TEST_F(OnceOrder, SecondInterpreterAsksFirst) {
  // The reverse order: the text now names a number, and the first interpreter repeats it although
  // it takes none. Its factor text is not shared and stays its own.
  EXPECT_EXIT(
      {
        const std::string simple = "'+', '-' or number or identifier or '(' expected";
        const bool ok = reports<EXPRESSION_INTERPRETER_2>("(", simple) &&
                        reports<EXPRESSION_INTERPRETER_1>("(", simple) &&
                        reports<EXPRESSION_INTERPRETER_1>("a+", "identifier or '(' expected");
        std::exit(ok ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}

TEST_F(OnceOrder, FactorMessagesDoNotDependOnOrder) {
  // Asking the second interpreter for its factor text alone fixes neither the first one's factor
  // text nor the shared one, which still comes out without a number.
  EXPECT_EXIT(
      {
        PROBE_2 second;
        const bool ok = second.factor_message() == "number or identifier or '(' expected" &&
                        reports<EXPRESSION_INTERPRETER_1>("a+", "identifier or '(' expected") &&
                        reports<EXPRESSION_INTERPRETER_1>("(", "'+', '-' or identifier or '(' expected");
        std::exit(ok ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}

}  // namespace
