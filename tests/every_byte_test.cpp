// Every byte from 1 to 255 in every place of a few expressions and as each
// argument, through the whole command. The expected outputs come from the
// grammar and a table of byte classes spelt out here, not from the code: a
// byte above 127, a blank or a tab must act like any symbol no rule takes.
#include "tarvix.hpp"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "checks.hpp"
#include "runtime/arguments.hpp"
#include "runtime/console.hpp"

using namespace tarvix;

namespace {

// The index in this string plus one is the variable's value, so the order must match the "1", "2",
// "3", "4" that the tests pass.
constexpr std::string_view variables = "abcd";  // given the values 1 to 4
constexpr std::string_view letters = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
constexpr std::string_view digits = "0123456789";
constexpr std::string_view operators = "+-*/";
constexpr std::string_view relations = "=<>";

enum class KIND { variable, letter, digit, other };

// One byte under test with its class; the rules below choose the expected output from it. `value`
// is 0 for a letter or any other byte, and no rule reads it there.
struct BYTE {
  char x;
  KIND kind;
  int value;  // of a variable or a digit
  bool in(std::string_view set) const { return set.find(x) != std::string_view::npos; }
  bool is(char c) const { return x == c; }
};

// The variables must be looked up before the letters, since "abcd" is part of `letters`: otherwise
// 'c' would be an unknown letter instead of a variable with value 3. A digit's index is its value.
// What is found in no table, such as ')', '.', a blank or a byte above 127, falls to `other`.
BYTE classify(char x) {
  if (const std::size_t v = variables.find(x); v != std::string_view::npos)
    return {x, KIND::variable, static_cast<int>(v) + 1};
  if (letters.find(x) != std::string_view::npos) return {x, KIND::letter, 0};
  if (const std::size_t d = digits.find(x); d != std::string_view::npos) return {x, KIND::digit, static_cast<int>(d)};
  return {x, KIND::other, 0};
}

// What each interpreter parsed and what it says.
struct OUT {
  // A parsed part holds the input up to, but without, the symbol that was refused. A result is
  // either the value as text or the full error text.
  std::string parsed_1, result_1, parsed_2, result_2;
};

// These texts end in "! " with its blank, because `lines` puts the newline straight after them and
// the comparison is exact.
const std::string factor_1 = "Input error: identifier or '(' expected! ";
const std::string factor_2 = "Input error: number or identifier or '(' expected! ";
const std::string start = "Input error: '+', '-' or identifier or '(' expected! ";
const std::string operator_expected = "Input error: Operator or end of input expected! ";
const std::string parenthesis = "Input error: ')' of parenthesized expression expected! ";
const std::string digit_expected = "Input error: Digit expected! ";
std::string unknown(const BYTE& b) { return "Input error: Unknown variable: " + std::string(1, b.x) + "! "; }

// For outcomes in which the two interpreters agree in both fields.
OUT both(const std::string& parsed, const std::string& result) { return {parsed, result, parsed, result}; }
// Both stop at the same place for want of a factor, but their texts differ, as the second one also
// takes a number there.
OUT no_factor(const std::string& parsed) { return {parsed, factor_1, parsed, factor_2}; }
// The first interpreter stops at the leading digit of every variant.
OUT second_only(const std::string& parsed, const std::string& result) { return {"", factor_1, parsed, result}; }
// Serves whole results only; fractions such as "0.5" are spelt out in the rules.
std::string number(int value) { return std::to_string(value); }

using RULE = OUT (*)(const std::string& input, const BYTE& b);

// `input` with the byte at `position` of `expression`, or after its end.
struct PLACE {
  std::string_view expression;
  // A position equal to the expression's length appends the byte instead of replacing one: 3 for
  // "a+b", or 0 for the empty expression.
  std::size_t position;
  // A plain function pointer, so the lambdas in the table can capture nothing and must work from
  // `input` and the byte alone.
  RULE expected;
};

// Cuts from the changed input, so the byte under test is part of the result whenever it lies
// within the first `n`.
std::string head(const std::string& input, std::size_t n) { return input.substr(0, n); }

// After a whole expression of the common grammar (values a = 1 to d = 4).
OUT after_end(const std::string& input, const BYTE& b) {
  // The byte was appended, so dropping the last one gives back the expression that parsed
  // completely.
  const std::string whole = head(input, input.size() - 1);
  // An operator is read and then finds the end of the input where a factor must stand, hence the
  // whole input counts as parsed.
  if (b.in(operators)) return no_factor(input);
  // The first interpreter knows no relations and stops before the byte. The second reads it and
  // misses its right side. Its `start` text names no number although it takes one: the interpreter
  // that asks first in a process fixes that wording, as the OnceOrder tests show.
  if (b.in(relations)) return {whole, operator_expected, input, start};
  return both(whole, operator_expected);
}

// In each rule the tests run from top to bottom and the first match decides; the last return
// covers the bytes that no earlier line took. The rules read the message strings only when called,
// so the table does not depend on the order in which those are initialized.
const PLACE places[] = {
    {"a+b", 0,
     [](const std::string& input, const BYTE& b) {
       // "++b": one sign may open an expression, so the first is read and the second is refused as
       // a factor.
       if (b.in("+-")) return no_factor(head(input, 1));
       // "(+b" is a good sum inside the parenthesis, which then lacks its end.
       if (b.is('(')) return both(input, parenthesis);
       // The byte takes the place of a, and b adds 2: 'd' makes "d+b", which is 4 + 2 = 6.
       if (b.kind == KIND::variable) return both(input, number(b.value + 2));
       // An unknown letter is refused before it is counted as read, so the parsed part stays
       // empty.
       if (b.kind == KIND::letter) return both("", unknown(b));
       if (b.kind == KIND::digit) return OUT{"", factor_1, input, number(b.value + 2)};
       return no_factor("");
     }},
    {"a+b", 1,
     [](const std::string& input, const BYTE& b) {
       if (b.is('+')) return both(input, "3");
       if (b.is('-')) return both(input, "-1");
       if (b.is('*')) return both(input, "2");
       if (b.is('/')) return both(input, "0.5");
       // The second interpreter compares 1 with 2, so of the three relations '<' alone holds.
       if (b.in(relations)) return OUT{"a", operator_expected, input, b.is('<') ? "True" : "False"};
       // Letters, digits and '(' end here too: two operands side by side need an operator between
       // them.
       return both("a", operator_expected);
     }},
    {"a+b", 2,
     [](const std::string& input, const BYTE& b) {
       if (b.is('(')) return both(input, start);
       if (b.kind == KIND::variable) return both(input, number(1 + b.value));
       if (b.kind == KIND::letter) return both("a+", unknown(b));
       if (b.kind == KIND::digit) return OUT{"a+", factor_1, input, number(1 + b.value)};
       return no_factor("a+");
     }},
    {"a+b", 3, after_end},
    {"(c)", 0,
     [](const std::string& input, const BYTE& b) {
       // "+c)" is complete after two bytes, and the ')' that is left has no partner.
       if (b.in("+-")) return both(head(input, 2), operator_expected);
       if (b.is('(')) return both(input, "3");
       if (b.kind == KIND::variable) return both(head(input, 1), operator_expected);
       if (b.kind == KIND::letter) return both("", unknown(b));
       // "5c)": the second interpreter reads the 5 and then stops at c, while the first refuses
       // the 5 itself.
       if (b.kind == KIND::digit) return OUT{"", factor_1, head(input, 1), operator_expected};
       return no_factor("");
     }},
    {"(c)", 1,
     [](const std::string& input, const BYTE& b) {
       // "(+)" and "(()" both read two bytes and then meet ')' where a factor must stand.
       if (b.in("+-(")) return no_factor(head(input, 2));
       if (b.kind == KIND::variable) return both(input, number(b.value));
       if (b.kind == KIND::letter) return both("(", unknown(b));
       if (b.kind == KIND::digit) return OUT{"(", factor_1, input, number(b.value)};
       return no_factor("(");
     }},
    {"(c)", 2,
     [](const std::string& input, const BYTE& b) {
       if (b.is(')')) return both(input, "3");
       if (b.in(operators)) return no_factor(input);
       // After "(c" another operand, a relation or a stray symbol are all the same case, because a
       // relation is not allowed inside parentheses.
       return both("(c", parenthesis);
     }},
    {"(c)", 3, after_end},
    {"1.5e3<d", 0,
     [](const std::string& input, const BYTE& b) {
       // The rest begins with '.', which cannot start a number, so both interpreters lack a factor
       // after the sign or parenthesis.
       if (b.in("+-(")) return no_factor(head(input, 1));
       if (b.kind == KIND::variable) return both(head(input, 1), operator_expected);
       if (b.kind == KIND::letter) return both("", unknown(b));
       // The left side runs from 0.5e3 = 500 to 9.5e3 = 9500, never below d = 4.
       if (b.kind == KIND::digit) return second_only(input, "False");
       return no_factor("");
     }},
    {"1.5e3<d", 1,
     [](const std::string& input, const BYTE& b) {
       if (b.is('.')) return second_only(input, "False");
       // Without its point the number takes no exponent: "155e3<d", "1+5e3<d" and "1=5e3<d" all
       // stop before the e, after three bytes.
       if (b.kind == KIND::digit || b.in(operators) || b.in(relations))
         return second_only(head(input, 3), operator_expected);
       return second_only("1", operator_expected);
     }},
    {"1.5e3<d", 2,
     [](const std::string& input, const BYTE& b) {
       // 1.0e3 to 1.9e3 are all above 4.
       if (b.kind == KIND::digit) return second_only(input, "False");
       return second_only("1.", digit_expected);
     }},
    {"1.5e3<d", 3,
     [](const std::string& input, const BYTE& b) {
       if (b.in("eE")) return second_only(input, "False");
       if (b.kind == KIND::digit || b.in("-/")) return second_only(input, "True");  // 1.5d3, -1.5, 0.5 against 4
       if (b.in("+*")) return second_only(input, "False");                          // 4.5 against 4
       // "1.5=3<d" has used up its one relation, so the second one is refused after five bytes.
       if (b.in(relations)) return second_only(head(input, 5), operator_expected);
       return second_only("1.5", operator_expected);
     }},
    {"1.5e3<d", 4,
     [](const std::string& input, const BYTE& b) {
       // Exponent 0 leaves 1.5, which is below 4; exponent 1 already gives 15.
       if (b.kind == KIND::digit) return second_only(input, b.is('0') ? "True" : "False");
       // "1.5e+<d": the sign belongs to the exponent and is read, then '<' stands where its digit
       // must be.
       if (b.in("+-")) return second_only(head(input, 5), digit_expected);
       return second_only("1.5e", digit_expected);
     }},
    {"1.5e3<d", 5,
     [](const std::string& input, const BYTE& b) {
       // The relation is gone here and the result is a number: 1500 with 4 on its right.
       if (b.is('+')) return second_only(input, "1504");
       if (b.is('-')) return second_only(input, "1496");
       if (b.is('*')) return second_only(input, "6000");
       if (b.is('/')) return second_only(input, "375");
       if (b.in(relations)) return second_only(input, b.is('>') ? "True" : "False");
       // The digit lengthens the exponent, as in "1.5e37d", and the d after it is refused. Even
       // 1.5e39, beyond the range of a REAL, is read without an error.
       if (b.kind == KIND::digit) return second_only(head(input, 6), operator_expected);
       return second_only("1.5e3", operator_expected);
     }},
    {"1.5e3<d", 6,
     [](const std::string& input, const BYTE& b) {
       // With d replaced, the sign is the last symbol and its factor is missing.
       if (b.in("+-")) return second_only(input, factor_2);
       if (b.is('(')) return second_only(input, start);
       // The right side is at most 9, so 1500 is never less.
       if (b.kind == KIND::variable || b.kind == KIND::digit) return second_only(input, "False");
       if (b.kind == KIND::letter) return second_only("1.5e3<", unknown(b));
       return second_only("1.5e3<", factor_2);
     }},
    {"1.5e3<d", 7,
     [](const std::string& input, const BYTE& b) {
       if (b.in(operators)) return second_only(input, factor_2);
       // A second relation is refused like any other symbol, since an expression holds at most
       // one.
       return second_only("1.5e3<d", operator_expected);
     }},
    // The byte as the whole expression.
    {"", 0,
     [](const std::string& input, const BYTE& b) {
       if (b.in("+-")) return no_factor(input);
       if (b.is('(')) return both(input, start);
       if (b.kind == KIND::variable) return both(input, number(b.value));
       if (b.kind == KIND::letter) return both("", unknown(b));
       if (b.kind == KIND::digit) return OUT{"", factor_1, input, number(b.value)};
       return no_factor("");
     }},
};

// Puts the program's name in front, so that the word at index n is argument n, as in a real
// argument list.
std::vector<std::string> command_line(const std::vector<std::string>& arguments) {
  std::vector<std::string> words{"tarvix"};
  words.insert(words.end(), arguments.begin(), arguments.end());
  return words;
}

// Runs the whole command in this process and returns what it wrote. `words` is filled before the
// pointers are taken and lives until the end, because the pointers lead into its strings.
// Discarding the console's text at the end lets the next run start empty; otherwise its output
// would begin with this one's.
std::string command(const std::vector<std::string>& arguments) {
  std::vector<std::string> words = command_line(arguments);
  std::vector<char*> pointers;
  for (std::string& word : words) pointers.push_back(word.data());
  TARVIX().make(&ARGUMENTS::install(static_cast<int>(pointers.size()), pointers.data()));
  std::string out = io.pending();
  io.discard();
  return out;
}

// Builds the complete output, so a missing line or an extra byte fails the comparison as well.
std::string lines(const OUT& out) {
  return "Interpreter 1:  Parsed input = " + out.parsed_1 + " = " + out.result_1 + "\n" +
         "Interpreter 2:  Parsed input = " + out.parsed_2 + " = " + out.result_2 + "\n";
}

TEST(EveryByte, InEveryPlaceOfAnExpression) {
  for (const PLACE& place : places) {
    // Starts at 1 because a zero byte ends a C string and cannot stand inside an argument. The
    // counter is an int: a char could not count to 255 and stop.
    for (int code = 1; code <= 255; ++code) {
      // Where char is signed, codes above 127 become negative; `classify` and the tables compare
      // chars with chars, so the classes stay the same.
      const char x = static_cast<char>(code);
      std::string input(place.expression);
      if (place.position < input.size())
        input[place.position] = x;
      else
        input += x;
      const std::vector<std::string> arguments{input, "1", "2", "3", "4"};
      EXPECT_EQ(command(arguments), lines(place.expected(input, classify(x))))
          << "byte " << code << " at " << place.position << " of \"" << place.expression << '"';
    }
  }
}

TEST(EveryByte, AsAValueOnlyADigitIsAReal) {
  // Argument 1 is the expression; arguments 2 to 5 give a to d and stand at index `argument` - 1,
  // which is also the variable's usual value. A 7 as argument 4 replaces c = 3, so the sum is 10 -
  // 3 + 7 = 14. A byte that is no digit must bring the usage text instead.
  for (std::size_t argument = 2; argument <= 5; ++argument) {
    for (int code = 1; code <= 255; ++code) {
      std::vector<std::string> arguments{"a+b+c+d", "1", "2", "3", "4"};
      arguments[argument - 1] = std::string(1, static_cast<char>(code));
      const BYTE b = classify(static_cast<char>(code));
      // The variable that the argument gives loses its value 1 to 4 and takes the digit's.
      const std::string expected = b.kind == KIND::digit
                                       ? lines(both("a+b+c+d", number(10 - static_cast<int>(argument - 1) + b.value)))
                                       : tarvix::fuzz::usage(command_line(arguments));
      EXPECT_EQ(command(arguments), expected) << "byte " << code << " as argument " << argument;
    }
  }
}

}  // namespace
