// A whole cross-link search (candidates, evaluation, scoring and the unique cross-links)
// on 50 tryptic proteins against 550 generated scans: 400 of DSS-linked peptide pairs of
// 12 of the proteins, 100 of linear peptides and 50 of noise, charge 3 to 5, precursors
// within 10 ppm, fragments within 0.02 m/z. The evaluation alone, indexed and plain.
#include <benchmark/benchmark.h>

#include <omp.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "bench_size.h"
#include "simulated_crosslink_run.h"
#include "crosslink/crosslink_evaluation.h"
#include "crosslink/crosslink_ladders.h"
#include "crosslink/crosslink_postprocess.h"
#include "crosslink/crosslink_search.h"
#include "model/globals.h"
#include "model/ladder_choice.h"
#include "model/search_settings.h"
#include "model/settings.h"
#include "search/result_scoring.h"

namespace {

SearchSettings& Settings() { return BenchSettings(); }
void UseSettings() { UseBenchSettings(); }

// What the result list holds: its records, their texts (a text of two characters or more
// is a block of its own: a count and a string, counted per result that holds it) and their
// side records. The room reserved past its last record is address space never written,
// counted apart.
double ResultListMiB() {
  size_t bytes = ScanResults.size() * sizeof(TScanResult);
  for (const TScanResult& r : ScanResults) {
    for (const SharedText* text : {&r.note, &r.ModificationDescription}) {
      if (text->size() < 2) continue;
      bytes += sizeof(std::string) + 16;
      if (text->size() > std::string().capacity()) bytes += text->size() + 1;
    }
    if (r.PrecursorIon.Allocated()) bytes += sizeof(TprecursorIons);
    if (r.Extra.Allocated()) bytes += sizeof(TScanResultExtra);
  }
  return static_cast<double>(bytes) / (1 << 20);
}

void ResetResults() {
  ScanResults.resize(1);
  ResultCount = 0;
  for (TScan& s : Scans) s.matched = 0, s.Scanresults = 0;
}

// Argument: the threads of the Multithreading option (1: the option off).
void BM_CrosslinkSearch50ProteinsBy550Scans(benchmark::State& state) {
  SetUpSimulatedCrosslinkRun();
  const int threads = static_cast<int>(state.range(0));
  // What the menu's ON and OFF set: the option the settings read, and the flag the
  // scoring steps read.
  Settings().level2.multithreading = Multithreading = threads > 1;
  UseSettings();
  omp_set_num_threads(threads);
  for (auto _ : state) {
    ResetResults();
    RunCrosslinkSearch();
    ScoreCrosslinkResults();
    BuildUniqueCrosslinks();
    CheckCrosslinksAllLinkers();
    AssignBestCrosslinkResults();
  }
  state.counters["candidates"] = static_cast<double>(Crosslinks.size() - 1);
  state.counters["results"] = ResultCount;
  state.counters["unique"] = static_cast<double>(UniqueCrosslinks.size() - 1);
  state.counters["result_MiB"] = ResultListMiB();
  state.counters["result_room_MiB"] = static_cast<double>(ScanResults.capacity() * sizeof(TScanResult)) / (1 << 20);
  Settings().level2.multithreading = Multithreading = false;
  UseSettings();
}
// A search takes about a second, and one run on a shared machine can take twice another:
// the median of several runs, which the first one's cold memory does not move either.
BENCHMARK(BM_CrosslinkSearch50ProteinsBy550Scans)
    ->Arg(1)
    ->Arg(4)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(BenchSmokePass() ? 1 : 7)
    ->DisplayAggregatesOnly();

// The evaluation of the candidates a search found, by both loops.
void Evaluate(benchmark::State& state, void (*evaluate)(int), int threads) {
  SetUpSimulatedCrosslinkRun();
  omp_set_num_threads(threads);
  if (Crosslinks.size() < 2) RunCrosslinkSearch();
  for (auto _ : state) {
    ResetResults();
    evaluate(threads);
  }
  state.counters["candidates"] = static_cast<double>(Crosslinks.size() - 1);
  state.counters["results"] = ResultCount;
}
// Argument: threads.
void BM_EvaluateCandidatesIndexed(benchmark::State& state) {
  Evaluate(state, [](int threads) { EvaluateCrosslinkCandidates(threads); }, static_cast<int>(state.range(0)));
}
void BM_EvaluateCandidatesPlain(benchmark::State& state) {
  Evaluate(state, [](int) { EvaluateCrosslinkCandidatesPlain(); }, 1);
}
BENCHMARK(BM_EvaluateCandidatesIndexed)->Arg(1)->Arg(4)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_EvaluateCandidatesPlain)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
