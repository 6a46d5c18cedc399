#include "search/result_scoring.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "input/progress.h"
#include "model/globals.h"
#include "model/loop_pump.h"
#include "model/main_window.h"
#include "model/peak_types.h"
#include "model/settings.h"
#include "model/spectrum_utils.h"
#include "search/internal_fragments.h"
#include "search/promob.h"
#include "search/scoring_records.h"
#include "search/sorted_peaks.h"
#include "ui/host.h"
#include "ui/log.h"

namespace {

struct ScoreWeights {
  double coverage;  // of FragmentCoverage in the fragment sum
  double final;     // of Q + SNR
  bool floorAtZero;
  bool addDoubleFragmentation;
};
constexpr ScoreWeights kLinear{0.1, 4, true, true};
constexpr ScoreWeights kCrosslink{0.2, 5, false, false};

// Each scan's intensity in percent of its base peak: RelativeIntensity summed (isotope
// peaks hold 0 there), the units of a result's AverageRelativeHitIntensity. Taken once per
// scoring pass, so a result's score reads one number for it.
std::vector<int64_t>& RelativeTotals() {
  static std::vector<int64_t> totals;
  return totals;
}
void TakeRelativeTotals(LoopPump* pump = nullptr) {
  std::vector<int64_t>& totals = RelativeTotals();
  totals.assign(Scans.size(), 0);
  SpreadBlocks(Scans.size(), 256, ScoringThreads(), pump, [&](size_t first, size_t end) {
    for (size_t s = first; s < end; ++s) {
      int64_t sum = 0;
      for (const int32_t relative : Scans[s].RelativeIntensity) sum += relative;
      totals[s] = sum;
    }
  });
}
int64_t RelativeTotal(const TScanResult& r) {
  const std::vector<int64_t>& totals = RelativeTotals();
  return r.ScanID >= 0 && static_cast<size_t>(r.ScanID) < totals.size() ? totals[static_cast<size_t>(r.ScanID)] : 0;
}

// Steps 2 to 7 of a result's score, on `fragments` observed of 2 x residues - 1; the
// scan's top result is left to TakeTopResult.
void ScoreResult(TScanResult& r, const TScan& scan, int fragments, int residues, const ScoreWeights& w) {
  r.FragmentCoverage = RoundToInt32(static_cast<double>(fragments) / (2.0 * residues - 1) * 100);
  const double sum = 2.0 * r.YIFFYScore + r.YIFFBScore + r.Frag_Monos + w.coverage * r.FragmentCoverage +
                     r.Frag_singletons;
  // Mass errors are absolute, so the divisor is 1 or more; an error of -10 ppm would divide by 0.
  const double errorDivisor = r.error_ppm / 10.0 + 1;
  const float b = static_cast<float>(errorDivisor != 0 ? sum / errorDivisor : sum);
  // R is the scan's intensity over the result's mean hit intensity, both in percent of the
  // base peak, so that a file's intensity unit cannot change any score or its order. A mean
  // of 0 (every hit on an isotope or a near-empty peak) is taken as the smallest there is,
  // 1: the weakest hits give the largest R and so the smallest Q, never the undivided sum.
  // A scan without intensity (or of no summed intensity) gives no ratio, and Q = 1: its
  // results are told apart by their signal to noise alone.
  const int64_t total = RelativeTotal(r);
  float q = 1;
  if (scan.AverageIntensity > 0 && total > 0) {
    const int32_t hits = std::max<int32_t>(r.AverageRelativeHitIntensity, 1);
    const float ratio = static_cast<float>(static_cast<double>(total) / hits);
    const float t = static_cast<float>(std::log(static_cast<double>(ratio)));
    // t below 1 counts as 1: as t nears 0, B / t would grow without bound.
    q = t >= 1 ? static_cast<float>(static_cast<double>(b) / t) : b;
  }
  double score = (static_cast<double>(q) + r.SNR) * w.final;
  if (w.addDoubleFragmentation) score += r.DoubleFragmentationScore;
  float s = static_cast<float>(score);
  if (w.floorAtZero && s < 0) s = 0;
  r.resultscore = s;
}

void TakeTopResult(int index, float score, TScan& scan) {
  if (score > scan.Topscore) {
    scan.Topresult = index;
    scan.Topscore = RoundToInt32(score);
  }
}
void TakeTopResult(int index, const TScanResult& r, TScan& scan) { TakeTopResult(index, r.resultscore, scan); }

// With a walk, the window pumps as the results are scored.
template <typename Score>
void ScoreResultsPlain(bool crosslinks, bool resetScans, Score score, ResultWalk* walk = nullptr) {
  TakeRelativeTotals(walk != nullptr ? &walk->pump : nullptr);
  if (resetScans)
    for (TScan& scan : Scans) {
      scan.Topresult = 0;
      scan.Topscore = 0;
    }
  for (int i = 1; i <= LastResultIndex(); ++i) {
    if (walk != nullptr) walk->Step(static_cast<size_t>(i - 1));
    TScanResult& r = ScanResults[static_cast<size_t>(i)];
    if (r.Crosslink != crosslinks) continue;
    r.resultscore = 0;
    if (!score(r)) continue;
    TakeTopResult(i, r, Scans[static_cast<size_t>(r.ScanID)]);
  }
}

// Scores the results of one kind: the scores spread over threads (each depends on its
// result and scan alone), then each scan's top result taken from its results in index
// order, the scans spread over threads. score(r) scores r and is false, leaving it
// unscored, when r names no record its score reads.
// byScan: every result grouped by scan, or null to group the scored ones here. One
// thread walks the results in index order instead: a scan's records lie scattered. With a
// walk, the window pumps between slices of the scores.
template <typename Score>
void ScoreResults(bool crosslinks, bool resetScans, const ResultGroups* byScan, Score score, ResultWalk* walk = nullptr) {
  if (ScoringThreads() == 1) return ScoreResultsPlain(crosslinks, resetScans, score, walk);
  LoopPump* const pump = walk != nullptr ? &walk->pump : nullptr;
  TakeRelativeTotals(pump);
  const int last = LastResultIndex();
  std::vector<int32_t> scanOf(static_cast<size_t>(last) + 1, -1);
  SpreadBlocks(
      static_cast<size_t>(last) + 1, 1024, ScoringThreads(), pump,
      [&](size_t first, size_t end) {
        for (size_t i = std::max<size_t>(first, 1); i < end; ++i) {
          TScanResult& r = ScanResults[i];
          if (r.Crosslink != crosslinks) continue;
          r.resultscore = 0;
          if (score(r)) scanOf[i] = r.ScanID;
        }
      },
      PublishEntries(walk));
  auto takeTop = [&](size_t s, const int* first, const int* end) {
    TScan& scan = Scans[s];
    if (resetScans) {
      scan.Topresult = 0;
      scan.Topscore = 0;
    }
    for (const int* i = first; i != end; ++i)
      if (scanOf[static_cast<size_t>(*i)] >= 0) TakeTopResult(*i, ScanResults[static_cast<size_t>(*i)], scan);
  };
  if (byScan != nullptr)
    SpreadGroups(*byScan, 0, 256, takeTop);
  else
    SpreadGroups(ResultGroups(Scans.size(), scanOf), 0, 256, takeTop);
}

bool ScoreLinear(TScanResult& r) {
  const TPeptide* peptide = PeptideRecord(r.ProteinAID, r.PeptideAID);
  const TScan* scan = ScanRecord(r.ScanID);
  if (peptide == nullptr || scan == nullptr) return false;
  ScoreResult(r, *scan, r.Frag_Monos, static_cast<int>(peptide->sequence.size()), kLinear);
  return true;
}
bool ScoreCrosslink(TScanResult& r) {
  const TPeptide* a = PeptideRecord(r.ProteinAID, r.PeptideAID);
  const TPeptide* b = PeptideRecord(r.ProteinBID, r.PeptideBID);
  const TScan* scan = ScanRecord(r.ScanID);
  if (a == nullptr || b == nullptr || scan == nullptr) return false;
  ScoreResult(r, *scan, r.Frag_Total, static_cast<int>(a->sequence.size() + b->sequence.size()), kCrosslink);
  return true;
}

bool CountsInternalFragments(const TScanResult& r) {
  return r.Frag_Total >= MinFragments && r.resultscore > MinScore &&
         PeptideRecord(r.ProteinAID, r.PeptideAID) != nullptr;
}

void SetInternalMean(TScanResult& r, double sum, int count) {
  r.averageRelativeinternalintensity = count > 0 ? RoundToInt32(sum / count) : 0;
}

// The frame of the crunch: log, step label, progress and a pump after every scan (or,
// for work spread over threads, between its slices).
template <typename Crunch>
void RunCrunch(Crunch crunchScan) {
  if (LastResultIndex() < 2) return;
  ui::LogStatus("Crunching results");
  ShowActivity("Crunching results");
  const int lastScan = static_cast<int>(Scans.size()) - 1;
  SetProgressMax(lastScan < 0 ? 0 : lastScan);
  LoopPump pump;
  crunchScan([&](int s) { pump.Step([&] { SetProgressPosition(s); }); }, pump);
  SetProgressPosition(0);
  ShowActivity("Idle");
  ui::host().ProcessMessages();
  LogDone("Crunching results");
}

}  // namespace

