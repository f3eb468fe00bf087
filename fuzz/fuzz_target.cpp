// The libFuzzer entry of one target; the build names its check.
#include "checks.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  tarvix::fuzz::TARVIX_FUZZ_CHECK(data, size);
  return 0;
}
