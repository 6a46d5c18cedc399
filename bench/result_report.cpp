// The rebuild of the result grids after every change of the result set: 100,000 results
// of a large search listed into the result list window.
#include <benchmark/benchmark.h>

#include <random>
#include <string>

#include "bench_size.h"
#include "bench_windows.h"
#include "model/globals.h"
#include "model/settings.h"
#include "review/form_overscan.h"
#include "shell/form_main.h"

namespace {

// All windows, 20,000 scans in two files, 500 proteins of 20 peptides and the results:
// mostly peptides above the cut-off, the rest below it, modified, data-mined or ignored.
void SetUpProgram(int results) {
  static bool done = false;
  if (done) return;
  done = true;
  CreateBenchWindows("report");
  HiScore = 10;
  MinScore = 3;

  std::mt19937 random(7);
  MGFFiles.assign(3, TMGFfile{});
  MGFFiles[0].Filename = "/runs/a.mgf";
  MGFFiles[1].Filename = "/runs/b.mgf";
  Scans.assign(20001, TScan{});
  for (size_t s = 1; s < Scans.size(); ++s) {
    Scans[s].finnegan = std::to_string(s);
    Scans[s].FileID = static_cast<int>(s % 2);
    Scans[s].numcharge = 2 + static_cast<int>(s % 3);
    Scans[s].precursor = 400.0f + static_cast<float>(s % 1000);
    Scans[s].precursormass = 2 * Scans[s].precursor;
    Scans[s].Iretention = static_cast<int>(s / 10);
  }
  const std::string letters = "GASPVTCINDQKEMHFRYWL";
  Proteins.assign(501, TProtein{});
  for (size_t p = 1; p < Proteins.size(); ++p) {
    TProtein& protein = Proteins[p];
    protein.Name = "PROT" + std::to_string(p);
    for (int i = 0; i < 400; ++i) protein.Sequence += letters[random() % letters.size()];
    protein.Peptides.assign(21, TPeptide{});
    for (int k = 1; k <= 20; ++k) {
      TPeptide& pep = protein.Peptides[static_cast<size_t>(k)];
      pep.FirstRes = 1 + (k - 1) * 19;
      pep.sequence = protein.Sequence.substr(static_cast<size_t>(pep.FirstRes - 1), 12);
      pep.mass = 1300.5f;
      pep.maxcharge = 3;
      pep.SResidueSet = "A";
    }
  }
  ProteinCount = 500;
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

void BM_UpdateReport(benchmark::State& state) {
  SetUpProgram(static_cast<int>(state.range(0)));
  for (auto _ : state) FormMain->UpdateReport();
  int rows = 0;
  for (int n = 1; n <= 5; ++n) rows += ResultGrids[static_cast<size_t>(n)]->RowCount() - 2;
  state.counters["rows"] = rows;
}
BENCHMARK(BM_UpdateReport)->Arg(static_cast<int64_t>(BenchSize(100000, 2000)))->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
