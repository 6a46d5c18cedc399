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
#include "generated_search_space.h"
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

// Peptides of the sample's proteins with a K before their last residue.
std::vector<std::pair<int, int>> LinkablePeptides(int proteins) {
  std::vector<std::pair<int, int>> out;
  for (int p = 1; p <= proteins; ++p) {
    const auto& list = Proteins[static_cast<size_t>(p)].Peptides;
    for (size_t k = 1; k + 1 < list.size(); ++k) {
      const std::string_view s = list[k].sequence.str();
      if (s.size() >= 5 && s.size() <= 25 && s.find('K') < s.size() - 1) out.emplace_back(p, static_cast<int>(k));
    }
  }
  return out;
}

// A scan showing about 60 % of the b and y ions of the fragment list, plus noise.
TScan ScanOf(std::mt19937& random, const Tfragment& ladder, float mass, int charge) {
  std::uniform_real_distribution<float> unit(0, 1);
  std::vector<float> mz;
  for (size_t i = 0; i < ladder.mz.size(); ++i) {
    const char l = ladder.ion[i].empty() ? '\0' : ladder.ion[i][0];
    if ((l == 'b' || l == 'y') && ladder.Z[i] <= 2 && unit(random) < 0.6f) mz.push_back(ladder.mz[i] * (1 + (unit(random) - 0.5f) * 2e-5f));
  }
  while (mz.size() < 150) mz.push_back(150 + unit(random) * 1800);
  std::sort(mz.begin(), mz.end());
  TScan s;
  s.precursormass = mass * (1 + (unit(random) - 0.5f) * 1e-5f);
  s.numcharge = charge;
  s.precursor = (s.precursormass + charge * HydrogenMass) / charge;
  s.MSLevel = 2;
  s.mz.assign(1, 0);
  s.mz.insert(s.mz.end(), mz.begin(), mz.end());
  const size_t n = s.mz.size();
  s.intensity.assign(n, 0);
  s.RelativeIntensity.assign(n, 0);
  s.peaktype.assign(n, "");
  s.peakCharge.assign(n, 0);
  for (size_t j = 1; j < n; ++j) {
    s.intensity[j] = 100 + unit(random) * 900;
    s.RelativeIntensity[j] = static_cast<int>(s.intensity[j] / 10);
    s.peaktype[j] = unit(random) < 0.6f ? "mono" : "";
  }
  s.AverageIntensity = 550;
  return s;
}

void SetUpRun() {
  static bool done = false;
  if (done) return;
  done = true;
  std::mt19937 random(17);
  const int sample = static_cast<int>(BenchSize(12, 3)), proteins = static_cast<int>(BenchSize(50, 6));
  MakeRandomTrypticSpace(random, proteins, 1);
  MaxParentMass = 8000;
  Settings().level2.ms2ToleranceMz = {0.02};
  UseSettings();
  TolerancePPM = 10;
  ToleranceDa = 0.03f;
  ToleranceMS2 = 0.02f;
  MinFragments = 4;
  MinXlinkIons = 5;
  MaxFragmentCharge = 3;
  MGFFiles = {{.FragmentMode = "CID", .SResidueSet = "A"}, {}};
  Crosslinkers.assign(1, TTypecrosslinker{});
  TTypecrosslinker& dss = Crosslinkers.emplace_back();
  dss.name = "DSS";
  dss.mass = 138.068f;
  dss.TargetResA = dss.TargetResB = "K";
  dss.Selected = true;
  for (size_t p = 1; p < Proteins.size(); ++p) Proteins[p].L1accept = true;

  const std::vector<std::pair<int, int>> linkable = LinkablePeptides(sample);
  std::uniform_int_distribution<size_t> pick(0, linkable.size() - 1);
  std::uniform_int_distribution<int> charge(3, 5);
  Scans.assign(1, TScan{});
  Crosslinks.assign(1, Tcrosslink{});
  const size_t links = BenchSize(400, 20), linear = BenchSize(100, 5), noise = BenchSize(50, 3);
  for (size_t i = 0; i < links; ++i) {
    const auto [pa, a] = linkable[pick(random)];
    const auto [pb, b] = linkable[pick(random)];
    Tcrosslink& c = Crosslinks.emplace_back();
    c.ProteinA = pa, c.PeptideA = a, c.ProteinB = pb, c.PeptideB = b;
    const TPeptide& A = Proteins[static_cast<size_t>(pa)].Peptides[static_cast<size_t>(a)];
    const TPeptide& B = Proteins[static_cast<size_t>(pb)].Peptides[static_cast<size_t>(b)];
    c.RelativeResA = static_cast<int>(A.sequence.find('K')) + 1;
    c.RelativeResB = static_cast<int>(B.sequence.find('K')) + 1;
    c.Linkermass = 138.068f;
    BuildCrosslinkLaddersCID(static_cast<int>(Crosslinks.size()) - 1, 0, true);
    Scans.push_back(ScanOf(random, CidFragment, A.mass + B.mass + 138.068f, charge(random)));
  }
  for (size_t i = 0; i < linear; ++i) {
    const auto [p, k] = linkable[pick(random)];
    Tfragment ladder;
    WriteLadderForFile(ladder, MGFFiles[0], &Proteins[static_cast<size_t>(p)].Peptides[static_cast<size_t>(k)], {}, 2);
    Scans.push_back(ScanOf(random, ladder, Proteins[static_cast<size_t>(p)].Peptides[static_cast<size_t>(k)].mass, charge(random)));
  }
  for (size_t i = 0; i < noise; ++i) Scans.push_back(ScanOf(random, Tfragment{}, 1500 + 3000 * std::uniform_real_distribution<float>(0, 1)(random), charge(random)));
  Crosslinks.assign(1, Tcrosslink{});
}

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
  SetUpRun();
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
  SetUpRun();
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