// The three steps read and write each result's own records and its scan's: one walk
// of the scans and one of the results do all three, each result's steps in the order
// the steps run, and the scans' top results are taken afterwards as ScoreResults does.
void YiffSnrAndLinearScores(const ResultGroups& byScan) {
  const int threads = ScoringThreads();
  TakeRelativeTotals();
  const size_t snrLast = static_cast<size_t>(std::max<long>(
      std::min<long>(ResultCount, static_cast<long>(ScanResults.size()) - 1), 0));
  constexpr int kNoiseThreshold = 5;  // that of CalculateSNR
  std::vector<ScanNoise> noise(Scans.size());
  // One thread takes each scan's top result as it goes, in index order, as the plain loop.
  // Threads keep each scored result's scan and score beside the list, where the scans'
  // walks read them: a scan's results lie scattered over the list.
  std::vector<int32_t> scanOf(threads > 1 ? ScanResults.size() : 0, -1);
  std::vector<float> scoreOf(scanOf.size());
  if (threads == 1)
    for (TScan& scan : Scans) {
      scan.Topresult = 0;
      scan.Topscore = 0;
    }
  YiffScoreAllResults(
      byScan,
      [&](size_t s) {
        if (s >= 1) noise[s] = NoiseOfScan(Scans[s], kNoiseThreshold);
      },
      [&](size_t i) {
        TScanResult& r = ScanResults[i];
        if (i <= snrLast && CountsForSNR(r, false)) SetResultSNR(r, noise[static_cast<size_t>(r.ScanID)]);
        if (r.Crosslink) return;
        r.resultscore = 0;
        if (!ScoreLinear(r)) return;
        if (threads == 1) {
          TakeTopResult(static_cast<int>(i), r, Scans[static_cast<size_t>(r.ScanID)]);
        } else {
          scanOf[i] = r.ScanID;
          scoreOf[i] = r.resultscore;
        }
      });
  LogCalculatingSNR();
  if (threads == 1) return;
  SpreadGroups(byScan, 0, 256, [&](size_t s, const int* first, const int* end) {
    TScan& scan = Scans[s];
    scan.Topresult = 0;
    scan.Topscore = 0;
    for (const int* i = first; i != end; ++i)
      if (scanOf[static_cast<size_t>(*i)] >= 0) TakeTopResult(*i, scoreOf[static_cast<size_t>(*i)], scan);
  });
}

