// The deep search, the main road of every search: 5,000 tryptic proteins (2 missed
// cleavages) against 20,000 scans of 200 peaks at 10 ppm, and the fragment hit count of
// one match alone (a 30-residue ladder on a 300-peak scan), indexed and plain.
#include <benchmark/benchmark.h>

#include <omp.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "bench_size.h"
#include "generated_search_space.h"
#include "trypsin_only.h"
#include "model/digest.h"
#include "model/globals.h"
#include "model/ladder_choice.h"
#include "model/residues.h"
#include "model/search_settings.h"
#include "model/settings.h"
#include "search/fragment_hits.h"
#include "search/level2_index.h"
#include "search/level2_search.h"
#include "support/default_residues.h"
#include "support/random_protein.h"
#include "ui/log.h"

namespace {

SearchSettings& Settings() { return BenchSettings(); }
void UseSettings() { UseBenchSettings(); }

// A scan of `peaks` peaks, a fifth of them from the peptide's b and y ions, the rest noise;
// labelled, unlabelled and isotope peaks mixed as deisotoping leaves them.
TScan MakeScan(std::mt19937& random, const TPeptide& peptide, int peaks) {
  Tfragment ladder;
  TMGFfile cid{.FragmentMode = "CID", .SResidueSet = "A"};
  WriteLadderForFile(ladder, cid, &peptide, {}, 1);
  std::uniform_real_distribution<float> unit(0, 1);
  std::vector<float> mz;
  for (size_t i = 0; i < ladder.mz.size() && static_cast<int>(mz.size()) < peaks / 5; ++i)
    if ((ladder.ion[i] == "b" || ladder.ion[i] == "y") && unit(random) < 0.7f) mz.push_back(ladder.mz[i] + (unit(random) - 0.5f) * 0.1f);
  while (static_cast<int>(mz.size()) < peaks) mz.push_back(100 + unit(random) * 1900);
  std::sort(mz.begin(), mz.end());
  TScan s;
  const float ppm = (unit(random) - 0.5f) * 10;
  s.precursormass = peptide.mass * (1 + ppm * 1e-6f);
  s.numcharge = 2 + static_cast<int>(unit(random) * 2);
  s.MSLevel = 2;
  s.mz.assign(1, 0);
  s.mz.insert(s.mz.end(), mz.begin(), mz.end());
  const size_t n = s.mz.size();
  s.intensity.assign(n, 0);
  s.RelativeIntensity.assign(n, 0);
  s.peaktype.assign(n, "");
  for (size_t j = 1; j < n; ++j) {
    s.intensity[j] = unit(random) * 1000;
    s.RelativeIntensity[j] = static_cast<int>(s.intensity[j] / 10);
    const float kind = unit(random);
    s.peaktype[j] = kind < 0.6f ? "mono" : kind < 0.9f ? "" : "isotope";
  }
  s.AverageIntensity = 500;
  return s;
}

void SetUpRun() {
  static bool done = false;
  if (done) return;
  done = true;
  std::mt19937 random(42);
  const int proteins = static_cast<int>(BenchSize(5000, 50));
  MakeRandomTrypticSpace(random, proteins, 2);
  Settings().level2.ms2ToleranceMz = {0.2};
  UseSettings();
  TolerancePPM = 10;
  ToleranceMS2 = 0.2f;
  MinFragments = 4;
  MaxFragmentCharge = 2;
  MGFFiles = {{.FragmentMode = "CID", .SResidueSet = "A"}, {}};

  Scans.assign(1, TScan{});
  std::uniform_int_distribution<size_t> protein(1, static_cast<size_t>(proteins));
  const size_t scans = BenchSize(20000, 200);
  while (Scans.size() <= scans) {
    const auto& peptides = Proteins[protein(random)].Peptides;
    if (peptides.size() < 3) continue;
    const TPeptide& peptide = peptides[std::uniform_int_distribution<size_t>(1, peptides.size() - 2)(random)];
    Scans.push_back(MakeScan(random, peptide, 200));
  }
}

// Argument: the threads of the Multithreading option (1: the option off). The proteins are
// handed to the search as the search step hands them: all of them, ahead, so that the
// workers work them out while this thread applies each in turn.
void BM_DeepSearch5000ProteinsBy20000Scans(benchmark::State& state) {
  SetUpRun();
  const int threads = static_cast<int>(state.range(0));
  Settings().level2.multithreading = threads > 1;
  UseSettings();
  omp_set_num_threads(threads);
  int64_t peptides = 0;
  for (size_t p = 1; p < Proteins.size(); ++p) peptides += static_cast<int64_t>(Proteins[p].Peptides.size()) - 2;
  for (auto _ : state) {
    ScanResults.resize(1);
    ResultCount = 0;
    PrepareLevel2Run();
    std::vector<int> all;
    for (int p = 1; p <= ProteinCount; ++p) all.push_back(p);
    StartLevel2Ahead(all);
    for (int p = 1; p <= ProteinCount; ++p) {
      CurrentProtein = p;
      Level2FragmentSearch();
    }
    ReleaseLevel2Run();
  }
  state.counters["peptides"] = static_cast<double>(peptides);
  state.counters["results"] = ResultCount;
  Settings().level2.multithreading = false;
  UseSettings();
}
BENCHMARK(BM_DeepSearch5000ProteinsBy20000Scans)->Arg(1)->Arg(4)->Arg(8)->Unit(benchmark::kMillisecond)->Iterations(1);

// The first 20 proteins by both loops: what the index saves over the plain loop.
void DeepSearch20Proteins(benchmark::State& state, void (*search)()) {
  SetUpRun();
  omp_set_num_threads(1);
  for (auto _ : state) {
    ScanResults.resize(1);
    ResultCount = 0;
    PrepareLevel2Run();
    for (int p = 1; p <= std::min(20, ProteinCount); ++p) {
      CurrentProtein = p;
      search();
    }
    ReleaseLevel2Run();
  }
  state.counters["results"] = ResultCount;
}
void BM_DeepSearch20ProteinsIndexed(benchmark::State& state) { DeepSearch20Proteins(state, Level2FragmentSearch); }
void BM_DeepSearch20ProteinsPlain(benchmark::State& state) { DeepSearch20Proteins(state, Level2FragmentSearchPlain); }
BENCHMARK(BM_DeepSearch20ProteinsIndexed)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_DeepSearch20ProteinsPlain)->Unit(benchmark::kMillisecond)->Iterations(1);

