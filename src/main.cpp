/*
 * Builds the root inside start's callback, so its exceptions become exit status 1.
 */
#include "runtime/run_time.hpp"
#include "tarvix.hpp"

int main(int count, char** words) {
  return tarvix::RUN_TIME::start(count, words, [](const tarvix::ARGUMENT_ARRAY& arguments) {
    tarvix::TARVIX root;
    root.make(&arguments);
  });
}
