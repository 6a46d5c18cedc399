// The rebuild of the result grids after every change of the result set: 100,000 results
// of a large search listed into the result list window.
#include <benchmark/benchmark.h>

#include <random>
#include <string>
#ifdef _OPENMP
#include <omp.h>
#endif

#include "bench_size.h"
#include "report_program.h"

namespace {

// The program with its windows and data, and results:
// mostly peptides above the cut-off, the rest below it, modified, data-mined or ignored.
void SetUpProgram(int results) {
  static bool done = false;
  if (done) return;
  done = true;
  StartReportBenchProgram("report");
  std::mt19937 random(7);
  ScanResults.assign(1, TScanResult{});
  for (int i = 1; i <= results; ++i) {
    TScanResult& r = ScanResults.emplace_back();
    r.ScanID = 1 + static_cast<int>(random() % 20000);
    r.ProteinAID = 1 + static_cast<int>(random() % 500);
    r.PeptideAID = 1 + static_cast<int>(random() % 20);
    const int kind = static_cast<int>(random() % 10);
    r.ResultGroup = kind < 5 ? 2 : kind < 7 ? 3 : kind < 8 ? 7 : 2;
    r.resultscore = kind < 8 ? 10.0f + static_cast<float>(random() % 400) / 10.0f
                             : 1.0f + static_cast<float>(random() % 80) / 10.0f;
    if (r.ResultGroup == 3) {
      r.ModificationDescription = "Oxidation (M)";
      r.ModificationMass = 15.9949f;
    }
    r.Frag_Total = 4 + static_cast<int>(random() % 20);
    r.SNR = 1.5f;
    r.mass_error = 0.003f;
    r.error_ppm = 2.5f;
    r.BestForScan = i % 3 == 0;
  }
  ResultCount = results;
}

// Arguments: results; threads (1: Multithreading off).
void BM_UpdateReport(benchmark::State& state) {
  SetUpProgram(static_cast<int>(state.range(0)));
  const int threads = static_cast<int>(state.range(1));
#ifdef _OPENMP
  omp_set_num_threads(threads);
#endif
  (threads > 1 ? FormMain->ON1 : FormMain->OFF1).Click();
  for (auto _ : state) FormMain->UpdateReport();
  FormMain->OFF1.Click();
  int rows = 0;
  for (int n = 1; n <= 5; ++n) rows += ResultGrids[static_cast<size_t>(n)]->RowCount() - 2;
  state.counters["rows"] = rows;
}
BENCHMARK(BM_UpdateReport)
    ->ArgNames({"results", "threads"})
    ->Args({static_cast<int64_t>(BenchSize(100000, 2000)), 1})
    ->Args({static_cast<int64_t>(BenchSize(100000, 2000)), 2})
    ->Args({static_cast<int64_t>(BenchSize(100000, 2000)), 4})
    ->Args({static_cast<int64_t>(BenchSize(100000, 2000)), 8})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

}  // namespace