void ScoreLinearResults() { ScoreResults(false, true, nullptr, ScoreLinear); }
void ScoreLinearResults(const ResultGroups& byScan) { ScoreResults(false, true, &byScan, ScoreLinear); }
void ScoreLinearResultsPlain() { ScoreResultsPlain(false, true, ScoreLinear); }
void ScoreCrosslinkResults() {
  ResultWalk walk("Cross-link scores", static_cast<size_t>(LastResultIndex()));
  ScoreResults(true, false, nullptr, ScoreCrosslink, &walk);
}
void ScoreCrosslinkResultsPlain() { ScoreResultsPlain(true, false, ScoreCrosslink); }

int CountObservedInternalFragments(int result) {
  if (result < 1 || result > LastResultIndex()) return 0;
  TScanResult& r = ScanResults[static_cast<size_t>(result)];
  const TScan* scan = ScanRecord(r.ScanID);
  double sum = 0;
  int count = 0;
  for (size_t i = 1; i < InternalFragments.size() && scan != nullptr; ++i) {
    const float mz = InternalFragments[i].mz;
    for (size_t j = 1; j < scan->mz.size(); ++j) {
      if (IsIsotope(*scan, j)) continue;
      if (!(std::fabs(scan->mz[j] - mz) <= ToleranceMS2)) continue;
      sum += j < scan->intensity.size() ? scan->intensity[j] : 0.0f;
      ++count;
      break;
    }
  }
  SetInternalMean(r, sum, count);
  return count;
}

