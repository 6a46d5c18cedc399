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
#include "model/scan_annotations.h"
#include "tools/ion_fist.h"
#include "tools/loss_annotation.h"
#include "tools/reporter_ion_search.h"

namespace {

struct Run {
  std::vector<TScan> scans;
  std::vector<TScanResult> results;
  std::vector<TlossGroup> lossGroups;
  std::vector<TUniquePrecursor> precursors;
  bool ready = false;
  std::string error;
};

// Eight TMT reporter ions, all chosen.
constexpr float kReporterMz[] = {126.127726f, 127.124761f, 127.131081f, 128.128116f,
                                 128.134436f, 129.131471f, 129.137790f, 130.134825f};

// Peaks of one scan: a share of the singly charged b and y ions of a peptide when one is
// given, or a polymer ladder, reporter ions in three scans of ten, the rest random, sorted by m/z, with an average intensity as the reader leaves it.
void FillPeaks(TScan& scan, std::mt19937& random, bool withLadder, bool polymer) {
  std::uniform_real_distribution<float> mz(100.0f, 2000.0f);
  std::exponential_distribution<float> intensity(1.0f / 5000.0f);
  std::vector<std::pair<float, float>> peaks;
  if (polymer)  // a ladder of 44 Da steps
    for (int k = 0; k < 15; ++k) peaks.push_back({400.0f + 44.0f * static_cast<float>(k), intensity(random) + 5000.0f});
  if (withLadder)
    for (size_t f = 0; f < CidFragment.mz.size() && peaks.size() < 40; ++f)
      if (CidFragment.Z[f] == 1 && random() % 3 != 0) peaks.push_back({CidFragment.mz[f], intensity(random) + 5000.0f});
  if (random() % 10 < 3)
    for (float mz : kReporterMz)
      if (random() % 2 == 0) peaks.push_back({mz, intensity(random)});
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
  // A load labels the peaks (deisotoping): the annotation arrays exist before any tool runs.
  SizePeakAnnotations(scan);
  for (size_t p = 1; p < scan.mz.size(); ++p) scan.peaktype[p] = random() % 4 == 0 ? kIsotope : kMono;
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
  MaxPrecursorCharge = MaxFragmentCharge = 3;  // as a load of these scans leaves them
  for (TlossGroup& g : LossGroups) g.Selected = true;
  for (TProtein& p : Proteins) p.IncludeProtein = true;
  ReporterIons.assign(1, TReporterIons{});
  for (float mz : kReporterMz) ReporterIons.push_back({"TMT " + std::to_string(mz), mz, true});
  const int references = static_cast<int>(BenchSize(5000, 100));
  ScanResults.assign(1, TScanResult{});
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
    // Half the scans show a peptide, a tenth of those with a phosphate on it and a tenth
    // with an adduct of 100 Da; the first unmodified ones are identified.
    const int p = 1 + static_cast<int>(random() % static_cast<unsigned>(ProteinCount));
    const auto& peptides = Proteins[static_cast<size_t>(p)].Peptides;
    const bool fromPeptide = random() % 2 == 0 && peptides.size() > 1;
    if (fromPeptide) {
      CurrentProtein = p;
      CurrentPeptide = 1 + static_cast<int>(random() % (peptides.size() - 1));
      FragmentOneCID(0, true, true);
      const unsigned kind = random() % 10;
      const float extra = kind == 0 ? 79.966331f : kind == 1 ? 100.0f : 0.0f;
      s.precursormass = peptides[static_cast<size_t>(CurrentPeptide)].mass + extra;
      if (extra == 0.0f && static_cast<int>(ScanResults.size()) <= references) {
        TScanResult& r = ScanResults.emplace_back();
        r.ScanID = k;
        r.ProteinAID = CurrentProtein;
        r.PeptideAID = CurrentPeptide;
        r.resultscore = 20;
        r.Frag_Monos = 8;
        r.ResultGroup = 2;
      }
    } else {
      s.precursormass = 600.0f + static_cast<float>(random() % 3000000) / 1000.0f;
    }
    s.precursor = (s.precursormass + static_cast<float>(s.numcharge) * HydrogenMass) / static_cast<float>(s.numcharge);
    FillPeaks(s, random, fromPeptide, !fromPeptide && random() % 50 == 0);
  }
  UniquePrecursors.assign(1, TUniquePrecursor{});
  for (int k = 1; k + 1 <= scans; k += 2) UniquePrecursors.emplace_back().Scans = {0, k, k + 1};
  run.precursors = UniquePrecursors;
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
  UniquePrecursors = run.precursors;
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

// The plain loops the indexed searches are tested against, for comparison.
void BM_AnnotateFragmentGroupsPlain(benchmark::State& state) {
  FragmentGroupSettings settings;
  for (auto _ : state) {
    state.PauseTiming();
    if (!Restore(state)) return;
    state.ResumeTiming();
    AnnotateFragmentGroupsPlain(settings);
  }
}
BENCHMARK(BM_AnnotateFragmentGroupsPlain)->Unit(benchmark::kMillisecond);

void BM_FindRepeatingPatternsPlain(benchmark::State& state) {
  const PatternSettings settings;
  for (auto _ : state) {
    state.PauseTiming();
    if (!Restore(state)) return;
    state.ResumeTiming();
    FindRepeatingPatternsPlain(settings);
  }
}
BENCHMARK(BM_FindRepeatingPatternsPlain)->Unit(benchmark::kMillisecond);

}  // namespace

namespace {

void BM_IonFist(benchmark::State& state) {
  const IonFistRow row{79.9f, 80.0f, "STY"};
  const IonFistSettings settings;
  for (auto _ : state) {
    state.PauseTiming();
    if (!Restore(state)) return;
    state.ResumeTiming();
    IonFistProbeRow(row, settings, {}, ScanVisit::Indexed);
  }
  state.counters["results"] = static_cast<double>(ResultCount);
}
BENCHMARK(BM_IonFist)->Unit(benchmark::kMillisecond);

template <ScanVisit visit>
void BM_IonFistResults(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    if (!Restore(state)) return;
    state.ResumeTiming();
    AnnotateAdductsOfResults(visit);
  }
  state.counters["results"] = static_cast<double>(ResultCount);
}
BENCHMARK(BM_IonFistResults<ScanVisit::Indexed>)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_IonFistResults<ScanVisit::Plain>)->Unit(benchmark::kMillisecond);

template <ResultLookup lookup>
void BM_SearchReporterIons(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    if (!Restore(state)) return;
    state.ResumeTiming();
    MarkReporterIonScans(0.02f, lookup);
    FlagReporterIonPrecursors();
  }
}
BENCHMARK(BM_SearchReporterIons<ResultLookup::ByScan>)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SearchReporterIons<ResultLookup::Plain>)->Unit(benchmark::kMillisecond);

}  // namespace
