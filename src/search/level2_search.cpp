#include "search/level2_search.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>
#include <vector>

#include "model/globals.h"
#include "model/ladder_choice.h"
#include "model/loop_pump.h"
#include "model/main_window.h"
#include "model/settings.h"
#include "search/fragment_hits.h"
#include "search/level2_index.h"
#include "search/yiff_pairs.h"
#include "ui/controls.h"

namespace {

Level2RunIndex runIndex;

const TMGFfile& FileOf(const TScan& scan) {
  static const TMGFfile none;
  if (scan.FileID < 0 || scan.FileID >= static_cast<int>(MGFFiles.size())) return none;
  return MGFFiles[static_cast<size_t>(scan.FileID)];
}

// The precursor test in the run's single precision; massError gets |mass - P|.
bool PrecursorMatches(float peptideMass, float precursorMass, const Level2Settings& settings, float& massError) {
  if (!(precursorMass > 0)) return false;
  massError = std::fabs(peptideMass - precursorMass);
  const float errorPpm = massError / precursorMass * 1000000.0f;
  return (settings.ppm && TolerancePPM >= errorPpm) || (settings.da && ToleranceDa >= massError);
}

// The result of one match on its labelled count L and unlabelled count U.
template <typename A1Test>
void RecordMatch(int scanIndex, float massError, int labelled, int unlabelled, const TPeptide& peptide,
                 const Level2Settings& settings, A1Test hasA1) {
  TScan& scan = Scans[static_cast<size_t>(scanIndex)];
  if (labelled >= MinFragments) {
    if (!settings.reportHiScoring) return;
    AddScanResult(scanIndex, massError, labelled, unlabelled, "", peptide.modmass != 0 ? 3 : 2);
    scan.matched = 1;
    ScanResults[static_cast<size_t>(ResultCount)].hasA1ion = hasA1();
    return;
  }
  AddScanResult(scanIndex, massError, labelled, unlabelled, "", 1);
  scan.matched = 2;
}

void SetCurrentProteinBar(int position, int maximum = -1) {
  if (ui::ProgressBar* bar = MainWindow().currentProtein) {
    if (maximum >= 0) bar->SetMax(maximum);
    bar->SetPosition(position);
  }
}

TProtein* SearchedProtein() {
  if (CurrentProtein < 1 || CurrentProtein >= static_cast<int>(Proteins.size())) return nullptr;
  return &Proteins[static_cast<size_t>(CurrentProtein)];
}

void StartProgress() { SetCurrentProteinBar(0, static_cast<int>(Scans.size()) - 1); }

void EndProgress() {
  SetProgressPosition(0);
  SetCurrentProteinBar(0);
}

}  // namespace

void Level2FragmentSearchPlain() {
  TProtein* protein = SearchedProtein();
  if (protein == nullptr) return;
  StartProgress();
  LoopPump pump;
  const SearchSettings& settings = pump.Settings();
  auto& peptides = protein->Peptides;
  const int peptideCount = static_cast<int>(peptides.size());
  int scanCounter = 0;
  bool aborted = false;
  for (int s = 1; s < static_cast<int>(Scans.size()) && !aborted; ++s) {
    if (!SearchableScan(Scans[static_cast<size_t>(s)])) continue;
    if (AbortSearch) break;
    CurrentScan = s;
    const float precursorMass = Scans[static_cast<size_t>(s)].precursormass;
    if (peptideCount - 1 > 10000) SetProgressPosition(s);
    for (int k = 1; k < peptideCount; ++k) {
      CurrentPeptide = k;
      TPeptide& peptide = peptides[static_cast<size_t>(k)];
      float massError = 0;
      if (!peptide.sequence.empty() && PrecursorMatches(peptide.mass, precursorMass, settings.level2, massError)) {
        ++peptide.mass_matches;
        FragmentForFile(FileOf(Scans[static_cast<size_t>(s)]));
        const int labelled = CountLabelledFragmentHits(s).A;
        const int unlabelled = CountUnlabelledFragmentHits(s).A;
        RecordMatch(s, massError, labelled, unlabelled, peptide, settings.level2, [&] { return HasA1Ion(s); });
      }
      if (pump.Step() && pump.Aborted()) {
        aborted = true;
        break;
      }
    }
    if (++scanCounter > 500) {
      scanCounter = 0;
      SetCurrentProteinBar(s);
    }
  }
  EndProgress();
}

