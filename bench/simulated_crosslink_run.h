// A simulated DSS cross-link run on random tryptic proteins, made on the global lists:
// the search space digested and the scans built in memory. Shared by the cross-link
// search benchmark and the whole-run benchmark, which writes it to files.
#pragma once
#include <algorithm>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "bench_size.h"
#include "crosslink/crosslink_ladders.h"
#include "generated_search_space.h"
#include "model/globals.h"
#include "model/ladder_choice.h"
#include "model/settings.h"

// Peptides of the sample's proteins with a K before their last residue.
inline std::vector<std::pair<int, int>> LinkablePeptides(int proteins) {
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
inline TScan ScanOf(std::mt19937& random, const Tfragment& ladder, float mass, int charge) {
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

// Random tryptic proteins (one missed cleavage), DSS, and scans of linked pairs of
// peptides of the first `sample` proteins, of linear peptides and of noise.
struct SimulatedCrosslinkShape {
  int proteins = 0, sample = 0;
  size_t links = 0, linear = 0, noise = 0;
};

// The same proportions at any size: of every 550 scans 400 are linked pairs, 100 linear
// and 50 noise; the sample is 12 of every 50 proteins.
inline SimulatedCrosslinkShape ScaledCrosslinkShape(int proteins, size_t scans) {
  const size_t linear = scans * 100 / 550, noise = scans * 50 / 550;
  return {proteins, std::max(1, proteins * 12 / 50), scans - linear - noise, linear, noise};
}

inline void MakeSimulatedCrosslinkRun(const SimulatedCrosslinkShape& shape) {
  std::mt19937 random(17);
  const int sample = shape.sample, proteins = shape.proteins;
  MakeRandomTrypticSpace(random, proteins, 1);
  MaxParentMass = 8000;
  BenchSettings().level2.ms2ToleranceMz = {0.02};
  UseBenchSettings();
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
  const size_t links = shape.links, linear = shape.linear, noise = shape.noise;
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

// The run of 50 proteins and 550 scans: 400 linked pairs of peptides of the first 12,
// 100 linear peptides and 50 of noise.
inline void SetUpSimulatedCrosslinkRun() {
  static bool done = false;
  if (done) return;
  done = true;
  MakeSimulatedCrosslinkRun({static_cast<int>(BenchSize(50, 6)), static_cast<int>(BenchSize(12, 3)), BenchSize(400, 20),
                             BenchSize(100, 5), BenchSize(50, 3)});
}