void CountInternalFragmentHitsPlain() {
  ui::Log("counting internal fragment hits");
  for (int i = 1; i <= LastResultIndex(); ++i) {
    TScanResult& r = ScanResults[static_cast<size_t>(i)];
    r.DoubleFragmentations = 0;
    if (!CountsInternalFragments(r)) continue;
    InternalFragmentsOfPeptide(r.ProteinAID, r.PeptideAID);
    r.DoubleFragmentations = CountObservedInternalFragments(i);
  }
}

void CountInternalFragmentHits() {
  ui::Log("counting internal fragment hits");
  int lastCounted = 0;
  for (int i = 1; i <= LastResultIndex(); ++i) {
    TScanResult& r = ScanResults[static_cast<size_t>(i)];
    r.DoubleFragmentations = 0;
    if (CountsInternalFragments(r)) lastCounted = i;
  }
  SortedPeaks peaks;
  std::vector<float> fragments;
  auto count = [&](TScanResult& r, const SortedPeaks::View& view, const TScan* scan) {
    InternalFragmentMz(*PeptideRecord(r.ProteinAID, r.PeptideAID), fragments);
    double sum = 0;
    int observed = 0;
    for (float mz : fragments) {
      uint32_t first = UINT32_MAX;
      ForEachWithin(view.mz, view.size, mz, ToleranceMS2, [&](uint32_t k) { first = std::min(first, view.peak[k]); });
      if (first == UINT32_MAX) continue;
      sum += first < scan->intensity.size() ? scan->intensity[first] : 0.0f;
      ++observed;
    }
    SetInternalMean(r, sum, observed);
    r.DoubleFragmentations = observed;
  };
  ForEachScansResults(CountsInternalFragments, [&](size_t s, const int* first, const int* end) {
    if (first == end) return;
    const TScan& scan = Scans[s];
    peaks.Clear();
    peaks.Add(scan, 1, [&](size_t j) { return !IsIsotope(scan, j); });
    for (const int* r = first; r != end; ++r) count(ScanResults[static_cast<size_t>(*r)], peaks.Group(0), &scan);
  });
  // Results naming no scan observe nothing.
  for (int i = 1; i <= LastResultIndex(); ++i) {
    TScanResult& r = ScanResults[static_cast<size_t>(i)];
    if (CountsInternalFragments(r) && ScanRecord(r.ScanID) == nullptr) SetInternalMean(r, 0, 0);
  }
  if (lastCounted > 0) {
    const TScanResult& r = ScanResults[static_cast<size_t>(lastCounted)];
    InternalFragmentsOfPeptide(r.ProteinAID, r.PeptideAID);
  }
}

void CalculateDoubleFragmentationScores() {
  for (TScanResult& r : ScanResults) {
    const int32_t h = r.AverageRelativeHitIntensity;
    int64_t m = r.averageRelativeinternalintensity;
    if (m > 2 * int64_t{h}) m = h;
    if (m < 1) m = 1;
    const float f = static_cast<float>(static_cast<double>(h) / static_cast<double>(m));
    const float g = f > 0 ? static_cast<float>(std::log(static_cast<double>(f))) : 0.0f;
    const float l = g != 0 ? static_cast<float>(static_cast<double>(g) * r.DoubleFragmentations) : -1.0f;
    r.DoubleFragmentationScore = l > 0 ? static_cast<float>(l / 20.0) : l;
  }
}