// The tables of a run alone: what PrepareLevel2Run costs before the first protein.
// Argument: the threads of the Multithreading option (1: the option off).
void BM_PrepareLevel2Run20000Scans(benchmark::State& state) {
  SetUpRun();
  const int threads = static_cast<int>(state.range(0));
  Settings().level2.multithreading = threads > 1;
  UseSettings();
  omp_set_num_threads(threads);
  for (auto _ : state) PrepareLevel2Run();
  ReleaseLevel2Run();
  Settings().level2.multithreading = false;
  UseSettings();
}
BENCHMARK(BM_PrepareLevel2Run20000Scans)->Arg(1)->Arg(4)->Arg(8)->Unit(benchmark::kMillisecond);

// One match's count: a 30-residue peptide's CID ladder at charge 2 on a 300-peak scan.
struct OneMatch {
  TPeptide peptide;
  Level2RunIndex index;
  CompactLadder ladder;
};
OneMatch& MakeOneMatch() {
  static OneMatch m = [] {
    SetUpRun();
    OneMatch o;
    std::mt19937 random(7);
    o.peptide.sequence = RandomProtein(random).substr(0, 30);
    while (o.peptide.sequence.size() < 30) o.peptide.sequence = o.peptide.sequence + 'G';
    o.peptide.ResMass.assign(31, 0);
    double mass = PeptideWaterMass;
    for (size_t i = 0; i < 30; ++i) {
      o.peptide.ResMass.Set(i + 1, ResidueMass(static_cast<char16_t>(o.peptide.sequence[i]), 0));
      mass += o.peptide.ResMass[i + 1];
    }
    o.peptide.mass = static_cast<float>(mass);
    return o;
  }();
  return m;
}

void BM_CountLadderHits30ResiduesOn300Peaks(benchmark::State& state) {
  OneMatch& m = MakeOneMatch();
  const std::vector<TScan> saved = Scans;
  std::mt19937 random(9);
  Scans.assign(1, TScan{});
  Scans.push_back(MakeScan(random, m.peptide, 300));
  Scans[1].numcharge = 3;
  m.index.Build();
  WriteLadderForFile(m.ladder, MGFFiles[0], &m.peptide, {}, 2);
  LadderOrder order;
  order.Build(m.ladder);
  std::vector<uint8_t> observed, peakHit;
  std::vector<int32_t> yiff;
  const auto peaks = m.index.PeaksOf(1, PeakFilter::Unlabelled);
  for (auto _ : state) {
    benchmark::DoNotOptimize(CountLadderHits(m.ladder, order, m.index.PeaksOf(1, PeakFilter::Labelled), 0.2f, 2, observed, yiff, peakHit));
    benchmark::DoNotOptimize(CountLadderHits(m.ladder, order, peaks, 0.2f, 2, observed, yiff, peakHit));
  }
  state.SetItemsProcessed(2 * state.iterations());
  state.counters["ions"] = static_cast<double>(m.ladder.size());
  Scans = saved;
}
BENCHMARK(BM_CountLadderHits30ResiduesOn300Peaks)->Unit(benchmark::kMicrosecond);

// The same two counts by the plain counters on CidFragment, for comparison.
void BM_PlainFragmentHitCounts30ResiduesOn300Peaks(benchmark::State& state) {
  OneMatch& m = MakeOneMatch();
  const std::vector<TScan> saved = Scans;
  std::mt19937 random(9);
  Scans.assign(1, TScan{});
  Scans.push_back(MakeScan(random, m.peptide, 300));
  Scans[1].numcharge = 3;
  WriteLadderForFile(CidFragment, MGFFiles[0], &m.peptide, {}, 2);
  CurrentProtein = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(CountLabelledFragmentHits(1));
    benchmark::DoNotOptimize(CountUnlabelledFragmentHits(1));
  }
  state.SetItemsProcessed(2 * state.iterations());
  Scans = saved;
}
BENCHMARK(BM_PlainFragmentHitCounts30ResiduesOn300Peaks)->Unit(benchmark::kMicrosecond);

}  // namespace
