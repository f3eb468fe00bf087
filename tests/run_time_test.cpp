#include "runtime/run_time.hpp"

#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <exception>
#include <string>

#include "runtime/console.hpp"

using namespace tarvix;

namespace {

// Where the C++ run time gives up, as when it cannot make an exception for
// want of memory: status 1 and the report, not an abort, and standard output
// holds no part of a line.
TEST(RunTimeDeathTest, EndsTheRunWhereTheRunTimeGivesUp) {
  FILE* const output = std::tmpfile();
  ASSERT_NE(output, nullptr);
  char name[] = "tarvix";
  char* words[] = {name, nullptr};
  EXPECT_EXIT(
      {
        dup2(fileno(output), STDOUT_FILENO);
        RUN_TIME::start(1, words, [](const ARGUMENT_ARRAY&) {
          io.put_string("a line\nhalf a");
          std::terminate();
        });
      },
      testing::ExitedWithCode(1),
      "^tarvix: the run failed\nException history:\n  terminate: an exception could not be raised or handled\n$");
  std::string out(64, '\0');
  out.resize(static_cast<std::size_t>(pread(fileno(output), out.data(), out.size(), 0)));
  EXPECT_TRUE(out.empty() || out == "a line\n") << out;
  std::fclose(output);
}

}  // namespace
