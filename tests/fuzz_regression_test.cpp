// Every input that ever broke a fuzz target, and its seeds, through the same
// checks, without libFuzzer: a check that fails aborts with its reason.
#include "checks.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

struct TARGET {
  const char* name;
  void (*check)(const std::uint8_t*, std::size_t);
};

const TARGET targets[] = {
    {"command_fuzz", tarvix::fuzz::check_command},
    {"interpreter_fuzz", tarvix::fuzz::check_interpreters},
    {"real_number_fuzz", tarvix::fuzz::check_real_number},
};

TEST(FuzzRegressions, EveryKeptInputPassesItsCheck) {
  for (const TARGET& target : targets) {
    int replayed = 0;
    for (const char* folder : {"regressions", "corpus"}) {
      for (const fs::directory_entry& entry :
           fs::directory_iterator(fs::path(TARVIX_FUZZ_DIR) / folder / target.name)) {
        std::ifstream file(entry.path(), std::ios::binary);
        const std::vector<char> bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
        tarvix::fuzz::current_case = entry.path().string();
        target.check(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
        ++replayed;
      }
    }
    EXPECT_GT(replayed, 0) << target.name;
  }
  tarvix::fuzz::current_case.clear();
}

}  // namespace