void CrunchResultsPlain() {
  RunCrunch([](auto scanDone, LoopPump&) {
    const int last = LastResultIndex();
    for (int s = 0; s < static_cast<int>(Scans.size()); ++s) {
      float best = 0;
      bool any = false;
      for (int r = 1; r <= last; ++r) {
        const TScanResult& result = ScanResults[static_cast<size_t>(r)];
        if (result.ScanID != s) continue;
        any = true;
        if (result.resultscore > best) best = result.resultscore;
      }
      if (any)
        for (int r = 1; r <= last; ++r) {
          TScanResult& result = ScanResults[static_cast<size_t>(r)];
          if (result.ScanID == s && result.resultscore < best) result.ignore = true;
        }
      scanDone(s);
    }
  });
}

// A scan's results are marked against that scan's best alone: the scans are spread over
// threads.
void CrunchResults() { CrunchResults(AllResultsByScan()); }

void CrunchResults(const ResultGroups& groups) {
  RunCrunch([&](auto, LoopPump& pump) {
    SpreadBlocks(groups.size(), 256, ScoringThreads(), &pump, [&](size_t firstScan, size_t endScan) {
      for (size_t s = firstScan; s < endScan; ++s) {
        float best = 0;
        for (const int* r = groups.begin(s); r != groups.end(s); ++r) {
          const float score = ScanResults[static_cast<size_t>(*r)].resultscore;
          if (score > best) best = score;
        }
        for (const int* r = groups.begin(s); r != groups.end(s); ++r) {
          TScanResult& result = ScanResults[static_cast<size_t>(*r)];
          if (result.resultscore < best) result.ignore = true;
        }
      }
    });
  });
}

void CheckResultRedundancyPlain() {
  ui::LogStatus("Checking result redundancy");
  for (TScan& scan : Scans) scan.HighestScore = 0;
  for (const TScanResult& r : ScanResults)
    if (TScan* scan = ScanRecord(r.ScanID); scan != nullptr && r.resultscore > scan->HighestScore)
      scan->HighestScore = r.resultscore;
  for (TScanResult& r : ScanResults) {
    const TScan* scan = ScanRecord(r.ScanID);
    r.BestForScan = scan != nullptr && static_cast<double>(scan->HighestScore) - r.resultscore <= 0.5;
  }
}

// Each scan's highest score: the highest of what every run of results kept aside for it
// (a maximum, so the split does not matter).
static void SetHighestScores(const std::vector<std::vector<float>>& highest, int threads) {
  SpreadBlocks(Scans.size(), 4096, threads, nullptr, [&](size_t first, size_t end) {
    for (size_t s = first; s < end; ++s) {
      float best = 0;
      for (const std::vector<float>& h : highest)
        if (h[s] > best) best = h[s];
      Scans[s].HighestScore = best;
    }
  });
}

// Each scan's highest score: every run of results keeps its scans' highest aside, and a
// scan takes the highest of the runs' (a maximum, so the split does not matter). Then
// each result against its scan's. One thread walks the results in index order.
void CheckResultRedundancy() {
  const int threads = ScoringThreads();
  if (threads == 1) return CheckResultRedundancyPlain();
  ui::LogStatus("Checking result redundancy");
  const size_t n = ScanResults.size(), scans = Scans.size();
  const size_t runs = std::min<size_t>(static_cast<size_t>(threads), std::max<size_t>(n / 4096, 1));
  std::vector<std::vector<float>> highest(runs);
  SpreadBlocks(runs, 1, threads, nullptr, [&](size_t c, size_t) {
    std::vector<float>& h = highest[c];
    h.assign(scans, 0);
    for (size_t i = n * c / runs; i < n * (c + 1) / runs; ++i) {
      const TScanResult& r = ScanResults[i];
      if (ScanRecord(r.ScanID) != nullptr && r.resultscore > h[static_cast<size_t>(r.ScanID)])
        h[static_cast<size_t>(r.ScanID)] = r.resultscore;
    }
  });
  SetHighestScores(highest, threads);
  SpreadBlocks(ScanResults.size(), 4096, ScoringThreads(), nullptr, [](size_t first, size_t end) {
    for (size_t i = first; i < end; ++i) {
      TScanResult& r = ScanResults[i];
      const TScan* scan = ScanRecord(r.ScanID);
      r.BestForScan = scan != nullptr && static_cast<double>(scan->HighestScore) - r.resultscore <= 0.5;
    }
  });
}

