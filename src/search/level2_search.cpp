#include "search/level2_search.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>
#include <vector>

#include "model/globals.h"
#include "model/search_threads.h"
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

// What one candidate pair gives, worked out apart from the lists it changes: the counts
// of a match, its pair observations and its a1 answer where its result needs one.
struct Outcome {
  bool matched = false;
  float massError = 0;
  LadderHitCount labelled, unlabelled;
  bool hasA1 = false;
  std::vector<std::pair<int32_t, int32_t>> yiff;  // (y ion number, observations), in count order
};

// Buffers one thread reuses from match to match.
struct MatchScratch {
  CompactLadder ladder;
  std::vector<uint8_t> observed, peakHit;
  std::vector<int32_t> yiffTimes;
};

void TallyYiff(const CompactLadder& ladder, const std::vector<int32_t>& times, Outcome& out) {
  for (size_t i = 0; i < times.size(); ++i)
    if (times[i] > 0) out.yiff.emplace_back(ladder.Count(i), times[i]);
}

// Reads the records and the settings only, so candidates may be worked out on any thread.
void WorkOut(const Level2RunIndex& index, const SearchSettings& settings, const TPeptide& peptide, int scanIndex,
             MatchScratch& m, Outcome& out) {
  out.matched = out.hasA1 = false;
  out.massError = 0;
  out.labelled = out.unlabelled = LadderHitCount{};
  out.yiff.clear();
  const TScan& scan = Scans[static_cast<size_t>(scanIndex)];
  out.matched = PrecursorMatches(peptide.mass, scan.precursormass, settings.level2, out.massError);
  if (!out.matched) return;
  WriteLadderForFile(m.ladder, FileOf(scan), &peptide, settings.ladder, MaxFragmentCharge, true);
  const float tolerance = static_cast<float>(settings.level2.ms2ToleranceMz.Get());
  const int chargeLimit = FragmentChargeLimit(scan, settings.level2.deconvolutedScans);
  for (PeakFilter filter : {PeakFilter::Labelled, PeakFilter::Unlabelled}) {
    LadderHitCount& hits = filter == PeakFilter::Labelled ? out.labelled : out.unlabelled;
    hits = CountLadderHits(m.ladder, index.PeaksOf(scanIndex, filter), tolerance, chargeLimit, m.observed, m.yiffTimes,
                           m.peakHit);
    TallyYiff(m.ladder, m.yiffTimes, out);
  }
  if (out.labelled.counts.A >= MinFragments && settings.level2.reportHiScoring)
    out.hasA1 = LadderHasA1Ion(m.ladder, scan, ToleranceMS2);
}

// Candidates are worked out a block at a time (on all cores when asked) and applied in
// order; windows get their messages between applies.
constexpr size_t kBlock = 512;
// A smaller block is worked out in this thread: waking the other cores costs more than its
// work, and far more on a machine that other programs keep busy.
constexpr size_t kParallelBlock = 256;

