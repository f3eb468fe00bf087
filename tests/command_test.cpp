// The command's output is its contract: these tests run the built binary and
// compare standard output byte for byte, with the exit status.
#include <fcntl.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/personality.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "deep_inputs.hpp"

namespace {

struct RESULT {
  std::string out;
  std::string err;
  int status = -1;
};

std::string read_all(int fd) {
  std::string text;
  char buffer[65536];
  ssize_t count;
  while ((count = read(fd, buffer, sizeof buffer)) > 0) text.append(buffer, static_cast<std::size_t>(count));
  return text;
}

// Limits the child sets on itself before it starts the command; 0 leaves one
// as it is. A limited run gets the same layout every time, with no
// environment, so that what the kernel leaves of a small stack is the same.
struct LIMITS {
  rlim_t stack = 0;
  rlim_t address_space = 0;
  rlim_t data = 0;
  rlim_t file_size = 0;
  rlim_t processes = 0;
};

// The program started and the words before the arguments. Built for another
// machine, the command runs through the emulator, qemu-user, which names it
// by "-0".
#ifdef TARVIX_EMULATOR
constexpr bool emulated = true;
constexpr const char* launcher[] = {TARVIX_EMULATOR, "-0", "tarvix", TARVIX_COMMAND};
#else
constexpr bool emulated = false;
constexpr const char* launcher[] = {"tarvix"};
#endif
constexpr const char* program = emulated ? launcher[0] : TARVIX_COMMAND;

// Runs the command with `arguments` after its name, under `limits`; `output`,
// a file descriptor, takes standard output in place of the result.
RESULT run(const std::vector<std::string>& arguments, LIMITS limits = {}, int output = -1) {
  std::vector<char*> argv;
  for (const char* word : launcher) argv.push_back(const_cast<char*>(word));
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);