namespace {

// One step of the search for the largest rounded score: the comparison is with the
// rounded best so far.
void TakeRoundedBest(float score, int64_t& best) {
  if (score > best) best = ui::Round(score);
}

void SetNormalizedScores(int64_t best) {
  if (best < 1) return;
  SpreadBlocks(ScanResults.size(), 4096, ScoringThreads(), nullptr, [best](size_t first, size_t end) {
    for (size_t i = first; i < end; ++i) {
      TScanResult& r = ScanResults[i];
      r.NormalizedScore = RoundToInt32(static_cast<double>(r.resultscore) / static_cast<double>(best) * 100);
    }
  });
}

}  // namespace

void NormaliseResultScoresPlain() {
  int64_t best = 0;
  for (const TScanResult& r : ScanResults) TakeRoundedBest(r.resultscore, best);
  SetNormalizedScores(best);
}

// The best only ever rises, to the rounded score that passed it, so a run of results
// moves it as its largest score alone does: each run's largest is found on its own
// thread and the runs' largest are taken in order.
void NormaliseResultScores() {
  constexpr size_t kRun = 16384;
  const size_t n = ScanResults.size();
  std::vector<float> largest((n + kRun - 1) / kRun, -std::numeric_limits<float>::infinity());
  SpreadBlocks(n, kRun, ScoringThreads(), nullptr, [&](size_t first, size_t end) {
    float m = -std::numeric_limits<float>::infinity();
    for (size_t i = first; i < end; ++i)
      if (ScanResults[i].resultscore > m) m = ScanResults[i].resultscore;
    largest[first / kRun] = m;
  });
  int64_t best = 0;
  for (float m : largest) TakeRoundedBest(m, best);
  SetNormalizedScores(best);
}

// The two steps read each result's score and scan: one walk finds every scan's highest
// score and the largest score of each run of results, a second sets both steps' fields.
// The largest of consecutive runs, taken in order, move the rounded best as the plain
// walk does (see NormaliseResultScores).
void CheckRedundancyAndNormalise() {
  const int threads = ScoringThreads();
  if (threads == 1) {
    CheckResultRedundancyPlain();
    NormaliseResultScoresPlain();
    return;
  }
  ui::LogStatus("Checking result redundancy");
  const size_t n = ScanResults.size(), scans = Scans.size();
  const size_t runs = std::min<size_t>(static_cast<size_t>(threads), std::max<size_t>(n / 4096, 1));
  std::vector<std::vector<float>> highest(runs);
  std::vector<float> largest(runs, -std::numeric_limits<float>::infinity());
  SpreadBlocks(runs, 1, threads, nullptr, [&](size_t c, size_t) {
    std::vector<float>& h = highest[c];
    h.assign(scans, 0);
    float m = -std::numeric_limits<float>::infinity();
    for (size_t i = n * c / runs; i < n * (c + 1) / runs; ++i) {
      const TScanResult& r = ScanResults[i];
      if (ScanRecord(r.ScanID) != nullptr && r.resultscore > h[static_cast<size_t>(r.ScanID)])
        h[static_cast<size_t>(r.ScanID)] = r.resultscore;
      if (r.resultscore > m) m = r.resultscore;
    }
    largest[c] = m;
  });
  SetHighestScores(highest, threads);
  int64_t best = 0;
  for (float m : largest) TakeRoundedBest(m, best);
  SpreadBlocks(n, 4096, threads, nullptr, [best](size_t first, size_t end) {
    for (size_t i = first; i < end; ++i) {
      TScanResult& r = ScanResults[i];
      const TScan* scan = ScanRecord(r.ScanID);
      r.BestForScan = scan != nullptr && static_cast<double>(scan->HighestScore) - r.resultscore <= 0.5;
      if (best >= 1) r.NormalizedScore = RoundToInt32(static_cast<double>(r.resultscore) / static_cast<double>(best) * 100);
    }
  });
}
