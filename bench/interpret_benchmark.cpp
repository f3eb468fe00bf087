// The interpreters' pass over long flat and deeply nested expressions, and
// the stack that each level of nesting takes.
#include <benchmark/benchmark.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "interpreters/expression_interpreter_1.hpp"
#include "interpreters/expression_interpreter_2.hpp"
#include "runtime/failure.hpp"
#include "runtime/stack.hpp"

namespace {

using namespace tarvix;

// "a+b*c-d/a+a+b..." of an odd `length`, ending with a variable.
std::string flat(std::size_t length) {
  const std::string_view unit = "a+b*c-d/a+";
  std::string text;
  while (text.size() < length) text += unit;
  text.resize(length - 1);
  return text + 'a';
}

// "((...(a)...))" of an odd `length`.
std::string nested(std::size_t length) {
  const std::size_t depth = length / 2;
  return std::string(depth, '(') + 'a' + std::string(depth, ')');
}

template <class INTERPRETER>
void interpret(benchmark::State& state, std::string (*make)(std::size_t)) {
  const std::string input = make(static_cast<std::size_t>(state.range(0)));
  INTERPRETER interpreter;
  interpreter.interpret(input, 1, 2, 3, 4);
  if (*interpreter.parsed_input() != input) {
    state.SkipWithError(("not parsed whole: " + *interpreter.result_message()).c_str());
    return;
  }
  for (auto _ : state) {
    interpreter.interpret(input, 1, 2, 3, 4);
    benchmark::DoNotOptimize(interpreter.result_message());
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(input.size()));
}

// 1 KiB to 128 KiB, each one byte short so that it can end with a variable:
// 131071 bytes is the longest argument the command can be given.
void lengths(benchmark::internal::Benchmark* benchmark) {
  for (int k = 10; k <= 17; ++k) benchmark->Arg((std::int64_t{1} << k) - 1);
}

template <class INTERPRETER>
void register_interpret(const std::string& name) {
  benchmark::RegisterBenchmark((name + "/flat").c_str(), interpret<INTERPRETER>, flat)->Apply(lengths);
  benchmark::RegisterBenchmark((name + "/nested").c_str(), interpret<INTERPRETER>, nested)->Apply(lengths);
}

// Whether `depth` levels of nesting fit a stack of `size` bytes.
template <class INTERPRETER>
bool fits(std::size_t depth, std::size_t size) {
  const std::string input = std::string(depth, '(') + 'a' + std::string(depth, ')');
  try {
    STACK::run_with_reserve(size, [&] { INTERPRETER().interpret(input, 1, 2, 3, 4); });
  } catch (const FAILURE& failure) {
    if (failure.kind() == FAILURE::KIND::resource) return false;
    throw;
  }
  return true;
}

template <class INTERPRETER>
std::size_t deepest(std::size_t size) {
  std::size_t low = 1;          // fits
  std::size_t high = size / 8;  // too deep: a level takes more than a return address
  while (high - low > 1) {
    const std::size_t middle = low + (high - low) / 2;
    (fits<INTERPRETER>(middle, size) ? low : high) = middle;
  }
  return low;
}

// Two stacks of different sizes, so that what the thread and the failure's
// margin take cancels out. More than four times apart: the C library may
// hand a thread a cached stack up to four times the size asked for.
template <class INTERPRETER>
void stack_per_level(benchmark::State& state) {
  constexpr std::size_t small = std::size_t{2} << 20;
  constexpr std::size_t large = std::size_t{10} << 20;
  double bytes = 0;
  for (auto _ : state)
    bytes = static_cast<double>(large - small) /
            static_cast<double>(deepest<INTERPRETER>(large) - deepest<INTERPRETER>(small));
  state.counters["stack_bytes_per_level"] = bytes;
}

template <class INTERPRETER>
void register_stack_per_level(const std::string& name) {
  benchmark::RegisterBenchmark((name + "/stack_per_level").c_str(), stack_per_level<INTERPRETER>)
      ->Iterations(1)
      ->Unit(benchmark::kMillisecond);
}

}  // namespace

int main(int argc, char** argv) {
  // The deepest inputs nest further than a default stack holds.
  int status = 0;
  STACK::run_with_reserve(std::size_t{1} << 30, [&] {
    register_interpret<EXPRESSION_INTERPRETER_1>("interpreter_1");
    register_interpret<EXPRESSION_INTERPRETER_2>("interpreter_2");
    register_stack_per_level<EXPRESSION_INTERPRETER_1>("interpreter_1");
    register_stack_per_level<EXPRESSION_INTERPRETER_2>("interpreter_2");
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
      status = 1;
      return;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
  });
  return status;
}
