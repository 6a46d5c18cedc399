// Alignment distance of two whole protein-sized sequences, as the approximate sequence
// search computes it.
#include <benchmark/benchmark.h>

#include <random>
#include <string>

#include "model/sequence_utils.h"

namespace {

// Builds a sequence from the twenty letters below. The same seed always gives the same string, so
// every run aligns the same pair. `rng() % 20` picks each letter, and the 'A' fill is always
// overwritten.
std::string RandomSequence(size_t length, unsigned seed) {
  static const std::string letters = "ACDEFGHIKLMNPQRSTVWY";
  std::mt19937 rng(seed);
  std::string s(length, 'A');
  for (char& c : s) c = letters[rng() % letters.size()];
  return s;
}

void BM_NeedlemanWunschDistance(benchmark::State& state) {
  const size_t length = static_cast<size_t>(state.range(0));
  const std::string a = RandomSequence(length, 1);
  const std::string b = RandomSequence(length, 2);
  for (auto _ : state) benchmark::DoNotOptimize(NeedlemanWunschDistance(a, b));
  // Each call is counted as length squared items, one per cell of a full alignment grid, so
  // Arg(1000) counts 1,000,000 items per iteration.
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(length * length));
}
BENCHMARK(BM_NeedlemanWunschDistance)->Arg(100)->Arg(1000);

}  // namespace
