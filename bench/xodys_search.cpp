// The XODYS cross-link candidate search, the main cost of a default cross-link search:
// 200 tryptic proteins against 5,000 scans of charge 3 to 5 made from DSS-linked pairs,
// indexed, and the plain loops on the first proteins for comparison.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "bench_size.h"
#include "crosslink/crosslink_candidates.h"
#include "crosslink/xodys_search.h"
#include "generated_search_space.h"
#include "model/globals.h"
#include "model/residues.h"
#include "model/search_settings.h"
#include "model/settings.h"

namespace {

// Linker mass shared by the Crosslinkers entry and the scan precursors, so each made-up scan fits
// a DSS candidate of its two peptides.
constexpr float kDss = 138.068f;

// The b and y ions of a peptide at charge z, singly charged masses folded as a scan
// shows them.
void AddLadderPeaks(std::mt19937& random, const TPeptide& p, std::vector<float>& mz, std::vector<int>& z) {
  std::uniform_real_distribution<float> unit(0, 1);
  // ResMass is read 1-based here: step i adds residue i to b and residue n-i+1 to y, so for n = 4
  // the three steps pair b1..b3 with y1..y3, and y starts from the water mass.
  double b = 0, y = PeptideWaterMass;
  const size_t n = p.sequence.size();
  for (size_t i = 1; i < n; ++i) {
    b += p.ResMass[i];
    y += p.ResMass[n - i + 1];
    for (const double m : {b, y}) {
      // About 40% of the ions are kept; a kept one is charge 1 about 70% of the time, else 2, with
      // up to ±0.025 m/z of jitter, and half of them are listed with charge 0.
      if (unit(random) > 0.4f) continue;
      const int charge = unit(random) < 0.7f ? 1 : 2;
      mz.push_back(static_cast<float>((m + charge * HydrogenMass) / charge + (unit(random) - 0.5f) * 0.05f));
      z.push_back(unit(random) < 0.5f ? 0 : charge);
    }
  }
}

void SetUpRun() {
  // Runs once per process: later benchmarks reuse the same proteins, linker and scans, and the
  // fixed seed makes every process build the same ones.
  static bool done = false;
  if (done) return;
  done = true;
  std::mt19937 random(42);
  MakeRandomTrypticSpace(random, static_cast<int>(BenchSize(200, 10)), 0);
  for (size_t p = 1; p < Proteins.size(); ++p) Proteins[p].L1accept = Proteins[p].SelectedForCrosslink = true;
  ToleranceMS2 = 0.2f;
  ToleranceDa = 0.02f;

  // Entry 0 stays blank and DSS becomes entry 1, which CurrentCrosslinker names; activation must
  // follow so that CrossLinkableA is set before the linkable peptides are gathered.
  Crosslinkers.assign(1, TTypecrosslinker{});
  TTypecrosslinker& dss = Crosslinkers.emplace_back();
  dss.name = "DSS";
  dss.mass = kDss;
  dss.TargetResA = dss.TargetResB = "K";
  dss.amine = true;
  dss.Selected = true;
  CurrentCrosslinker = 1;
  ActivateCrosslinkPeptides(BenchSettings().crosslink);

  std::vector<const TPeptide*> linkable;
  for (size_t p = 1; p < Proteins.size(); ++p)
    for (const TPeptide& q : Proteins[p].Peptides)
      if (q.CrossLinkableA) linkable.push_back(&q);
  std::uniform_int_distribution<size_t> pick(0, linkable.size() - 1);
  std::uniform_real_distribution<float> unit(0, 1);
  Scans.assign(1, TScan{});
  const size_t scans = BenchSize(5000, 100);
  // Scans holds its blank entry 0, so the loop stops after `scans` made-up scans: 5,000 give 5,001
  // entries.
  while (Scans.size() <= scans) {
    const TPeptide& a = *linkable[pick(random)];
    const TPeptide& b = *linkable[pick(random)];
    std::vector<float> mz;
    std::vector<int> z;
    AddLadderPeaks(random, a, mz, z);
    AddLadderPeaks(random, b, mz, z);
    // Noise pads each scan to at least 100 peaks between 100 and 2000 m/z.
    while (mz.size() < 100) {
      mz.push_back(100 + unit(random) * 1900);
      z.push_back(0);
    }
    TScan s;
    s.precursormass = a.mass + kDss + b.mass;
    // unit stays below 1, so the charge is 3, 4 or 5.
    s.numcharge = 3 + static_cast<int>(unit(random) * 3);
    s.MSLevel = 2;
    s.AverageIntensity = 500;
    // The peak arrays are 1-based like the scan list: n counts the blank entry 0.
    const size_t n = mz.size() + 1;
    s.mz.assign(1, 0);
    s.mz.insert(s.mz.end(), mz.begin(), mz.end());
    s.peakCharge.assign(1, 0);
    s.peakCharge.insert(s.peakCharge.end(), z.begin(), z.end());
    s.intensity.assign(n, 0);
    s.peaktype.assign(n, "");
    for (size_t j = 1; j < n; ++j) {
      s.intensity[j] = unit(random) * 1000;
      if (unit(random) < 0.1f) s.peaktype[j] = "isotope";
    }
    Scans.push_back(std::move(s));
  }
}

int LinkablePeptides() {
  int n = 0;
  // A peptide counts once if any of its A, B or N flags is set, by adding the bools.
  for (size_t p = 1; p < Proteins.size(); ++p)
    for (const TPeptide& q : Proteins[p].Peptides) n += q.CrossLinkableA || q.CrossLinkableB || q.CrosslinkableN;
  return n;
}

// Activation, scans, intra- and inter-protein searches of one linker. Argument: threads.
void BM_XodysCandidates200ProteinsBy5000Scans(benchmark::State& state) {
  SetUpRun();
  const int threads = static_cast<int>(state.range(0));
  for (auto _ : state) {
    // Each pass starts from the blank candidate list and repeats activation, so the timing covers
    // it too.
    Crosslinks.assign(1, Tcrosslink{});
    ActivateCrosslinkPeptides(BenchSettings().crosslink);
    PrepareXodysSearch();
    XodysIntraProteinSearch(threads);
    XodysInterProteinSearch(threads);
  }
  state.counters["linkable"] = LinkablePeptides();
  state.counters["candidates"] = static_cast<double>(Crosslinks.size() - 1);
}
// One timed pass each, with 1 and with 4 threads.
BENCHMARK(BM_XodysCandidates200ProteinsBy5000Scans)->Arg(1)->Arg(4)->Unit(benchmark::kMillisecond)->Iterations(1);

// Both searches limited to the first proteins, indexed and plain.
void XodysFirstProteins(benchmark::State& state, void (*intra)(), void (*inter)()) {
  SetUpRun();
  const size_t first = BenchSize(5, 2);
  // Only proteins 1..first take part; activation is not redone, so the flags from SetUpRun or an
  // earlier pass stay.
  for (size_t p = 1; p < Proteins.size(); ++p) Proteins[p].SelectedForCrosslink = p <= first;
  for (auto _ : state) {
    Crosslinks.assign(1, Tcrosslink{});
    PrepareXodysSearch();
    intra();
    inter();
  }
  // Restores the selection SetUpRun made, for any benchmark that runs after.
  for (size_t p = 1; p < Proteins.size(); ++p) Proteins[p].SelectedForCrosslink = true;
  state.counters["candidates"] = static_cast<double>(Crosslinks.size() - 1);
}
void BM_XodysFiveProteinsIndexed(benchmark::State& state) {
  XodysFirstProteins(state, XodysIntraProteinSearch, XodysInterProteinSearch);
}
void BM_XodysFiveProteinsPlain(benchmark::State& state) {
  // The plain loops on the same proteins: its candidate count can be set against the indexed
  // one's.
  XodysFirstProteins(state, XodysIntraProteinSearchPlain, XodysInterProteinSearchPlain);
}
BENCHMARK(BM_XodysFiveProteinsIndexed)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_XodysFiveProteinsPlain)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
