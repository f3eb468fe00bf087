/*
 * Runs expressions through EXPRESSION_INTERPRETER_1 and compares the part it parsed with the value
 * or error text it reports. Tables cover the grammar; further tests cover single precision,
 * infinities and NaNs, the state left after a run, contracts and deep nesting. The `run` helpers
 * either make a new interpreter or reuse a given one, which is how the tests see what one run
 * leaves for the next. PROBE_1 is used where a member must be read or called without a full
 * expression.
 */
#include "interpreters/expression_interpreter_1.hpp"
#include "interpreters/expression_interpreter_2.hpp"

#include "runtime/stack.hpp"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <limits>
#include <string>

using namespace tarvix;

namespace {

// Opens the interpreter's inner workings to the tests.
struct PROBE_1 : EXPRESSION_INTERPRETER_1 {
  using EXPRESSION_INTERPRETER::check_success;
  using EXPRESSION_INTERPRETER::end_of_input;
  using EXPRESSION_INTERPRETER::factor_message;
  using EXPRESSION_INTERPRETER::i;
  using EXPRESSION_INTERPRETER::read_next_symbol;
  using EXPRESSION_INTERPRETER::real_value;
  using EXPRESSION_INTERPRETER::simple_expression_message;
  using EXPRESSION_INTERPRETER::symbol;
};

struct OUTCOME {
  std::string parsed_input;
  std::string result_message;
  bool operator==(const OUTCOME&) const = default;
};

// Lets a failed comparison print the two texts instead of the raw bytes of the struct.
std::ostream& operator<<(std::ostream& out, const OUTCOME& outcome) {
  return out << "{\"" << outcome.parsed_input << "\", \"" << outcome.result_message << "\"}";
}

// Reading both optionals needs a run that set them. Any input that is not void does so, even an
// empty one; a void input would throw before this point, and a string_view cannot be void.
OUTCOME run(EXPRESSION_INTERPRETER& interpreter, std::string_view input, REAL a, REAL b = 0, REAL c = 0, REAL d = 0) {
  interpreter.interpret(input, a, b, c, d);
  return {*interpreter.parsed_input(), *interpreter.result_message()};
}

OUTCOME run(std::string_view input, REAL a, REAL b = 0, REAL c = 0, REAL d = 0) {
  EXPRESSION_INTERPRETER_1 interpreter;
  return run(interpreter, input, a, b, c, d);
}

struct ROW {
  const char* input;
  OUTCOME expected;
};

// Run with a = 1, b = 2, c = 3, d = 0. Equal operators group from the left: "a-b-c" is (1 - 2) - 3
// = -4, not 2. A sign is allowed only at the start of an expression or after '(', so "a*-b" fails.
// On an error the parsed part ends before the refused symbol, but after a zero divisor, which has
// been read. Negative zero is refused as a divisor too.
const ROW grammar_rows[] = {
    {"a+b*c", {"a+b*c", "7"}},
    {"(a+b)*c", {"(a+b)*c", "9"}},
    {"a-b-c", {"a-b-c", "-4"}},
    {"a/b/c", {"a/b/c", "0.166667"}},
    {"-a*b+c", {"-a*b+c", "1"}},
    {"+a", {"+a", "1"}},
    {"-d", {"-d", "-0"}},
    {"((a))", {"((a))", "1"}},
    {"a/d", {"a/d", "Input error: Division by 0! "}},
    {"a/(b-b)", {"a/(b-b)", "Input error: Division by 0! "}},
    {"a/(-d)", {"a/(-d)", "Input error: Division by 0! "}},
    {"a+", {"a+", "Input error: identifier or '(' expected! "}},
    {"a*-b", {"a*", "Input error: identifier or '(' expected! "}},
    {"--a", {"-", "Input error: identifier or '(' expected! "}},
    {"()", {"(", "Input error: identifier or '(' expected! "}},
    {"2", {"", "Input error: identifier or '(' expected! "}},
    {" a", {"", "Input error: identifier or '(' expected! "}},
    {"(", {"(", "Input error: '+', '-' or identifier or '(' expected! "}},
    {"a*(", {"a*(", "Input error: '+', '-' or identifier or '(' expected! "}},
    {"(a", {"(a", "Input error: ')' of parenthesized expression expected! "}},
    {"(a+b", {"(a+b", "Input error: ')' of parenthesized expression expected! "}},
    {"(a))", {"(a)", "Input error: Operator or end of input expected! "}},
    {"a b", {"a", "Input error: Operator or end of input expected! "}},
    {"ab", {"a", "Input error: Operator or end of input expected! "}},
    {"a+e", {"a+", "Input error: Unknown variable: e! "}},
    {"B", {"", "Input error: Unknown variable: B! "}},
    // Outcomes by where the run stopped.
    {"", {"", "Input error: Input expected! "}},
    {"*", {"", "Input error: identifier or '(' expected! "}},
    {"a\t", {"a", "Input error: Operator or end of input expected! "}},
    {"a+\xe9", {"a+", "Input error: identifier or '(' expected! "}},
    {"a/d+e", {"a/d", "Input error: Division by 0! "}},  // only the first error
};

TEST(ExpressionInterpreter1, GrammarTable) {
  for (const ROW& row : grammar_rows) EXPECT_EQ(run(row.input, 1, 2, 3, 0), row.expected) << row.input;
}

TEST(ExpressionInterpreter1, RoundsEveryOperationToSinglePrecision) {
  // 16777216 is 2 to the 24th, from where on a REAL cannot hold every whole number. Adding 1
  // rounds back to 16777216, so the difference is 0, and adding 1 twice loses both.
  EXPECT_EQ(run("a+b-a", 16777216, 1).result_message, "0");
  EXPECT_EQ(run("a+b+b-a", 16777216, 1).result_message, "0");
  // Here the ones are added first, and 16777218 can be held again.
  EXPECT_EQ(run("a+(b+b)-a", 16777216, 1).result_message, "2");
  // The product would be 1e42, beyond the largest REAL of about 3.4e38. A wider intermediate
  // result would come back as 1e36 after the division; rounding at each step keeps the infinity.
  EXPECT_EQ(run("a*a*a*a*a*a*a/a", 1000000), (OUTCOME{"a*a*a*a*a*a*a/a", "1.#INF"}));
  // 1e-50 is below the smallest REAL and rounds to 0, so the divisor counts as zero although b is
  // not.
  EXPECT_EQ(run("a/(b*b*b*b*b)", 1, 0.0000000001f), (OUTCOME{"a/(b*b*b*b*b)", "Input error: Division by 0! "}));
}

TEST(ExpressionInterpreter1, InfinitiesAndNaNsPassThrough) {
  const REAL infinity = std::numeric_limits<REAL>::infinity();
  const REAL quiet_nan = std::bit_cast<REAL>(std::uint32_t{0x7FC00000});
  // Every invalid operation gives the one NaN, whatever the machine makes.
  for (const char* input : {"a-a", "a+b", "b-b", "b+a", "c*a", "a*c", "b*c", "c*b", "a/a", "a/b", "b/a", "b/b"})
    EXPECT_EQ(run(input, infinity, -infinity, 0).result_message, "-1.#IND") << input;
  // The divisor is a NaN, which is not equal to zero, so the division is carried out instead of
  // refused.
  EXPECT_EQ(run("a/(b-b)", 1, infinity).result_message, "-1.#IND");
  EXPECT_EQ(run("-a", infinity).result_message, "-1.#INF");
  // The sign is a product: a NaN keeps its own sign bit.
  EXPECT_EQ(run("-a", quiet_nan).result_message, "1.#QNAN");
  EXPECT_EQ(run("-(b-b)", 1, infinity).result_message, "-1.#IND");
  EXPECT_EQ(run("a/b", 1, quiet_nan).result_message, "1.#QNAN");
}

// Of two NaN operands the left one comes out, in both interpreters and for
// every operator, whatever order the compiler gave the operands. a is the NaN
// of an invalid operation (sign bit set), b its positive twin.
TEST(ExpressionInterpreter1, NaNOperandsGiveTheLeftNaN) {
  // The two patterns differ in the sign bit alone, and the printed text shows that bit: "-1.#IND"
  // or "1.#QNAN". So the text tells which operand came out.
  const REAL invalid = std::bit_cast<REAL>(std::uint32_t{0xFFC00000});
  const REAL positive = std::bit_cast<REAL>(std::uint32_t{0x7FC00000});
  struct NAN_ROW {
    const char* shape;  // '?' stands for each operator in turn
    const char* text;
  };
  // The shapes nest, so the rule must hold at each step. For "c?b?a" the first step gives b, the
  // only NaN, and the second keeps it as the left of two. A sign in front changes neither text, as
  // in "-b?a". No shape divides by zero, so all four operators can share the rows.
  const NAN_ROW rows[] = {
      {"a?c", "-1.#IND"},     {"b?c", "1.#QNAN"},     {"c?a", "-1.#IND"},     {"c?b", "1.#QNAN"},
      {"a?b", "-1.#IND"},     {"b?a", "1.#QNAN"},     {"a?a", "-1.#IND"},     {"b?b", "1.#QNAN"},
      {"(b)?(a)", "1.#QNAN"}, {"(a?b)?c", "-1.#IND"}, {"c?(b?a)", "1.#QNAN"}, {"b?(a?c)", "1.#QNAN"},
      {"-b?a", "1.#QNAN"},    {"-a?b", "-1.#IND"},    {"+b?a", "1.#QNAN"},    {"-(b?a)", "1.#QNAN"},
      {"(-a)?b", "-1.#IND"},  {"c?b?a", "1.#QNAN"},   {"c-c?b?a", "1.#QNAN"}, {"(c-c)?a?b", "-1.#IND"},
  };
  for (const char op : {'+', '-', '*', '/'}) {
    for (const NAN_ROW& row : rows) {
      std::string input = row.shape;
      for (char& symbol : input)
        if (symbol == '?') symbol = op;
      EXPECT_EQ(run(input, invalid, positive, 1, 0), (OUTCOME{input, row.text}));
      EXPRESSION_INTERPRETER_2 second;
      EXPECT_EQ(run(second, input, invalid, positive, 1, 0), (OUTCOME{input, row.text}));
    }
  }
  // A zero divisor is refused before the NaN rule, a NaN dividend included.
  EXPECT_EQ(run("a/d", invalid, positive, 1, 0), (OUTCOME{"a/d", "Input error: Division by 0! "}));
  // The second interpreter's numbers: 0.0e99 is 0 times an infinite scale, the invalid NaN.
  EXPRESSION_INTERPRETER_2 second;
  EXPECT_EQ(run(second, "b*0.0e99", invalid, positive), (OUTCOME{"b*0.0e99", "1.#QNAN"}));
  EXPRESSION_INTERPRETER_2 third;
  // The left operand is now the number's own NaN, with its sign bit set, and it wins over the
  // positive b.
  EXPECT_EQ(run(third, "0.0e99-b", invalid, positive), (OUTCOME{"0.0e99-b", "-1.#IND"}));

  // Compares the bits of the operation itself, so the rule is also checked without the conversion
  // to text.
  PROBE_1 probe;
  for (const char op : {'+', '-', '*', '/'}) {
    EXPECT_EQ(std::bit_cast<std::uint32_t>(probe.real_value(invalid, op, positive)), 0xFFC00000u) << op;
    EXPECT_EQ(std::bit_cast<std::uint32_t>(probe.real_value(positive, op, invalid)), 0x7FC00000u) << op;
  }
}

TEST(ExpressionInterpreter1, PositionAfterARun) {
  PROBE_1 interpreter;
  EXPECT_EQ(run(interpreter, "a b", 1), (OUTCOME{"a", "Input error: Operator or end of input expected! "}));
  // `i` counts from 1 and names the symbol read last, here the refused blank at place 2.
  EXPECT_EQ(interpreter.i, 2);
  EXPECT_EQ(interpreter.symbol, ' ');  // a blank is a symbol like any other
  EXPECT_FALSE(interpreter.end_of_input);

  EXPECT_EQ(run(interpreter, "a+b", 1, 2), (OUTCOME{"a+b", "3"}));
  // Finding the end takes one more read, so `i` stands one past the three symbols.
  EXPECT_EQ(interpreter.i, 4);
  EXPECT_EQ(interpreter.symbol, 'b');  // reading past the end keeps the last symbol
  EXPECT_TRUE(interpreter.end_of_input);
}

TEST(ExpressionInterpreter1, SecondRunStartsAfresh) {
  PROBE_1 interpreter;
  EXPECT_EQ(run(interpreter, "(a", 1), (OUTCOME{"(a", "Input error: ')' of parenthesized expression expected! "}));
  EXPECT_EQ(run(interpreter, "a*b", 3, 4), (OUTCOME{"a*b", "12"}));
  // An empty input is refused before the position is reset, yet nothing is parsed.
  EXPECT_EQ(run(interpreter, "", 1), (OUTCOME{"", "Input error: Input expected! "}));
  // Still the 4 left by "a*b". The next run must not depend on it, which the single "a" after this
  // confirms.
  EXPECT_EQ(interpreter.i, 4);
  EXPECT_EQ(run(interpreter, "a", 5), (OUTCOME{"a", "5"}));
  // A view without data is an empty input all the same, not a void one.
  EXPECT_EQ(run(interpreter, std::string_view(), 1), (OUTCOME{"", "Input error: Input expected! "}));
}

TEST(ExpressionInterpreter1, ContractsAreMonitored) {
  PROBE_1 interpreter;
  try {
    interpreter.interpret(std::nullopt, 0, 0, 0, 0);
    FAIL() << "void input accepted";
  } catch (const FAILURE& failure) {
    EXPECT_EQ(failure.kind(), FAILURE::KIND::precondition);
    EXPECT_STREQ(failure.tag(), "new_input_exists");
    // The contract names the class that declares `interpret`, not the probe or
    // EXPRESSION_INTERPRETER_1.
    EXPECT_STREQ(failure.class_name(), "EXPRESSION_INTERPRETER");
    EXPECT_STREQ(failure.routine(), "interpret");
  }
  EXPECT_FALSE(interpreter.parsed_input().has_value());  // the handler never ran

  // No input yet: a read is refused before it moves.
  try {
    interpreter.read_next_symbol();
    FAIL() << "read without an input";
  } catch (const FAILURE& failure) {
    EXPECT_STREQ(failure.tag(), "input_exists");
    EXPECT_STREQ(failure.routine(), "read_next_symbol");
  }
  // The refused read changed nothing, so the interpreter is as it was when built.
  EXPECT_EQ(interpreter.i, 0);
  EXPECT_FALSE(interpreter.end_of_input);

  // The cast gives the null pointer the same type as "", without which the list has no common
  // type.
  for (const char* message : {static_cast<const char*>(nullptr), ""}) {
    try {
      // Success is true here, so what fails can only be the check of the message.
      interpreter.check_success(true, message);
      FAIL() << "missing message accepted";
    } catch (const FAILURE& failure) {
      EXPECT_STREQ(failure.tag(), "error_message_exists");
    }
  }
  try {
    interpreter.check_success(true, std::string());
    FAIL() << "empty message accepted";
  } catch (const FAILURE& failure) {
    EXPECT_STREQ(failure.tag(), "error_message_exists");
  }
  EXPECT_NO_THROW(interpreter.check_success(true, "Division by 0"));
  EXPECT_THROW(interpreter.check_success(false, "Division by 0"), EXCEPTIONS::DEVELOPER_EXCEPTION);
}

TEST(ExpressionInterpreter1, UnknownOperatorIsAnInputError) {
  PROBE_1 interpreter;
  try {
    // Called directly, because in an expression '%' is refused as no operator before any value is
    // computed.
    interpreter.real_value(1, '%', 2);
    FAIL();
  } catch (const EXCEPTIONS::DEVELOPER_EXCEPTION& exception) {
    EXPECT_EQ(exception.name, "Unreachable branch! Unknown operator: %");
  }
}

TEST(ExpressionInterpreter1, OnceMessagesAreSharedAndBuiltOnce) {
  PROBE_1 first, second;
  // Compares addresses as well as text: both objects must return the very same string. The wording
  // holds only if no EXPRESSION_INTERPRETER_2 asked for this text earlier in the process, for then
  // it would name a number too.
  const std::string& simple = first.simple_expression_message();
  EXPECT_EQ(simple, "'+', '-' or identifier or '(' expected");
  EXPECT_EQ(&simple, &second.simple_expression_message());
  EXPECT_EQ(first.factor_message(), "identifier or '(' expected");
  EXPECT_EQ(&first.factor_message(), &second.factor_message());
}

TEST(ExpressionInterpreter1, NestingIsBoundedByTheStackAlone) {
  const std::size_t depth = 100000;
  const std::string input = std::string(depth, '(') + "a" + std::string(depth, ')');
  OUTCOME outcome;
  // Each parenthesis nests the calls one level deeper, so 100000 levels get a reserve of 256 MiB.
  // `outcome` lies outside the lambda to outlive the call.
  STACK::run_with_reserve(std::size_t{256} << 20, [&] { outcome = run(input, 3); });
  // A plain truth check, because EXPECT_EQ would print two texts of 200001 bytes each when it
  // fails.
  EXPECT_TRUE(outcome == (OUTCOME{input, "3"}));

  // Deeper than the stack holds: a failure of the program, not a crash.
  try {
    // 1 MiB leaves about 10 bytes for each level, far too little for a call. The failure has to
    // pass out of `run_with_reserve` to reach the handler here.
    STACK::run_with_reserve(std::size_t{1} << 20, [&] { run(input, 3); });
    FAIL() << "no failure";
  } catch (const FAILURE& failure) {
    EXPECT_EQ(failure.kind(), FAILURE::KIND::resource);
    EXPECT_STREQ(failure.routine(), "factor");
  }
}

}  // namespace