void SearchIndexed(const Level2RunIndex& index, TProtein& protein) {
  LoopPump pump;
  const SearchSettings& settings = pump.Settings();
  auto& peptides = protein.Peptides;
  std::vector<Candidate> candidates;
  CollectCandidates(index, peptides, settings.level2, Candidate{0, 0}, candidates);
  bool windowPpm = settings.level2.ppm, windowDa = settings.level2.da;
  std::vector<Outcome> outcomes;
  MatchScratch mine;
  std::vector<MatchScratch> scratch;  // one per thread
  Candidate last{0, 0};
  // What the last match's ladder and count were made with.
  LadderSettings lastLadder;
  float lastTolerance = 0;
  int lastChargeLimit = 0;
  int scan = 0, peptideAt = 0;
  auto publish = [&] {
    if (scan > 0) CurrentScan = scan;
    if (peptideAt > 0) CurrentPeptide = peptideAt;
    SetCurrentProteinBar(scan);
  };
  bool aborted = false;
  size_t blockEnd = 0;
  bool fresh = false;  // the block's outcomes were worked out under the settings in force
  for (size_t c = 0; c < candidates.size(); ++c) {
    if (c == blockEnd) {
      blockEnd = std::min(candidates.size(), c + kBlock);
      outcomes.resize(blockEnd - c);
      const SearchSettings& now = settings;
      const size_t first = c;
      auto workOut = [&](size_t k, MatchScratch& m) {
        WorkOut(index, now, peptides[static_cast<size_t>(candidates[k].peptide)], candidates[k].scan, m,
                outcomes[k - first]);
      };
      // A tolerance text that is no number raises its error here, in this thread.
      const bool spread = now.level2.multithreading && blockEnd - first >= kParallelBlock;
      const int threads = spread && now.level2.ms2ToleranceMz.Ok() ? MaxSearchThreads() : 1;
      if (threads > 1) {
        if (static_cast<int>(scratch.size()) < threads) scratch.resize(static_cast<size_t>(threads));
#pragma omp parallel for num_threads(threads) schedule(dynamic, 8)
        for (size_t k = first; k < blockEnd; ++k) workOut(k, scratch[static_cast<size_t>(ThreadNumber())]);
      } else {
        for (size_t k = first; k < blockEnd; ++k) workOut(k, mine);
      }
      fresh = true;
    }
    const Candidate cand = candidates[c];
    if (cand.scan != scan) {
      if (AbortSearch) {
        aborted = true;
        break;
      }
      scan = cand.scan;
    }
    peptideAt = cand.peptide;
    Outcome& out = outcomes[c - (blockEnd - outcomes.size())];
    TPeptide& peptide = peptides[static_cast<size_t>(cand.peptide)];
    if (!fresh) WorkOut(index, settings, peptide, scan, mine, out);
    if (out.matched) {
      CurrentScan = scan;
      CurrentPeptide = cand.peptide;
      ++peptide.mass_matches;
      for (const auto& [count, times] : out.yiff) CountObservedYiffPairOf(protein, peptide.sequence, count, times);
      LabelledHitRI = out.labelled.meanHitRI;
      UnlabelledHitRI = out.unlabelled.meanHitRI;
      HighBCIon = out.unlabelled.highBC;
      HighYZIon = out.unlabelled.highYZ;
      last = cand;
      lastLadder = settings.ladder;
      lastTolerance = static_cast<float>(settings.level2.ms2ToleranceMz.Get());
      lastChargeLimit = FragmentChargeLimit(Scans[static_cast<size_t>(scan)], settings.level2.deconvolutedScans);
      RecordMatch(scan, out.massError, out.labelled.counts.A, out.unlabelled.counts.A, peptide, settings.level2,
                  [&] { return out.hasA1; });
    }
    if (pump.Step(publish)) {
      if (pump.Aborted()) {
        aborted = true;
        break;
      }
      if (pump.SettingsMoved()) fresh = false;
      // A changed choice of ppm or Da changes which pairs can match: gather the rest anew.
      if (settings.level2.ppm != windowPpm || settings.level2.da != windowDa) {
        windowPpm = settings.level2.ppm;
        windowDa = settings.level2.da;
        CollectCandidates(index, peptides, settings.level2, cand, candidates);
        c = static_cast<size_t>(-1);
        blockEnd = 0;
      }
    }
  }
  if (!aborted && index.LastSearchableScan() > 0) {
    CurrentScan = index.LastSearchableScan();
    if (peptides.size() > 1) CurrentPeptide = static_cast<int>(peptides.size()) - 1;
  } else {
    publish();
  }
  if (last.scan > 0) {
    // The windows read the last match's whole ladder and what its last count observed.
    const TScan& scanRecord = Scans[static_cast<size_t>(last.scan)];
    const TPeptide& peptide = peptides[static_cast<size_t>(last.peptide)];
    WriteLadderForFile(mine.ladder, FileOf(scanRecord), &peptide, lastLadder, MaxFragmentCharge);
    CountLadderHits(mine.ladder, index.PeaksOf(last.scan, PeakFilter::Unlabelled), lastTolerance, lastChargeLimit,
                    mine.observed, mine.yiffTimes, mine.peakHit);
    WriteLadderForFile(CidFragment, FileOf(scanRecord), &peptide, lastLadder, MaxFragmentCharge);
    for (size_t i = 0; i < CidFragment.observed.size() && i < mine.observed.size(); ++i)
      CidFragment.observed[i] = mine.observed[i] != 0;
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
