/*
 * Runs the command, the two interpreters or the argument conversion on raw bytes and aborts at the
 * first result that breaks a rule modelled here. The command check recovers each interpreter's
 * parsed text and message from the printed output, the interpreter check takes them from the
 * objects, and both pass them to the same outcome test. Only the command's work goes to a
 * long-lived thread with a large stack; the other checks run on the caller's thread. Output buffer
 * and job slot are shared by all cases, so cases must run one after another.
 */
#include "checks.hpp"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <functional>
#include <mutex>
#include <optional>
#include <string_view>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "interpreters/expression_interpreter_1.hpp"
#include "interpreters/expression_interpreter_2.hpp"
#include "runtime/arguments.hpp"
#include "runtime/console.hpp"
#include "runtime/failure.hpp"
#include "runtime/real_number.hpp"
#include "runtime/stack.hpp"
#include "tarvix.hpp"

namespace tarvix::fuzz {

namespace {

// Cuts `detail` at 300 bytes and prints it by length, since a view need not end in NUL. Ending the
// process, rather than throwing, keeps the report out of reach of any catch (...) on the way up.
[[noreturn]] void violated(const char* what, std::string_view detail = {}) {
  const std::size_t shown = std::min<std::size_t>(detail.size(), 300);
  std::fprintf(stderr, "check failed: %s%s%.*s\n", what, shown ? ": " : "", static_cast<int>(shown), detail.data());
  if (!current_case.empty()) std::fprintf(stderr, "input: %s\n", current_case.c_str());
  std::abort();
}

// Rethrows the exception being handled to learn its type, so it may be called only from inside a
// catch block: with none in flight, `throw;` terminates the process.
std::string failure_text() {
  try {
    throw;
  } catch (const std::exception& failure) {
    return failure.what();
  } catch (const EXCEPTIONS::DEVELOPER_EXCEPTION& exception) {
    return "exception not handled: " + exception.name;
  } catch (...) {
    return "unknown exception";
  }
}

// An empty text is refused, which is what makes the value test below refuse "12.", ".5" and a lone
// "-".
bool all_digits(std::string_view text) {
  return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// A value as real_text writes it: "-12.5", "1e+006", "-1.#IND".
bool is_value_text(std::string_view text) {
  for (const char* special : {"1.#INF", "-1.#INF", "-1.#IND", "1.#QNAN", "-1.#QNAN"})
    if (text == special) return true;
  if (text.starts_with('-')) text.remove_prefix(1);
  std::string_view exponent;
  if (const std::size_t e = text.find('e'); e != std::string_view::npos) {
    // The exponent must be a sign and exactly three digits: "1e+006" passes, "1e+06" does not.
    exponent = text.substr(e + 1);
    text = text.substr(0, e);
    if (exponent.size() != 4 || (exponent[0] != '+' && exponent[0] != '-') || !all_digits(exponent.substr(1)))
      return false;
  }
  const std::size_t point = text.find('.');
  if (point == std::string_view::npos) return all_digits(text);
  return all_digits(text.substr(0, point)) && all_digits(text.substr(point + 1));
}

// The names an input error can have: the same grammar, but the second
// interpreter also reads numbers.
bool is_error_name(std::string_view name, bool second) {
  // The last of these has the first interpreter's wording even when the second reports it: it is a
  // once text, made for the whole process by the first object that asks.
  static const std::string_view both[] = {"Input expected", "Operator or end of input expected",
                                          "')' of parenthesized expression expected", "Division by 0",
                                          "'+', '-' or identifier or '(' expected"};
  static const std::string_view only_second[] = {"number or identifier or '(' expected", "Digit expected",
                                                 "Number too large", "'+', '-' or Digit expected"};
  const auto among = [&](const auto& names) {
    return std::find(std::begin(names), std::end(names), name) != std::end(names);
  };
  if (among(both) || (second ? among(only_second) : name == "identifier or '(' expected")) return true;
  // Any letter but the four variables.
  constexpr std::string_view unknown = "Unknown variable: ";
  if (!name.starts_with(unknown) || name.size() != unknown.size() + 1) return false;
  // Capitals A to D are unknown too: 'B' lies below 'a' and passes, while 'b' is a variable and
  // fails.
  const char letter = name.back();
  return ((letter >= 'a' && letter <= 'z') || (letter >= 'A' && letter <= 'Z')) && (letter < 'a' || letter > 'd');
}

// One interpreter's outcome on `input`, as any correct run ends.
void check_outcome(std::string_view input, std::string_view parsed, std::string_view message, bool second) {
  if (!input.starts_with(parsed)) violated("parsed input is not a prefix of the input", parsed);
  if (message.empty()) violated("empty result message");
  constexpr std::string_view error = "Input error: ";
  if (message.starts_with(error) && message.ends_with("! ")) {
    // The prefix ends in ": " and the suffix is "! ", so the two cannot overlap in a message and
    // this length cannot wrap below zero.
    const std::string_view name = message.substr(error.size(), message.size() - error.size() - 2);
    if (!is_error_name(name, second)) violated("unknown input error", message);
    if (input.empty() != (name == "Input expected")) violated("\"Input expected\" is for the empty input alone");
    return;
  }
  if (!is_value_text(message) && !(second && (message == "True" || message == "False")))
    violated("result message is neither a value nor an input error", message);
  // Only a value demands the whole input. An error may come with any prefix, even all of it, as
  // when "a+" ends where a term is due.
  if (parsed != input) violated("a value without the whole input parsed", parsed);
}

// Is `text` "<head><parsed> = <message>\n<more>", with <parsed> a prefix of
// `input` and a result message that fits it, for some split that `more` takes?
template <class MORE>
bool result_line(std::string_view text, std::string_view head, std::string_view input, bool second, MORE more) {
  if (!text.starts_with(head)) return false;
  text.remove_prefix(head.size());
  constexpr std::size_t longest_message = 100;
  std::size_t line_end = 0;
  // `k` is the length tried for <parsed>. The input may itself contain " = ", so the first
  // separator found need not be the right one.
  for (std::size_t k = 0; k <= input.size() && k + 3 <= text.size(); ++k) {
    // Earlier rounds matched the characters before this one; after a mismatch no longer prefix can
    // match either.
    if (k > 0 && text[k - 1] != input[k - 1]) break;
    if (text.substr(k, 3) != " = ") continue;
    // Searched again only once `k` has passed the last newline found, so a long input with many
    // separators is not rescanned for each.
    if (line_end < k + 3) line_end = text.find('\n', k + 3);
    if (line_end == std::string_view::npos) return false;
    const std::string_view message = text.substr(k + 3, line_end - k - 3);
    // Drops an impossible split before paying for `more`, which for the first line scans the whole
    // second line.
    if (message.size() > longest_message) continue;
    if (more(text.substr(line_end + 1))) {
      // Judged only after the rest has fitted, because a wrong split would abort here instead of
      // giving way to the next one.
      check_outcome(input, input.substr(0, k), message, second);
      return true;
    }
  }
  return false;
}

// Runs work on one thread that has as much stack as the command's root, so
// that deep nesting is evaluated, not refused. The thread is kept for every
// input: making one with such a stack costs more than most inputs.
class COMMAND_THREAD {
public:
  // Hands `work` over, blocks until it is done and rethrows here what it threw. There is one job
  // slot, so a second caller must not enter before the first returns.
  static void run(const std::function<void()>& work) {
    static COMMAND_THREAD& thread = *new COMMAND_THREAD;  // never ended: it serves until the process exits
    std::unique_lock lock(thread.mutex_);
    thread.job_ = &work;
    thread.changed_.notify_all();
    // Waiting releases the mutex, which lets the thread take the job. `work` is passed by address
    // and stays valid because this call does not return before the slot is empty.
    thread.changed_.wait(lock, [&] { return thread.job_ == nullptr; });
    // The exchange clears the failure, so that the next job does not report it again.
    if (const std::exception_ptr failure = std::exchange(thread.failure_, nullptr)) std::rethrow_exception(failure);
  }

private:
  COMMAND_THREAD() {
    // The members are already initialized when this body runs, so the new thread may use them at
    // once. Its stack reserve is 1 GiB.
    std::thread([this] { STACK::run_with_reserve(std::size_t{1} << 30, [this] { serve(); }); }).detach();
  }

  // Holds the mutex except while waiting, also during the job, so the caller cannot see a
  // half-finished state.
  [[noreturn]] void serve() {
    std::unique_lock lock(mutex_);
    for (;;) {
      changed_.wait(lock, [&] { return job_ != nullptr; });
      try {
        (*job_)();
      } catch (...) {
        // An exception leaving a thread's function would terminate the process; it is stored
        // before the slot is emptied, so the caller finds it on waking.
        failure_ = std::current_exception();
      }
      job_ = nullptr;
      changed_.notify_all();
    }
  }

  std::mutex mutex_;
  // Signals both a posted job and a finished one; each side tests `job_` again after waking.
  std::condition_variable changed_;
  // Not owned. Non-null from the moment a job is posted until it has ended.
  const std::function<void()>* job_ = nullptr;
  std::exception_ptr failure_;
};

}  // namespace

std::string usage(const std::vector<std::string>& words) {
  std::string text = "Please call this command with an expression and 4 real arguments!\ncommand name: tarvix\n";
  for (std::size_t i = 0; i < words.size(); ++i) text += "argument " + std::to_string(i) + ": " + words[i] + "\n";
  return text + "\n";
}

void check_command(const std::uint8_t* data, std::size_t size) {
  std::vector<std::string> words{"tarvix"};
  // No bytes give the name alone; otherwise n NUL bytes give n + 1 arguments, so a single NUL
  // makes two empty ones.
  if (size > 0) words.emplace_back();
  for (std::size_t i = 0; i < size; ++i) {
    if (data[i] == 0)
      words.emplace_back();
    else
      words.back() += static_cast<char>(data[i]);
  }
  // Taken only when `words` is complete: a growing vector moves its strings, which would leave
  // earlier pointers dangling.
  std::vector<char*> pointers;
  for (std::string& word : words) pointers.push_back(word.data());
  const ARGUMENT_ARRAY& arguments = ARGUMENTS::install(static_cast<int>(pointers.size()), pointers.data());

  // Output left pending by an earlier case would otherwise be read as this one's.
  io.discard();
  try {
    COMMAND_THREAD::run([&] { TARVIX().make(&arguments); });
  } catch (...) {
    violated("the command failed", failure_text());
  }
  const std::string out = io.pending();
  io.discard();

  if (out.starts_with("Please call")) {
    if (out != usage(words)) violated("usage block not as expected", out);
    return;
  }
  // Name, expression and four values make six words; with fewer, only the usage block is accepted.
  // This also guards `words[1]` below.
  if (words.size() < 6) violated("result lines without four values", out);
  const std::string_view expression = words[1];
  // The second line's test is the first line's `more`, so a split of line one counts only if line
  // two follows it and ends the output.
  const bool two_lines =
      result_line(out, "Interpreter 1:  Parsed input = ", expression, false, [&](std::string_view rest) {
        return result_line(rest, "Interpreter 2:  Parsed input = ", expression, true,
                           [](std::string_view after) { return after.empty(); });
      });
  if (!two_lines) violated("neither two result lines nor the usage block", out);
}

void check_interpreters(const std::uint8_t* data, std::size_t size) {
  REAL values[4] = {};
  // A short input fills the leading values, leaves the others 0 and gives an empty expression: 6
  // bytes set a and part of b. Any bit pattern may occur, NaN and infinity included.
  const std::size_t head = std::min(size, sizeof values);
  if (head > 0) std::memcpy(values, data, head);
  const std::string_view input(reinterpret_cast<const char*>(data) + head, size - head);

  struct OUTCOME {
    std::string parsed;
    std::string message;
  };
  // A nesting deeper than this thread's stack may end in a resource failure; nothing else may.
  const auto run = [&](EXPRESSION_INTERPRETER& interpreter, bool second) -> std::optional<OUTCOME> {
    try {
      interpreter.interpret(input, values[0], values[1], values[2], values[3]);
    } catch (const FAILURE& failure) {
      // No outcome means the nesting was refused for lack of stack, and the comparison of the two
      // interpreters is then skipped.
      if (failure.kind() == FAILURE::KIND::resource && std::strcmp(failure.tag(), "stack") == 0) return std::nullopt;
      violated("interpreter failed", failure.what());
    } catch (...) {
      violated("interpreter failed", failure_text());
    }
    if (!interpreter.parsed_input() || !interpreter.result_message()) violated("no outcome");
    OUTCOME outcome{*interpreter.parsed_input(), *interpreter.result_message()};
    check_outcome(input, outcome.parsed, outcome.message, second);
    return outcome;
  };
  // The first interpreter first, as in the command: it decides the shared texts.
  EXPRESSION_INTERPRETER_1 first;
  const std::optional<OUTCOME> one = run(first, false);
  EXPRESSION_INTERPRETER_2 second;
  const std::optional<OUTCOME> two = run(second, true);

  // Without digits and relations the second reads exactly what the first does.
  if (!one || !two || input.find_first_of("0123456789=<>") != std::string_view::npos) return;
  std::string expected = one->message;
  constexpr std::string_view factor = "identifier or '(' expected! ";
  // Only this exact message is reworded. The longer one starting with "'+', '-' or" is shared by
  // both interpreters and already agrees.
  if (expected == "Input error: " + std::string(factor)) expected = "Input error: number or " + std::string(factor);
  if (two->parsed != one->parsed || two->message != expected)
    violated("the interpreters differ on the common grammar", two->parsed + " = " + two->message);
}

void check_real_number(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  if (!is_real(text)) {
    try {
      to_real(text);
    } catch (const FAILURE& failure) {
      // Test and conversion must agree: a text that `is_real` refuses has to fail in `to_real`
      // with just this precondition.
      if (failure.kind() == FAILURE::KIND::precondition && std::strcmp(failure.tag(), "text_is_real") == 0) return;
      violated("a refused text failed otherwise", failure.what());
    } catch (...) {
      violated("a refused text failed otherwise", failure_text());
    }
    violated("a refused text converted", text);
  }
  REAL value = 0;
  try {
    value = to_real(text);
  } catch (...) {
    violated("an accepted text did not convert", failure_text());
  }

  // Against a correctly rounding reader of the same text, where the steps of
  // the conversion stay well inside DOUBLE: short texts, exponents under 100.
  std::string_view number = text;
  while (number.starts_with(' ')) number.remove_prefix(1);
  while (number.ends_with(' ')) number.remove_suffix(1);
  // `from_chars` takes a leading '-' but neither blanks nor a '+', so these are removed first.
  if (number.starts_with('+')) number.remove_prefix(1);
  const std::size_t e = number.find_first_of("eE");
  std::string_view exponent = e == std::string_view::npos ? std::string_view() : number.substr(e + 1);
  if (exponent.starts_with('+') || exponent.starts_with('-')) exponent.remove_prefix(1);
  // The exponent's sign is already off, so "1e-45" is compared and "1e100" is not.
  if (number.size() > 64 || exponent.size() > 2) return;

  DOUBLE reference = 0;
  const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), reference);
  // "12e" and "12e-" end in an exponent without digits, which is none.
  const std::size_t read = static_cast<std::size_t>(end - number.data());
  if (error != std::errc() || (read != number.size() && (exponent.size() != 0 || read != e)))
    violated("an accepted text is no number", text);
  // Maps REALs to integers in numeric order, neighbours one apart: 1.0 is 0x3F800000 and the next
  // value 0x3F800001. Both zeros map to 0, which is why the signs are compared separately below.
  const auto ordered = [](REAL x) {
    const std::uint32_t bits = std::bit_cast<std::uint32_t>(x);
    const std::int64_t magnitude = bits & 0x7FFFFFFF;
    return bits >> 31 ? -magnitude : magnitude;
  };
  // The reference is rounded twice, to DOUBLE and then to REAL, so even it may be a step off; one
  // unit of difference is allowed.
  const REAL expected = static_cast<REAL>(reference);
  if (std::signbit(value) != std::signbit(expected) || std::abs(ordered(value) - ordered(expected)) > 1)
    violated("value off by more than a unit in the last place", text);
}

}  // namespace tarvix::fuzz