  int out[2], err[2];
  if (pipe(out) != 0 || pipe(err) != 0) return {};
  const pid_t child = fork();
  if (child == 0) {
    // The process limit does not hold for root: the child runs as nobody.
    if (limits.processes != 0 && getuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(126);
    bool limited = false;
    for (const auto& [resource, value] : {std::pair{RLIMIT_STACK, limits.stack},
                                          {RLIMIT_AS, limits.address_space},
                                          {RLIMIT_DATA, limits.data},
                                          {RLIMIT_FSIZE, limits.file_size},
                                          {RLIMIT_NPROC, limits.processes}}) {
      const rlimit limit{value, value};
      if (value != 0 && setrlimit(resource, &limit) != 0) _exit(126);
      limited = limited || value != 0;
    }
    dup2(output >= 0 ? output : out[1], STDOUT_FILENO);
    // As a shell starts it, whatever the test runner does.
    signal(SIGPIPE, SIG_DFL);
    signal(SIGXFSZ, SIG_DFL);
    dup2(err[1], STDERR_FILENO);
    close(out[0]);
    close(err[0]);
    if (!limited) {
      execv(program, argv.data());
    } else {
      personality(ADDR_NO_RANDOMIZE);
      char* no_environment[] = {nullptr};
      execve(program, argv.data(), no_environment);
    }
    _exit(127);
  }
  close(out[1]);
  close(err[1]);
  RESULT result;
  result.out = read_all(out[0]);  // the outputs are small enough not to block each other
  result.err = read_all(err[0]);
  close(out[0]);
  close(err[0]);
  int status = 0;
  waitpid(child, &status, 0);
  result.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return result;
}

std::string lines(const std::string& expression, const std::string& first, const std::string& second) {
  return "Interpreter 1:  Parsed input = " + expression + " = " + first + "\n" +
         "Interpreter 2:  Parsed input = " + expression + " = " + second + "\n";
}

std::string usage(const std::vector<std::string>& arguments) {
  std::string text = "Please call this command with an expression and 4 real arguments!\n";
  text += "command name: tarvix\nargument 0: tarvix\n";
  for (std::size_t i = 0; i < arguments.size(); ++i)
    text += "argument " + std::to_string(i + 1) + ": " + arguments[i] + "\n";
  return text + "\n";
}

struct CASE {
  std::vector<std::string> arguments;
  std::string out;
};

TEST(Command, GoodAndBadCalls) {
  const CASE cases[] = {
      {{"a+b*c", "1", "2", "3", "4"}, lines("a+b*c", "7", "7")},
      {{"a+2", "1", "2", "3", "4"},
       "Interpreter 1:  Parsed input = a+ = Input error: identifier or '(' expected! \n"
       "Interpreter 2:  Parsed input = a+2 = 3\n"},
      {{"", "1", "2", "3", "4"}, lines("", "Input error: Input expected! ", "Input error: Input expected! ")},
      {{"a", "1", "2", "3", "4", "junk", "x y"}, lines("a", "1", "1")},
      {{"a=b", "1.000000001", "1", "0", "0"},
       "Interpreter 1:  Parsed input = a = Input error: Operator or end of input expected! \n"
       "Interpreter 2:  Parsed input = a=b = True\n"},
      {{"(", "1", "2", "3", "0"},
       lines("(", "Input error: '+', '-' or identifier or '(' expected! ",
             "Input error: '+', '-' or identifier or '(' expected! ")},
      {{"a=", "1", "2", "3", "0"},
       "Interpreter 1:  Parsed input = a = Input error: Operator or end of input expected! \n"
       "Interpreter 2:  Parsed input = a= = Input error: '+', '-' or identifier or '(' expected! \n"},
      {{"2", "1", "2", "3", "0"},
       "Interpreter 1:  Parsed input =  = Input error: identifier or '(' expected! \n"
       "Interpreter 2:  Parsed input = 2 = 2\n"},
      {{"a*b*c*d", " 2 ", "+2.", ".5e1", "1e"}, lines("a*b*c*d", "20", "20")},
      {{"a+b", "1e39", "-0", "0", "0"}, lines("a+b", "1.#INF", "1.#INF")},
      {{"b", "1e39", "-0", "0", "0"}, lines("b", "-0", "-0")},
      {{"a/d", "1", "2", "3", "0"}, lines("a/d", "Input error: Division by 0! ", "Input error: Division by 0! ")},
      // Invalid operations, each the same NaN on every machine.
      {{"a-a", "1e39", "1", "1", "1"}, lines("a-a", "-1.#IND", "-1.#IND")},
      {{"a*d-b", "1e39", "1", "1", "0"}, lines("a*d-b", "-1.#IND", "-1.#IND")},
      {{"a+b", "0." + std::string(400, '9'), "-0e999", "1", "0"}, lines("a+b", "-1.#IND", "-1.#IND")},
      {{"0.0e99+b-1.0e39/a", "1e39", "0", "1", "0"},
       "Interpreter 1:  Parsed input =  = Input error: identifier or '(' expected! \n"
       "Interpreter 2:  Parsed input = 0.0e99+b-1.0e39/a = -1.#IND\n"},
      // "0e999" is the NaN of an invalid operation, "-0e999" its positive twin:
      // of two NaN operands the left one, in every build.
      {{"a+b", "0e999", "-0e999", "1", "0"}, lines("a+b", "-1.#IND", "-1.#IND")},
      {{"b*a", "0e999", "-0e999", "1", "0"}, lines("b*a", "1.#QNAN", "1.#QNAN")},
      {{"-b/(a-c)", "0e999", "-0e999", "1", "0"}, lines("-b/(a-c)", "1.#QNAN", "1.#QNAN")},
      {{"(c-a)-b", "0e999", "-0e999", "1", "0"}, lines("(c-a)-b", "-1.#IND", "-1.#IND")},
      {{"a/d", "0e999", "-0e999", "1", "0"},
       lines("a/d", "Input error: Division by 0! ", "Input error: Division by 0! ")},
      {{"b*0.0e99", "0e999", "-0e999", "1", "0"},
       "Interpreter 1:  Parsed input = b* = Input error: identifier or '(' expected! \n"
       "Interpreter 2:  Parsed input = b*0.0e99 = 1.#QNAN\n"},
      {{"a/b\xe9", "1", "2", "3", "0"},
       lines("a/b", "Input error: Operator or end of input expected! ",
             "Input error: Operator or end of input expected! ")},
  };
  for (const CASE& c : cases) {
    const RESULT result = run(c.arguments);
    EXPECT_EQ(result.out, c.out) << c.arguments[0];
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(result.status, 0);
  }
}

TEST(Command, UsageListsEveryArgument) {
  const std::vector<std::vector<std::string>> calls = {
      {},
      {"a+b", "1", "2.5"},
      {"a+b", "1", "2", "3"},
      {"a", "x", "2", "3", "4", "5", "6"},
      {"a", "1", "2", "3", "4x"},
      {"", "", "", "", ""},
      {"a b", "1 2", "\xe9", "3", "4", "5", "6", "7", "8", "9", "10"},
  };
  for (const auto& arguments : calls) {
    const RESULT result = run(arguments);
    EXPECT_EQ(result.out, usage(arguments));
    EXPECT_EQ(result.status, 0);
  }
}

TEST(Command, AcceptsExactlyTheRealNumberForm) {
  const char* accepted[] = {"3",      "+3",      "-3",   "  3  ", "007", "3.",  ".5",   "-.5",  "3.25", "+.5",
                            "3.25e2", "3.25E-2", "3.e2", ".5e+2", "1e5", "12e", "12E+", "12e-", "  12e"};
  const char* refused[] = {"12e ", "3.e", "3.5e", ".5e",   "3.5e+", "",    " ",   "+",   "-",    ".",   "+.",  ".e2",
                           "e2",   "- 3", "3 4",  "3.2.1", "3e2.5", "3,5", "inf", "nan", "0x1A", "\t3", "3\t", "1,5"};
  for (const char* text : accepted) EXPECT_EQ(run({"a", "0", "0", "0", text}).out, lines("a", "0", "0")) << text;
  for (const char* text : refused) {
    const std::vector<std::string> arguments{"a", "0", "0", "0", text};
    EXPECT_EQ(run(arguments).out, usage(arguments)) << text;
  }
}

// The deepest, the most negated and the longest flat expressions one
// argument can carry, with the lines they give.
std::vector<CASE> extreme_cases() {
  const std::size_t longest = 131071;  // the most one argument can carry
  const auto [around_a, open_only, signs] = deep_inputs(longest);
  // 1, then 2 more for each "+b*c-d/a" and for the closing "+b*c-d".
  std::string flat = "a";
  while (flat.size() < longest) flat += "+b*c-d/a";
  flat.resize(longest);

  const std::string open_error = "Input error: '+', '-' or identifier or '(' expected! ";
  return {
      {{around_a, "1", "2", "3", "4"}, lines(around_a, "1", "1")},
      {{open_only, "1", "2", "3", "4"}, lines(open_only, open_error, open_error)},
      {{signs, "1", "2", "3", "4"}, lines(signs, "1", "1")},
      {{flat, "1", "2", "3", "4"}, lines(flat, "32769", "32769")},
  };
}

std::string label(const CASE& c, LIMITS limits) {
  std::string text = c.arguments[0].substr(0, 10) + "... under";
  for (const auto& [name, value] : {std::pair{"stack", limits.stack},
                                    {"address space", limits.address_space},
                                    {"data", limits.data},
                                    {"file size", limits.file_size},
                                    {"processes", limits.processes}}) {
    if (value != 0) text += std::string(" ") + name + " " + std::to_string(value);
  }
  return text;
}

TEST(Command, NestsAsDeepAsOneArgumentCanHold) {
  for (const rlim_t stack_limit : {rlim_t{0}, rlim_t{1} << 20}) {
    for (const CASE& c : extreme_cases()) {
      const RESULT result = run(c.arguments, {.stack = stack_limit});
      // Compared as a truth, not with a diff: the texts are hundreds of kilobytes.
      EXPECT_TRUE(result.out == c.out) << c.arguments[0].substr(0, 10) << "... gave " << result.out.size()
                                       << " bytes: " << result.err;
      EXPECT_EQ(result.status, 0);
    }
  }
}

// What a run under a limit may do: give the right output, or end with status
// 1, the report, and nothing on standard output but whole lines of the right
// output.
void expect_right_or_clean_failure(const RESULT& result, const CASE& c, const std::string& label) {
  // Linked dynamically, the command cannot start under the smallest limits:
  // the loader fails before any of its code runs.
  if (result.status == 127 && result.out.empty() &&
      result.err.find("error while loading shared libraries") != std::string::npos)
    return;
  if (result.status == 0) {
    EXPECT_TRUE(result.out == c.out) << label << " gave " << result.out.size() << " bytes";
    EXPECT_EQ(result.err, "") << label;
    return;
  }
  EXPECT_EQ(result.status, 1) << label;
  EXPECT_TRUE(result.err.starts_with("tarvix: ") && result.err.ends_with("\n")) << label << ": " << result.err;
  EXPECT_TRUE(result.out.empty() || result.out.back() == '\n') << label << " left half a line";
  EXPECT_TRUE(c.out.starts_with(result.out)) << label << " gave " << result.out.size() << " bytes not its own";
}

#if defined(__SANITIZE_ADDRESS__)
constexpr bool sanitized = true;
#elif defined(__has_feature)
constexpr bool sanitized = __has_feature(address_sanitizer);
#else
constexpr bool sanitized = false;
#endif
// Why no address-space limit tests the command in this build, or null.
constexpr const char* unlimitable =
    sanitized  ? "the sanitizers reserve terabytes of address space: no limit lets them start"
    : emulated ? "the limit falls on the emulator, which reserves far more address space for itself than these allow"
               : nullptr;

constexpr rlim_t KiB = rlim_t{1} << 10;
constexpr rlim_t MiB = rlim_t{1} << 20;

TEST(Command, EndsRightOrCleanlyUnderEveryLimit) {
  if (unlimitable != nullptr) {
    GTEST_SKIP() << unlimitable;
  }
  std::vector<CASE> cases = extreme_cases();
  cases.push_back({{"a", "1", "2", "3", "4"}, lines("a", "1", "1")});
  for (const CASE& c : cases) {
    std::vector<LIMITS> grid;
    for (const rlim_t stack : {MiB, 8 * MiB, RLIM_INFINITY}) {
      for (const rlim_t space : {3u, 4u, 6u, 8u, 12u, 16u, 24u, 32u, 48u, 100u, 1024u})
        grid.push_back({stack, space * MiB});
    }
    // The heap and the stack of a thread count as data, the main stack not.
    // At the smallest a dynamic build starts, but its C++ run time cannot
    // make its reserve for exceptions.
    for (const rlim_t data : {240 * KiB, 512 * KiB, MiB, 2 * MiB, 4 * MiB, 16 * MiB, 100 * MiB})
      grid.push_back({.data = data});
    for (const LIMITS limits : grid) {
      const RESULT result = run(c.arguments, limits);
      expect_right_or_clean_failure(result, c, label(c, limits));
      if (limits.address_space >= 100 * MiB || limits.data >= 100 * MiB) {
        EXPECT_EQ(result.status, 0) << label(c, limits) << ": " << result.err;
      }
    }
  }
}

TEST(Command, FailsBeforeAnyOutputWhenNoStackHoldsTheCall) {
  if (unlimitable != nullptr) {
    GTEST_SKIP() << unlimitable;
  }
  const CASE open_only = extreme_cases()[1];
  for (const LIMITS limits : {LIMITS{0, 9000 * 1024}, LIMITS{RLIM_INFINITY, 10000 * 1024}}) {
    const RESULT result = run(open_only.arguments, limits);
    EXPECT_EQ(result.status, 1) << label(open_only, limits);
    EXPECT_EQ(result.out, "") << label(open_only, limits);
    EXPECT_NE(result.err.find("resource exhausted (stack)"), std::string::npos) << result.err;
  }
  const CASE around_a = extreme_cases()[0];
  expect_right_or_clean_failure(run(around_a.arguments, {0, 8000 * 1024}), around_a, "8000 KiB");
}

TEST(Command, TakesOnlyTheStackTheNestingNeeds) {
  if (unlimitable != nullptr) {
    GTEST_SKIP() << unlimitable;
  }
  const CASE around_a = extreme_cases()[0];
  for (const rlim_t stack : {rlim_t{0}, MiB, RLIM_INFINITY}) {
    const RESULT result = run(around_a.arguments, {stack, 100 * MiB});
    EXPECT_TRUE(result.out == around_a.out) << result.err;
    EXPECT_EQ(result.status, 0);
  }
}

TEST(Command, StartsOnATinyStack) {
  const std::string nest = std::string(3000, '(') + "a" + std::string(3000, ')');
  const CASE c{{nest, "1", "2", "3", "4"}, lines(nest, "1", "1")};
  for (const rlim_t space : {rlim_t{0}, unlimitable != nullptr ? 0 : 100 * MiB}) {
    const RESULT result = run(c.arguments, {16 * 1024, space});
    EXPECT_TRUE(result.out == c.out) << result.err;
    EXPECT_EQ(result.status, 0);
  }
}

TEST(Command, TakesInTheArgumentsWithinTheFailureHandling) {
  if (unlimitable != nullptr) {
    GTEST_SKIP() << unlimitable;
  }
  std::vector<std::string> arguments{"a", "1", "2", "3", "x"};
  for (int i = 1; i <= 100000; ++i) arguments.push_back(std::to_string(i));
  const CASE c{arguments, usage(arguments)};
  for (const rlim_t space : {rlim_t{4096000}, 5 * MiB, 6 * MiB, 8 * MiB, 16 * MiB}) {
    const LIMITS limits{0, space};
    expect_right_or_clean_failure(run(c.arguments, limits), c, label(c, limits));
  }
}

// A full disk, and a pipe whose reader has gone: a report and status 1, not
// success and not a signal.
TEST(Command, ReportsOutputThatCannotBeWritten) {
  const int full = open("/dev/full", O_WRONLY);
  int pipe_ends[2];
  ASSERT_TRUE(full >= 0 && pipe(pipe_ends) == 0);
  close(pipe_ends[0]);
  for (const int output : {full, pipe_ends[1]}) {
    const RESULT result = run({"a", "1", "2", "3", "4"}, {}, output);
    EXPECT_EQ(result.status, 1);
    EXPECT_NE(result.err.find("tarvix: cannot write standard output: "), std::string::npos) << result.err;
  }
  close(full);
  close(pipe_ends[1]);
}

// A parent that made the pipe non-blocking, and reads only once the command
// has filled it: the command waits for room, as on a blocking pipe.
TEST(Command, WaitsForANonBlockingOutput) {
  std::string expression = "a";
  for (int i = 0; i < 40000; ++i) expression += "+a";
  const CASE c{{expression, "1", "2", "3", "4"}, lines(expression, "40001", "40001")};
  int pipe_ends[2];
  ASSERT_EQ(pipe(pipe_ends), 0);
  const int capacity = fcntl(pipe_ends[1], F_SETPIPE_SZ, 65536);
  ASSERT_GT(capacity, 0);
  ASSERT_LT(static_cast<std::size_t>(capacity), c.out.size());
  ASSERT_EQ(fcntl(pipe_ends[1], F_SETFL, O_NONBLOCK), 0);
  RESULT result;
  std::thread command([&] { result = run(c.arguments, {}, pipe_ends[1]); });
  // Until the pipe is full, then a while more, in which a command that took
  // the full pipe for a failure would have ended.
  int held = 0;
  for (int wait = 0; wait < 10000 && held < capacity && ioctl(pipe_ends[0], FIONREAD, &held) == 0; ++wait)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  close(pipe_ends[1]);  // the command's copy is the last writer
  const std::string out = read_all(pipe_ends[0]);
  command.join();
  close(pipe_ends[0]);
  EXPECT_EQ(held, capacity);
  EXPECT_TRUE(out == c.out) << out.size() << " bytes: " << result.err;
  EXPECT_EQ(result.err, "");
  EXPECT_EQ(result.status, 0);
}

// A file-size limit, on a file that already holds `before`: the whole lines
// that fit, then the report, not a death by signal.
TEST(Command, WritesTheWholeLinesThatAFileSizeLimitAllows) {
  const std::string first = "Interpreter 1:  Parsed input = a+b*c = 7\n";
  const std::string both = lines("a+b*c", "7", "7");
  struct FILE_CASE {
    std::string before;
    bool append;
    rlim_t limit;
    std::string written;  // what the file holds after `before`
  };
  const FILE_CASE cases[] = {
      {"", false, 20, ""},
      {"", false, first.size() + 10, first},
      {"", false, both.size() - 1, first},
      {"", false, both.size(), both},
      {"x\n", false, first.size() + 10, first},
      // Appended at the end of the file, wherever its offset stands.
      {"x\n", true, first.size() + 1, ""},
      {"x\n", true, first.size() + 2, first},
  };
  for (const FILE_CASE& file_case : cases) {
    FILE* const file = std::tmpfile();
    ASSERT_NE(file, nullptr);
    const int output = fileno(file);
    ASSERT_EQ(write(output, file_case.before.data(), file_case.before.size()),
              static_cast<ssize_t>(file_case.before.size()));
    if (file_case.append) {
      ASSERT_EQ(fcntl(output, F_SETFL, O_APPEND), 0);
      lseek(output, 0, SEEK_SET);
    }
    const LIMITS limits{.file_size = file_case.limit};
    const std::string name = label({{"a+b*c"}, ""}, limits) + (file_case.append ? ", appended" : "");
    const RESULT result = run({"a+b*c", "1", "2", "3", "4"}, limits, output);
    lseek(output, 0, SEEK_SET);
    EXPECT_EQ(read_all(output), file_case.before + file_case.written) << name;
    if (file_case.written == both) {
      EXPECT_EQ(result.status, 0) << name;
      EXPECT_EQ(result.err, "") << name;
    } else {
      EXPECT_EQ(result.status, 1) << name;
      EXPECT_EQ(result.err, "tarvix: cannot write standard output: File too large\n") << name;
    }
    std::fclose(file);
  }
}

// Only the expression's nesting decides the stack a call takes, and only a
// call that interprets takes one: not the other arguments, nor a count of
// "(" that close again one after another.
TEST(Command, TakesTheStackOfTheExpressionAlone) {
  if (unlimitable != nullptr) {
    GTEST_SKIP() << unlimitable;
  }
  const std::string open_only(131071, '(');
  std::string groups;
  for (int i = 0; i < 32767; ++i) groups += "(a)+";
  groups += "a";
  const std::vector<std::string> usage_call{"a", open_only, "2", "3", "4"};
  const CASE cases[] = {
      {{"a+b", "1", "2", "3", "4", open_only}, lines("a+b", "3", "3")},
      {usage_call, usage(usage_call)},
      {{groups, "1", "2", "3", "4"}, lines(groups, "32768", "32768")},
  };
  for (const CASE& c : cases) {
    for (const rlim_t space : {10 * MiB, 16 * MiB}) {
      const LIMITS limits{.address_space = space};
      const RESULT result = run(c.arguments, limits);
      EXPECT_TRUE(result.out == c.out) << label(c, limits) << ": " << result.err;
      EXPECT_EQ(result.status, 0) << label(c, limits);
    }
  }
}

// A call that the stack it starts on already holds asks for no more address
// space: wherever the command starts at all, the typical call runs.
TEST(Command, TypicalCallRunsWhereverTheCommandStarts) {
  if (unlimitable != nullptr) {
    GTEST_SKIP() << unlimitable;
  }
  const CASE typical{{"a+b*c", "1", "2", "3", "4"}, lines("a+b*c", "7", "7")};
  rlim_t space = 512 * 1024;
  while (space < 64 * MiB && run({}, {.address_space = space}).status != 0) space += 8 * 1024;
  ASSERT_LT(space, 64 * MiB) << "the command starts under no limit tried";
  for (const rlim_t more : {rlim_t{0}, rlim_t{8 * 1024}, rlim_t{64 * 1024}, rlim_t{256 * 1024}}) {
    const LIMITS limits{.address_space = space + more};
    const RESULT result = run(typical.arguments, limits);
    EXPECT_EQ(result.out, typical.out) << label(typical, limits) << ": " << result.err;
    EXPECT_EQ(result.status, 0) << label(typical, limits);
  }
}

// Where no thread can be made, a call that the 8 MiB main stack holds runs on
// it, in the default build as deep as one argument can nest around "a"; one
// that it does not hold fails before it prints anything.
TEST(Command, RunsOnTheMainStackWhereNoThreadCanBeMade) {
  if (sanitized || emulated) {
    GTEST_SKIP() << (sanitized ? "the sanitizers' frames are several times larger: 65535 levels outgrow 8 MiB"
                               : "the emulator makes threads of its own");
  }
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__) && defined(__OPTIMIZE__) && !defined(__PIC__)
  constexpr bool default_build = true;
#else
  constexpr bool default_build = false;
#endif
  const LIMITS limits{.stack = 8 * MiB, .processes = 1};
  const std::string nest = std::string(20000, '(') + "a" + std::string(20000, ')');
  for (const CASE& c : {CASE{{nest, "1", "2", "3", "4"}, lines(nest, "1", "1")}, extreme_cases()[0]}) {
    const RESULT result = run(c.arguments, limits);
    if (result.status == 127) {
      GTEST_SKIP() << "an unprivileged user cannot run " << TARVIX_COMMAND;
    }
    if (c.arguments[0] == nest || default_build) {
      EXPECT_TRUE(result.out == c.out) << label(c, limits) << ": " << result.err;
      EXPECT_EQ(result.status, 0) << label(c, limits);
    } else {
      expect_right_or_clean_failure(result, c, label(c, limits));
    }
  }
  const RESULT open_only = run(extreme_cases()[1].arguments, limits);
  EXPECT_EQ(open_only.status, 1);
  EXPECT_EQ(open_only.out, "");
  EXPECT_NE(open_only.err.find("resource exhausted (stack)"), std::string::npos) << open_only.err;
}

}  // namespace
