#include "interpreters/expression_interpreter.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

namespace tarvix {

void EXPRESSION_INTERPRETER::interpret(std::optional<std::string_view> new_input, REAL a_value, REAL b_value,
                                       REAL c_value, REAL d_value) {
  require(new_input.has_value(), "new_input_exists", "EXPRESSION_INTERPRETER", "interpret");
  try {
    input = new_input->data() != nullptr ? *new_input : std::string_view("", 0);
    a = a_value;
    b = b_value;
    c = c_value;
    d = d_value;
    parsed_input_.emplace();
    result_message_.emplace();
    check_success(!input.empty(), "Input expected");
    // A 32-bit position cannot count further; not an error of the expression.
    if (input.size() >= static_cast<std::size_t>(std::numeric_limits<INTEGER>::max()))
      fail(FAILURE::KIND::resource, "input_length", "EXPRESSION_INTERPRETER", "interpret");
    i = 0;
    end_of_input = false;
    read_next_symbol();
    result_message_ = expression();
    check_success(end_of_input, "Operator or end of input expected");
  } catch (...) {
    // Only input errors are the run's to record; any other failure goes on to the caller.
    if (!is_developer_exception()) throw;
    result_message_ = "Input error: " + developer_exception_name() + "! ";
  }
  // After an input error the run resumes here without parsing again: the
  // position tells how far it got.
  parsed_input_ = i > 1 ? input.substr(0, static_cast<std::size_t>(i) - 1) : std::string_view();
  ensure(parsed_input_.has_value(), "parsed_input_exists", "EXPRESSION_INTERPRETER", "interpret");
  ensure(result_message_.has_value() && !result_message_->empty(), "result_message_exists", "EXPRESSION_INTERPRETER",
         "interpret");
}

std::size_t EXPRESSION_INTERPRETER::deepest_nesting(std::string_view text) {
  // By blocks short enough for a byte to count their "(" and ")": the compiler
  // then counts many bytes at a time. Within a block the depth may reach the
  // depth before it plus its "(", no more.
  std::size_t deepest = 0;
  std::size_t depth = 0;
  while (!text.empty()) {
    const std::string_view block = text.substr(0, 255);
    std::uint8_t opening = 0;
    std::uint8_t closing = 0;
    for (const char symbol : block) {
      opening = static_cast<std::uint8_t>(opening + (symbol == '('));
      closing = static_cast<std::uint8_t>(closing + (symbol == ')'));
    }
    if (closing <= depth) {
      deepest = std::max(deepest, depth + opening);
      depth = depth + opening - closing;
    } else {
      // A ")" with no level open ends every run there: this block may hold one.
      for (const char symbol : block) {
        if (symbol == '(') {
          deepest = std::max(deepest, ++depth);
        } else if (symbol == ')') {
          if (depth == 0) return deepest;
          --depth;
        }
      }
    }
    text.remove_prefix(block.size());
  }
  return deepest;
}

const std::string& EXPRESSION_INTERPRETER::factor_message() {
  static const std::string text =
      once_result("identifier or '(' expected", "", "EXPRESSION_INTERPRETER", "factor_message");
  return once_text(text);
}

// The first object to ask decides the text for the whole process.
const std::string& EXPRESSION_INTERPRETER::simple_expression_message() {
  static const std::string text =
      once_result("'+', '-' or ", factor_message(), "EXPRESSION_INTERPRETER", "simple_expression_message");
  return once_text(text);
}

std::string EXPRESSION_INTERPRETER::once_result(std::string_view start, std::string_view end, const char* class_name,
                                                const char* routine) {
  std::string text(start);
  text += end;
  ensure(!text.empty(), "result_exists", class_name, routine);
  return text;
}

// simple_expression = [ "+" | "-" ] term { ( "+" | "-" ) term }
REAL EXPRESSION_INTERPRETER::simple_expression() {
  check_success(!end_of_input, simple_expression_message());
  // Until the first term, the value is the sign that multiplies it.
  REAL value = 1.0f;
  if (symbol == '+') {
    read_next_symbol();
  } else if (symbol == '-') {
    value = -1.0f;
    read_next_symbol();
  }
  // One place that evaluates a term, so that term and factor are taken in once.
  CHARACTER op = '\0';  // none before the first term
  for (;;) {
    const REAL right = term();
    if (op == '\0') {
      // A product, not a negation: "-d" with d = 0 gives -0. A NaN stays as it
      // is, which a compiler may not keep once it folds the product into a negation.
      value = std::isnan(right) ? right : value * right;
    } else {
      value = real_value(value, op, right);
    }
    // The symbol before the end: it is a character of the input even there
    // (the last one), and a symbol that is no operator needs no further test.
    if ((symbol != '+' && symbol != '-') || end_of_input) break;
    op = symbol;
    read_next_symbol();
  }
  return value;
}

// term = factor { ( "*" | "/" ) factor }
// Inline: its one caller saves a call for every term.
[[gnu::always_inline]] inline REAL EXPRESSION_INTERPRETER::term() {
  REAL value = factor();
  while ((symbol == '*' || symbol == '/') && !end_of_input) {  // symbol first, as in simple_expression
    const BOOLEAN divide = symbol == '/';
    read_next_symbol();
    const REAL right = factor();
    value = real_value(value, divide ? '/' : '*', right);
  }
  return value;
}

// Which NaN comes out is pinned here, not left to the machine: of two NaN
// operands the hardware returns the one in its first source register, which
// the compiler chooses, and from none it makes a NaN of its own, whose sign
// differs between machines. The left NaN before the right one, and the
// invalid operation's NaN where neither is one.
REAL EXPRESSION_INTERPRETER::real_value(REAL left, CHARACTER op, REAL right) {
  REAL result;
  switch (op) {
    case '+': result = left + right; break;
    case '-': result = left - right; break;
    case '*': result = left * right; break;
    case '/':
      check_success(right != 0.0f, "Division by 0");
      result = left / right;
      break;
    default: {
      // From a copy, so that the address the text needs is this path's alone.
      const CHARACTER unknown = op;
      raise("Unreachable branch! Unknown operator: ", {&unknown, 1});
    }
  }
  if (std::isnan(result)) [[unlikely]]
    return std::isnan(left) ? left : std::isnan(right) ? right : invalid_real;
  return result;
}

}  // namespace tarvix
