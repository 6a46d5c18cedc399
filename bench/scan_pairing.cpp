// The scan-set comparisons on 20,000 generated MS/MS scans: scan pairing at a label step
// (few pairs, so every first scan is visited), scan similarity by average fragment m/z,
// and the comparison of two files' precursor sets of 10,000 entries each.
#include <benchmark/benchmark.h>

#include <random>

#include "bench_size.h"
#include "model/globals.h"
#include "tools/form_compare.h"
#include "tools/scan_pairing.h"

namespace {

void MakeScans() {
  static bool done = false;
  if (done) return;
  done = true;
  std::mt19937 random(11);
  std::uniform_real_distribution<float> mass(600, 4000), mz(300, 1500);
  std::uniform_int_distribution<int> charge(1, 4), matched(0, 3);
  const size_t n = BenchSize(20000, 300);
  Scans.assign(1, TScan{});
  for (size_t i = 0; i < n; ++i) {
    TScan& s = Scans.emplace_back();
    s.MSLevel = 2;
    s.precursormass = mass(random);
    s.numcharge = charge(random);
    s.matched = matched(random) == 0 ? 1 : 0;
    s.AverageMZ = mz(random);
  }
}

void BM_PairScans(benchmark::State& state) {
  MakeScans();
  // No listing limit: every first scan is visited, as in a run with few pairs.
  const PairingSettings settings{4.0f, 0.05f, PairMode::AllScans, 1 << 30};
  size_t pairs = 0;
  for (auto _ : state) {
    if (state.range(0) != 0)
      pairs = FindScanPairsPlain(settings).size();
    else
      pairs = FindScanPairs(settings).size();
  }
  state.counters["pairs"] = static_cast<double>(pairs);
}
BENCHMARK(BM_PairScans)->Arg(0)->Arg(1)->ArgName("plain")->Unit(benchmark::kMillisecond);

void BM_SimilarScans(benchmark::State& state) {
  MakeScans();
  size_t pairs = 0;
  for (auto _ : state) pairs = FindSimilarScans().size();
  state.counters["pairs"] = static_cast<double>(pairs);
}
BENCHMARK(BM_SimilarScans)->Unit(benchmark::kMillisecond);

void BM_CompareSets(benchmark::State& state) {
  std::mt19937 random(3);
  std::uniform_real_distribution<float> mz(300, 1500);
  std::uniform_int_distribution<int> retention(0, 3600);
  const size_t n = BenchSize(10000, 300);
  std::vector<TFormCompare::TPset> a(n), b(n);
  for (auto* set : {&a, &b})
    for (TFormCompare::TPset& e : *set) {
      e.Precursor = mz(random);
      e.RETN = retention(random);
    }
  int common = 0;
  for (auto _ : state) {
    if (state.range(0) != 0)
      TFormCompare::MarkCommonPlain(a, b, true, 0.1f);
    else
      TFormCompare::MarkCommon(a, b, true, 0.1f);
    common = 0;
    for (const auto& e : a) common += e.common;
  }
  state.counters["common_in_A"] = common;
}
BENCHMARK(BM_CompareSets)->Arg(0)->Arg(1)->ArgName("plain")->Unit(benchmark::kMillisecond);

}  // namespace