void PrepareLevel2Run() { runIndex.Build(); }

void ReleaseLevel2Run() { runIndex = Level2RunIndex{}; }

namespace {

// One peptide-scan pair whose masses may agree; the precursor test decides.
struct Candidate {
  int32_t scan;
  int32_t peptide;
  auto operator<=>(const Candidate&) const = default;
};

// The scans whose precursor mass can pass the test against the peptide's mass, widened
// by far more than the rounding of the test, under the tolerances the settings choose.
std::pair<float, float> CandidateWindow(float mass, const Level2Settings& settings) {
  constexpr double kSlack = 1e-5;
  double low = mass, high = mass;
  if (settings.ppm && TolerancePPM >= 0) {
    const double t = static_cast<double>(TolerancePPM) * 1e-6;
    low = std::min(low, mass / (1 + t));
    high = t < 1 ? std::max(high, mass / (1 - t)) : std::numeric_limits<double>::infinity();
  }
  if (settings.da && ToleranceDa >= 0) {
    low = std::min(low, static_cast<double>(mass) - ToleranceDa);
    high = std::max(high, static_cast<double>(mass) + ToleranceDa);
  }
  low -= kSlack * std::fabs(low) + kSlack;
  high += kSlack * std::fabs(high) + kSlack;
  return {static_cast<float>(low), static_cast<float>(high)};
}

// The pairs after `from` whose masses may agree, in the plain loop's order.
void CollectCandidates(const Level2RunIndex& index, const std::vector<TPeptide>& peptides,
                       const Level2Settings& settings, Candidate from, std::vector<Candidate>& out) {
  out.clear();
  if (!settings.ppm && !settings.da) return;
  const auto& masses = index.ScanMasses();
  const auto& scans = index.ScanIndices();
  for (size_t k = 1; k < peptides.size(); ++k) {
    const TPeptide& peptide = peptides[k];
    if (peptide.sequence.empty() || std::isnan(peptide.mass)) continue;
    const auto [low, high] = CandidateWindow(peptide.mass, settings);
    auto at = std::lower_bound(masses.begin(), masses.end(), low);
    for (; at != masses.end() && *at <= high; ++at) {
      const Candidate c{scans[static_cast<size_t>(at - masses.begin())], static_cast<int32_t>(k)};
      if (from < c) out.push_back(c);
    }
  }
  std::sort(out.begin(), out.end());
}

// What the search of one protein keeps between matches: reused buffers and the last match.
struct MatchScratch {
  CompactLadder ladder;
  std::vector<uint8_t> observed, lastObserved, peakHit;
  std::vector<int32_t> yiffTimes;
  Candidate last{0, 0};
};

LadderHitCount CountAndTally(const Level2RunIndex& index, int scanIndex, PeakFilter filter, float tolerance,
                             int chargeLimit, TProtein& protein, const TPeptide& peptide, MatchScratch& m) {
  const LadderHitCount hits = CountLadderHits(m.ladder, index.PeaksOf(scanIndex, filter), tolerance, chargeLimit,
                                              m.observed, m.yiffTimes, m.peakHit);
  for (size_t i = 0; i < m.yiffTimes.size(); ++i)
    if (m.yiffTimes[i] > 0) CountObservedYiffPairOf(protein, peptide.sequence, m.ladder.Count(i), m.yiffTimes[i]);
  return hits;
}

void SearchIndexed(const Level2RunIndex& index, TProtein& protein) {
  LoopPump pump;
  const SearchSettings& settings = pump.Settings();
  auto& peptides = protein.Peptides;
  std::vector<Candidate> candidates;
  CollectCandidates(index, peptides, settings.level2, Candidate{0, 0}, candidates);
  bool windowPpm = settings.level2.ppm, windowDa = settings.level2.da;
  MatchScratch m;
  int scan = 0, peptideAt = 0;
  auto publish = [&] {
    if (scan > 0) CurrentScan = scan;
    if (peptideAt > 0) CurrentPeptide = peptideAt;
    SetCurrentProteinBar(scan);
  };
  bool aborted = false;
  for (size_t c = 0; c < candidates.size(); ++c) {
    const Candidate cand = candidates[c];
    if (cand.scan != scan) {
      if (AbortSearch) {
        aborted = true;
        break;
      }
      scan = cand.scan;
      if (pump.Step(publish) && pump.Aborted()) {
        aborted = true;
        break;
      }
    }
    TScan& scanRecord = Scans[static_cast<size_t>(scan)];
    TPeptide& peptide = peptides[static_cast<size_t>(cand.peptide)];
    peptideAt = cand.peptide;
    float massError = 0;
    if (PrecursorMatches(peptide.mass, scanRecord.precursormass, settings.level2, massError)) {
      CurrentScan = scan;
      CurrentPeptide = cand.peptide;
      ++peptide.mass_matches;
      WriteLadderForFile(m.ladder, FileOf(scanRecord), &peptide, settings.ladder, MaxFragmentCharge);
      const float tolerance = static_cast<float>(settings.level2.ms2ToleranceMz.Get());
      const int chargeLimit = FragmentChargeLimit(scanRecord, settings.level2.deconvolutedScans);
      const LadderHitCount labelled =
          CountAndTally(index, scan, PeakFilter::Labelled, tolerance, chargeLimit, protein, peptide, m);
      const LadderHitCount unlabelled =
          CountAndTally(index, scan, PeakFilter::Unlabelled, tolerance, chargeLimit, protein, peptide, m);
      LabelledHitRI = labelled.meanHitRI;
      UnlabelledHitRI = unlabelled.meanHitRI;
      HighBCIon = unlabelled.highBC;
      HighYZIon = unlabelled.highYZ;
      std::swap(m.observed, m.lastObserved);
      m.last = cand;
      RecordMatch(scan, massError, labelled.counts.A, unlabelled.counts.A, peptide, settings.level2,
                  [&] { return LadderHasA1Ion(m.ladder, scanRecord, ToleranceMS2); });
    }
    if (pump.Step(publish)) {
      if (pump.Aborted()) {
        aborted = true;
        break;
      }
      // A changed choice of ppm or Da changes which pairs can match: gather the rest anew.
      if (settings.level2.ppm != windowPpm || settings.level2.da != windowDa) {
        windowPpm = settings.level2.ppm;
        windowDa = settings.level2.da;
        CollectCandidates(index, peptides, settings.level2, cand, candidates);
        c = static_cast<size_t>(-1);
      }
    }
  }
  if (!aborted && index.LastSearchableScan() > 0) {
    CurrentScan = index.LastSearchableScan();
    if (peptides.size() > 1) CurrentPeptide = static_cast<int>(peptides.size()) - 1;
  } else {
    publish();
  }
  if (m.last.scan > 0) {
    // The windows read the last match's ladder and what its last count observed.
    const TScan& scanRecord = Scans[static_cast<size_t>(m.last.scan)];
    WriteLadderForFile(CidFragment, FileOf(scanRecord), &peptides[static_cast<size_t>(m.last.peptide)],
                       settings.ladder, MaxFragmentCharge);
    for (size_t i = 0; i < CidFragment.observed.size() && i < m.lastObserved.size(); ++i)
      CidFragment.observed[i] = m.lastObserved[i] != 0;
  }
}

}  // namespace

void Level2FragmentSearch() {
  TProtein* protein = SearchedProtein();
  if (protein == nullptr) return;
  StartProgress();
  if (runIndex.Built()) {
    SearchIndexed(runIndex, *protein);
  } else {
    Level2RunIndex index;
    index.Build();
    SearchIndexed(index, *protein);
  }
  EndProgress();
}
