// The protein pre-filters on 20,000 tryptic proteins (1 missed cleavage) and 20,000
// unique precursors, half of them at a peptide's mass: level zero (digestion included)
// on one thread and threaded, and level 1.
#include <benchmark/benchmark.h>

#include <string>

#include "bench_size.h"
#include "model/globals.h"
#include "model/search_settings.h"
#include "model/settings.h"
#include "search/level_one.h"
#include "search/level_zero.h"
#include "search/prefilter_data.h"
#include "support/default_residues.h"
#include "ui/log.h"

namespace {

SearchSettings& Settings() {
  // A function-local static, built on first use and shared by every benchmark here.
  static SearchSettings s;
  return s;
}

void SetUpSpace() {
  static bool done = false;
  if (done) return;
  done = true;
  ui::AttachLogSink([](const std::string&) {});
  ClearGlobalLists();
  BuildDefaultResidueSets();
  prefilter_data::UseTrypsin(Settings());
  static const int window = 0;
  // Setting reads are served from Settings(); the window is identified by the address of a static
  // int.
  SetSearchSettingsSource({.window = [] { return static_cast<const void*>(&window); }, .read = [] { return Settings(); }});
  TolerancePPM = 10;
  ToleranceDa = 0.5f;
  const int n = static_cast<int>(BenchSize(20000, 200));
  // The space is built with seed 42, n proteins and n precursors.
  prefilter_data::MakeSpace(Settings(), 42, n, n, 5, 0.03f);
}

void BM_LevelZero(benchmark::State& state) {
  SetUpSpace();
  const int threads = static_cast<int>(state.range(0));
  for (auto _ : state) {
    // An argument of 0 runs the plain search; any other value runs the threaded one with that many
    // threads.
    if (threads == 0)
      LevelZeroSearch(Settings());
    else
      ThreadedLevelZero(Settings(), threads);
  }
  state.counters["hits"] = static_cast<double>(LevelZeroResults.size() - 1);
}
// Real time is reported because the threaded runs do their work off the main thread.
BENCHMARK(BM_LevelZero)->Arg(0)->Arg(1)->Arg(4)->ArgName("threads")->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_LevelOne(benchmark::State& state) {
  SetUpSpace();
  // An argument of 1 selects the ppm tolerance, and 0 the Da tolerance.
  Settings().level2.ppm = state.range(0) != 0;
  Settings().level2.da = state.range(0) == 0;
  // Every protein is marked as passing level zero, so level 1 sees all of them whether or not
  // BM_LevelZero ran.
  for (TProtein& p : Proteins) p.LZPASS = true;
  for (auto _ : state) Level1Search(Settings());
  int64_t matches = 0;
  // Matches are summed over all proteins after the last pass.
  for (const TProtein& p : Proteins) matches += p.L1MassMatches;
  state.counters["matched peptides"] = static_cast<double>(matches);
}
BENCHMARK(BM_LevelOne)->Arg(1)->Arg(0)->ArgName("ppm")->Unit(benchmark::kMillisecond);

}  // namespace
