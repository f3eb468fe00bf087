// The command's output is its contract: these tests run the built binary and
// compare standard output byte for byte, with the exit status.
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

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

// Runs the command with `arguments` after its name; `stack_limit` (bytes) lowers
// the process's stack limit, and `output_path` sends standard output to a file.
RESULT run(const std::vector<std::string>& arguments, rlim_t stack_limit = 0, const char* output_path = nullptr) {
  std::vector<char*> argv{const_cast<char*>("tarvix")};
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);

  int out[2], err[2];
  if (pipe(out) != 0 || pipe(err) != 0) return {};
  const pid_t child = fork();
  if (child == 0) {
    if (stack_limit != 0) {
      const rlimit limit{stack_limit, stack_limit};
      setrlimit(RLIMIT_STACK, &limit);
    }
    const int target = output_path ? open(output_path, O_WRONLY) : out[1];
    dup2(target, STDOUT_FILENO);
    dup2(err[1], STDERR_FILENO);
    close(out[0]);
    close(err[0]);
    execv(TARVIX_COMMAND, argv.data());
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

TEST(Command, NestsAsDeepAsOneArgumentCanHold) {
  const std::size_t longest = 131071;  // the most one argument can carry
  const std::size_t half = longest / 2;
  const std::string around_a = std::string(half, '(') + "a" + std::string(half, ')');
  const std::string open_only(longest, '(');
  std::string signs;
  for (std::size_t i = 0; i < longest / 3; ++i) signs += "-(";
  signs += "a" + std::string(longest / 3, ')');

  const std::string open_error = "Input error: '+', '-' or identifier or '(' expected! ";
  const CASE cases[] = {
      {{around_a, "1", "2", "3", "4"}, lines(around_a, "1", "1")},
      {{open_only, "1", "2", "3", "4"}, lines(open_only, open_error, open_error)},
      {{signs, "1", "2", "3", "4"}, lines(signs, "1", "1")},
  };
  for (const rlim_t stack_limit : {rlim_t{0}, rlim_t{1} << 20}) {
    for (const CASE& c : cases) {
      const RESULT result = run(c.arguments, stack_limit);
      // Compared as a truth, not with a diff: the texts are hundreds of kilobytes.
      EXPECT_TRUE(result.out == c.out) << c.arguments[0].substr(0, 10) << "... gave " << result.out.size()
                                       << " bytes: " << result.err;
      EXPECT_EQ(result.status, 0);
    }
  }
}

TEST(Command, ReportsOutputThatCannotBeWritten) {
  const RESULT result = run({"a", "1", "2", "3", "4"}, 0, "/dev/full");
  EXPECT_EQ(result.status, 1);
  EXPECT_NE(result.err.find("cannot write standard output"), std::string::npos) << result.err;
}

}  // namespace
