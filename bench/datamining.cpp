// The data-mining tools on one core over a generated run: 5,000 random tryptic proteins
// and 20,000 scans of 150 peaks over 60 minutes (a short pass on small data in the tests).
// A tool changes the scans it labels, so every repetition starts from a fresh copy.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "bench_size.h"
#include "bench_windows.h"
#include "generated_search_space.h"
#include "input/definition_file.h"
#include "input/fragment_groups.h"
#include "model/globals.h"
#include "model/ladder_cid.h"
#include "tools/loss_annotation.h"

namespace {

struct Run {
  std::vector<TScan> scans;
  std::vector<TScanResult> results;
  std::vector<TlossGroup> lossGroups;
  bool ready = false;
  std::string error;
};

// Peaks of one scan: a share of the singly charged b and y ions of a peptide when one is
// given, the rest random, sorted by m/z, with an average intensity as the reader leaves it.
void FillPeaks(TScan& scan, std::mt19937& random, bool withLadder) {
  std::uniform_real_distribution<float> mz(100.0f, 2000.0f);
  std::exponential_distribution<float> intensity(1.0f / 5000.0f);
  std::vector<std::pair<float, float>> peaks;
  if (withLadder)
    for (size_t f = 0; f < CidFragment.mz.size() && peaks.size() < 40; ++f)
      if (CidFragment.Z[f] == 1 && random() % 3 != 0) peaks.push_back({CidFragment.mz[f], intensity(random) + 5000.0f});
  while (peaks.size() < 150) peaks.push_back({mz(random), intensity(random)});
  std::sort(peaks.begin(), peaks.end());
  scan.mz.assign(1, 0);
  scan.intensity.assign(1, 0);
  double sum = 0;
  for (const auto& [m, i] : peaks) {
    scan.mz.push_back(m);
    scan.intensity.push_back(i);
    sum += i;
  }
  scan.AverageIntensity = static_cast<float>(sum / static_cast<double>(peaks.size()));
}

Run& TheRun() {
  static Run run;
  if (run.ready || !run.error.empty()) return run;
  const std::filesystem::path data = std::filesystem::current_path() / "data";
  auto fragments = ReadDefinitionFile(data.string(), "fragments.txt");
  CreateBenchWindows("datamining");
  if (!fragments) {
    run.error = "run from the checkout: data/fragments.txt is read from there";
    return run;
  }
  std::mt19937 random(43);
  MakeRandomTrypticSpace(random, static_cast<int>(BenchSize(5000, 100)), 1);
  ReadFragmentGroupFile(*fragments);
  for (TlossGroup& g : LossGroups) g.Selected = true;
  const int scans = static_cast<int>(BenchSize(20000, 400));
  Scans.assign(1, TScan{});
  MGFFiles.assign(2, TMGFfile{});
  MGFFiles[0].FragmentMode = "CID";
  MGFFiles[0].SResidueSet = "A";
  for (int k = 1; k <= scans; ++k) {
    TScan& s = Scans.emplace_back();
    s.MSLevel = 2;
    s.numcharge = 2 + static_cast<int>(random() % 2);
    s.Iretention = static_cast<int>(random() % 3600);
    // Half the scans show a peptide, a tenth of those with a phosphate on it.
    const int p = 1 + static_cast<int>(random() % static_cast<unsigned>(ProteinCount));
    const auto& peptides = Proteins[static_cast<size_t>(p)].Peptides;
    const bool fromPeptide = random() % 2 == 0 && peptides.size() > 1;
    if (fromPeptide) {
      CurrentProtein = p;
      CurrentPeptide = 1 + static_cast<int>(random() % (peptides.size() - 1));
      FragmentOneCID(0, true, true);
      s.precursormass = peptides[static_cast<size_t>(CurrentPeptide)].mass + (random() % 10 == 0 ? 79.966331f : 0.0f);
    } else {
      s.precursormass = 600.0f + static_cast<float>(random() % 3000000) / 1000.0f;
    }
    s.precursor = (s.precursormass + static_cast<float>(s.numcharge) * HydrogenMass) / static_cast<float>(s.numcharge);
    FillPeaks(s, random, fromPeptide);
  }
  run.scans = Scans;
  run.results = ScanResults;
  run.lossGroups = LossGroups;
  run.ready = true;
  return run;
}

// Puts the generated scans and results back as they were made.
bool Restore(benchmark::State& state) {
  Run& run = TheRun();
  if (!run.error.empty()) {
    state.SkipWithError(run.error.c_str());
    return false;
  }
  Scans = run.scans;
  ScanResults = run.results;
  ResultCount = static_cast<int32_t>(ScanResults.size()) - 1;
  LossGroups = run.lossGroups;
  return true;
}

void BM_AnnotateFragmentGroups(benchmark::State& state) {
  FragmentGroupSettings settings;
  settings.minFragments = 10;
  for (auto _ : state) {
    state.PauseTiming();
    if (!Restore(state)) return;
    state.ResumeTiming();
    AnnotateFragmentGroupsIndexed(settings);
  }
  state.counters["results"] = static_cast<double>(ResultCount);
}
BENCHMARK(BM_AnnotateFragmentGroups)->Unit(benchmark::kMillisecond);

void BM_FindRepeatingPatterns(benchmark::State& state) {
  const PatternSettings settings;
  for (auto _ : state) {
    state.PauseTiming();
    if (!Restore(state)) return;
    state.ResumeTiming();
    FindRepeatingPatternsIndexed(settings);
  }
  state.counters["results"] = static_cast<double>(ResultCount);
}
BENCHMARK(BM_FindRepeatingPatterns)->Unit(benchmark::kMillisecond);

}  // namespace
