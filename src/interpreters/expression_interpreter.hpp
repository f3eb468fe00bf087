#pragma once

#include <cstdint>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>

#include "runtime/character.hpp"
#include "runtime/exceptions.hpp"
#include "runtime/failure.hpp"
#include "runtime/stack.hpp"
#include "runtime/types.hpp"

namespace tarvix {

// A recursive-descent interpreter over the variables a, b, c and d that
// computes while it parses, one symbol (character) at a time:
//
//   simple_expression = [ "+" | "-" ] term { ( "+" | "-" ) term }
//   term              = factor { ( "*" | "/" ) factor }
//   factor            = ident | "(" simple_expression ")"
//   ident             = "a" | "b" | "c" | "d"
//
// Heirs give the top rule `expression` and may widen `factor`. The first
// input error ends the run and becomes its result message. Interpreters run
// on one thread at a time: the once texts they share are made without a lock.
class EXPRESSION_INTERPRETER : public EXCEPTIONS {
public:
  virtual ~EXPRESSION_INTERPRETER() = default;

  // `new_input` must outlive the call; nullopt stands for a void text.
  void interpret(std::optional<std::string_view> new_input, REAL a_value, REAL b_value, REAL c_value, REAL d_value);

  // At least the deepest nesting of "(" that a run over `text` can reach, and
  // near it: each "(" opens a level and each ")" that the run reads closes one.
  static std::size_t deepest_nesting(std::string_view text);

  const std::optional<std::string>& parsed_input() const { return parsed_input_; }
  const std::optional<std::string>& result_message() const { return result_message_; }

protected:
  EXPRESSION_INTERPRETER() = default;

  virtual std::string expression() = 0;
  virtual REAL factor();
  virtual const std::string& factor_message();

  REAL simple_expression();
  inline REAL term();
  REAL ident();
  REAL real_value(REAL left, CHARACTER op, REAL right);
  const std::string& simple_expression_message();

  void read_next_symbol() {
    // A void input has no characters, so a read within them needs no test
    // that the input exists: `input_exists` is tested past the last one.
    const auto position = static_cast<std::uint32_t>(i);  // of the next symbol, from 0
    if (position < input.size()) [[likely]] {
      symbol = input[position];
      i = static_cast<INTEGER>(position + 1);
      return;
    }
    require(input.data() != nullptr, "input_exists", "EXPRESSION_INTERPRETER", "read_next_symbol");
    i = static_cast<INTEGER>(position + 1);
    end_of_input = true;
  }

  // A null `error_message` stands for a void text. A plain pointer keeps the
  // call, made for every symbol, cheap.
  void check_success(BOOLEAN success, const char* error_message) {
    require(error_message != nullptr && *error_message != '\0', "error_message_exists", "EXPRESSION_INTERPRETER",
            "check_success");
    if (__builtin_expect(!success, 0)) raise(error_message);
  }

  void check_success(BOOLEAN success, const std::string& error_message) {
    require(!error_message.empty(), "error_message_exists", "EXPRESSION_INTERPRETER", "check_success");
    if (__builtin_expect(!success, 0)) raise_text(error_message);
  }

  // Takes the text's address alone, so that callers need not load it before they know.
  [[noreturn, gnu::cold, gnu::noinline]] static void raise_text(const std::string& name) { raise(name); }

  // The once text `start` + `end`, checked for the postcondition
  // `result_exists`. Cold, so that the rules asking for a once text do not
  // take in the making of one.
  [[gnu::cold]] static std::string once_result(std::string_view start, std::string_view end, const char* class_name,
                                               const char* routine);

  // A once text as its query returns it: tested for `result_exists` where
  // it was made and never changed after, so it is known not to be empty,
  // and `check_success` need not test that again at every call.
  static const std::string& once_text(const std::string& text) {
    if (text.empty()) __builtin_unreachable();
    return text;
  }

  std::string_view input;  // void while its data is null: interpret gives every input it stores data
  CHARACTER symbol = '\0';
  BOOLEAN end_of_input = false;
  INTEGER i = 0;  // 1-based position of `symbol`
  REAL a = 0.0f;
  REAL b = 0.0f;
  REAL c = 0.0f;
  REAL d = 0.0f;

private:
  std::optional<std::string> parsed_input_;
  std::optional<std::string> result_message_;
};

// Here rather than with the other rules, so that the compiler can take
// factor, and the ident it calls, into the rules that call factor and into
// an heir's factor: a call per symbol saved.

// ident = "a" | "b" | "c" | "d"
inline REAL EXPRESSION_INTERPRETER::ident() {
  require(!end_of_input, "", "EXPRESSION_INTERPRETER", "ident");
  // By the letter's place: a load, not a branch, for each variable.
  static constexpr REAL EXPRESSION_INTERPRETER::*variables[] = {&EXPRESSION_INTERPRETER::a, &EXPRESSION_INTERPRETER::b,
                                                                &EXPRESSION_INTERPRETER::c, &EXPRESSION_INTERPRETER::d};
  const unsigned place = static_cast<unsigned char>(symbol) - unsigned{'a'};
  if (place >= std::size(variables)) raise("Unknown variable: ", {&symbol, 1});
  const REAL value = this->*variables[place];
  read_next_symbol();
  return value;
}

// factor = ident | "(" simple_expression ")"
[[gnu::always_inline]] inline REAL EXPRESSION_INTERPRETER::factor() {
  check_success(!end_of_input, factor_message());
  // The commonest factors first: the tests are apart, so their order shows nowhere.
  if (static_cast<unsigned char>(symbol) - unsigned{'a'} < 4) return ident();
  if (symbol == '(') {
    // Nesting is bounded by the input alone, so the stack is watched here.
    STACK::check("EXPRESSION_INTERPRETER", "factor");
    read_next_symbol();
    const REAL value = simple_expression();
    check_success(!end_of_input && symbol == ')', "')' of parenthesized expression expected");
    read_next_symbol();
    return value;
  }
  if (is_letter(symbol)) return ident();
  raise(factor_message());
}

}  // namespace tarvix
