// Showing one result, as the spectrum window's tolerance track bar redoes it on every
// tick: a 1,000-peak scan of a 4+ precursor against the four ladders of a file of mode
// "other" with residue sets "AB" (CID A, CID B, ETD A, ETD B) of a 20-residue peptide.
#include <benchmark/benchmark.h>

#include <random>
#include <string>

#include "bench_size.h"
#include "bench_windows.h"
#include "model/globals.h"
#include "model/scan_annotations.h"
#include "model/settings.h"
#include "review/form_chart.h"
#include "review/form_overscan.h"
#include "shell/form_main.h"
#include "support/default_residues.h"

namespace {

int SetUpProgram(size_t peaks) {
  static int result = 0;
  if (result != 0) return result;
  CreateBenchWindows("spectrum");
  BuildDefaultResidueSets();
  MaxFragmentCharge = 3;
  MGFFiles.assign(2, TMGFfile{});
  MGFFiles[0].FragmentMode = "other";
  MGFFiles[0].SResidueSet = "AB";
  Proteins.assign(2, TProtein{});
  Proteins[1].Sequence = "MKAGSPEPTIDEKLVNQWYHFRGT";
  Proteins[1].Peptides.assign(2, TPeptide{});
  TPeptide& p = Proteins[1].Peptides[1];
  p.sequence = "AGSPEPTIDEKLVNQWYHFR";
  p.FirstRes = 3;
  p.PreThree = "";
  p.PostThree = "GT";
  p.SResidueSet = "A";
  ProteinCount = 1;
  std::mt19937 random(11);
  Scans.assign(2, TScan{});
  TScan& s = Scans[1];
  s.numcharge = 4;
  s.charge = "4";
  s.precursormass = 2300;
  s.precursor = 576;
  s.mz.assign(1, 0);
  s.intensity.assign(1, 0);
  for (size_t j = 0; j < peaks; ++j) {
    s.mz.push_back(100.0f + static_cast<float>(random() % 200000) / 100.0f);
    s.intensity.push_back(static_cast<float>(100 + random() % 10000));
  }
  SizePeakAnnotations(s);
  ScanResults.assign(2, TScanResult{});
  ScanResults[1].ScanID = 1;
  ScanResults[1].ProteinAID = 1;
  ScanResults[1].PeptideAID = 1;
  ResultCount = 1;
  result = 1;
  return result;
}

void BM_ShowResult(benchmark::State& state) {
  const int r = SetUpProgram(static_cast<size_t>(state.range(0)));
  for (auto _ : state) FormOverscan->SelectascanByID(r, 1);
  state.counters["fragments"] = FragmentCount(CidFragment);
  int drawn = 0;
  for (int i = 0; i < kChartSeriesCount; ++i) drawn += FormChart->Series(i).Count();
  state.counters["points"] = drawn;
}
BENCHMARK(BM_ShowResult)->Arg(static_cast<int64_t>(BenchSize(1000, 100)))->Unit(benchmark::kMillisecond);

}  // namespace
