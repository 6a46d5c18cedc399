/*
 * Groups usable MS/MS scans into precursor entries, then derives from them a total intensity,
 * per-entry ratios and ranks, per-protein intensity scores and per-entry means.
 * CalculateUniquePrecursors fixes the order: collapse, total, ratios, a rank pass only above a
 * total of 1000, then golden pairs. A scan is compared with the values an entry took from its
 * first scan, and later scans never change those values, so the PrecursorIndex filled as entries
 * are created stays valid through the collapse. TotalPrecursorIntensity and precursorMeansTaken
 * carry state between these calls.
 */
#include "input/unique_precursors.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <set>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "input/golden_pairs.h"
#include "input/progress.h"
#include "model/globals.h"
#include "model/loop_pump.h"
#include "model/settings.h"
#include "search/scoring_records.h"
#include "ui/log.h"
#include "ui/numbers.h"

// Set by SumPrecursorIntensity; the ratios, the ranking gate and the intensity scores all read it,
// so it must be summed first.
float TotalPrecursorIntensity = 0;

namespace {

// The precursor window turns the peak-count sums into means once per build.
bool precursorMeansTaken = false;

constexpr double Infinite = std::numeric_limits<double>::infinity();

// Counts all but element 0 of mz; empty and one-element arrays both give 0.
int32_t PeakCount(const TScan& s) { return s.mz.empty() ? 0 : static_cast<int32_t>(s.mz.size() - 1); }

bool Usable(const TScan& s) { return !s.flagZIgnore && !s.flagFragIgnore && !s.flagIgnoreScan && s.MSLevel > 1; }

// An entry whose first scan had a positive mass is compared by mass, any other by m/z.
bool ByMass(const TUniquePrecursor& u) { return u.precursormass > 0; }

// Example: reference 1000 and value 1000.005 differ by about 5 ppm, inside a 10 ppm tolerance.
// With both modes on, either test suffices, and a NaN fails both.
bool WithinTolerance(float reference, float value, const TUniquePrecursorSettings& t) {
  const float d = std::fabs(value - reference);
  // Without a positive reference only an identical value is 0 ppm away.
  const float ppm = reference > 0 ? d / reference * 1000000.0f : (d == 0 ? 0.0f : std::numeric_limits<float>::infinity());
  return (t.ppm && t.tolerancePpm >= ppm) || (t.da && t.toleranceDa >= d);
}

// The tolerance is measured against the entry's first-scan values, not a running mean, so an entry
// cannot drift along a chain of nearby scans.
bool Joins(const TUniquePrecursor& u, const TScan& s, const TUniquePrecursorSettings& t) {
  if (u.Charge != s.numcharge) return false;
  const bool near = ByMass(u) ? WithinTolerance(u.precursormass, s.precursormass, t)
                              : WithinTolerance(u.precursor, s.precursor, t);
  if (!near) return false;
  return !t.retention || std::llabs(static_cast<int64_t>(s.Iretention) - u.Retention) <= t.retentionSec;
}

// Leaves mass, m/z, charge and retention alone, which keeps the index keys current; AvgPeakCount
// holds a sum until TakePrecursorMeans divides it.
void Take(TUniquePrecursor& u, const TScan& s, int32_t scan) {
  ++u.observations;
  u.Scans.push_back(scan);
  u.UniqueRETN = true;
  if (s.FlagStrongPrecursor) u.FlagStrongPrecursor = true;
  u.CumulatedIntensity += s.PrecursorIntensity;
  u.AvgPeakCount += PeakCount(s);
}

TUniquePrecursor NewEntry(const TScan& s, int32_t scan) {
  TUniquePrecursor u;
  u.precursormass = s.precursormass;
  u.precursor = s.precursor;
  u.Charge = s.numcharge;
  u.Retention = s.Iretention;
  u.observations = 1;
  u.Scans = {0, scan};
  u.CumulatedIntensity = s.PrecursorIntensity;
  u.AvgPeakCount = PeakCount(s);
  u.FlagStrongPrecursor = s.FlagStrongPrecursor;
  u.UniqueRETN = true;
  u.Bestscore = -1.0f;
  return u;
}

// Clearing the flag lets TakePrecursorMeans divide the new sums.
void StartList() {
  UniquePrecursors.assign(1, TUniquePrecursor());
  precursorMeansTaken = false;
}

// How far from value an entry's mass (or m/z) may lie and still match: a superset of what
// the single-precision test accepts, negative when nothing can match.
double MatchWindow(float value, const TUniquePrecursorSettings& t) {
  // For ppm, key r matches when |value - r| <= rel·r. The side r > value gives the widest bound,
  // value·rel/(1 - rel), which already equals value at rel 0.5, so from there on every key is
  // scanned. Example: value 1000 at 10 ppm gives 0.0100001, which the last line pads to about
  // 0.020 against float rounding of keys and bounds.
  double w = -1;
  if (t.da && t.toleranceDa >= 0) w = t.toleranceDa;
  if (t.ppm && t.tolerancePpm >= 0) {
    const double relative = t.tolerancePpm / 1e6;
    if (relative >= 0.5) return Infinite;
    // A non-positive value gets width 0: a positive key lies at least its own size away, beyond
    // any tolerance below 0.5, so only equal keys need checking.
    w = std::max(w, value > 0 ? value * relative / (1 - relative) : 0.0);
  }
  if (w < 0) return w;
  return w * (1 + 1e-4) + 1e-5 * std::max(1.0, std::fabs(static_cast<double>(value)));
}

// The entries of each charge by mass (or m/z), so a scan is compared only with the entries
// near it; the lowest-numbered match still wins.
class PrecursorIndex {
 public:
  // Entry numbers, not references, are stored because push_back may move UniquePrecursors. NaN
  // keys cannot be ordered in a set, so they sit in a list checked for every scan.
  void Add(const TUniquePrecursor& u, int32_t entry) {
    Keys& keys = charges_[u.Charge];
    const float key = ByMass(u) ? u.precursormass : u.precursor;
    if (std::isnan(key))
      keys.unordered.push_back(entry);
    else
      (ByMass(u) ? keys.byMass : keys.byMz).emplace(key, entry);
  }

  // 0 when no entry matches.
  int32_t FirstJoined(const TScan& s, const TUniquePrecursorSettings& t) const {
    const auto at = charges_.find(s.numcharge);
    if (at == charges_.end()) return 0;
    const Keys& keys = at->second;
    int32_t best = 0;
    // Joins is skipped for entries not below the current best, giving the lowest matching number,
    // the one CollapsePrecursorsPlain finds walking upward.
    auto consider = [&](int32_t entry) {
      if ((best == 0 || entry < best) && Joins(UniquePrecursors[static_cast<size_t>(entry)], s, t)) best = entry;
    };
    Near(keys.byMass, s.precursormass, t, consider);
    Near(keys.byMz, s.precursor, t, consider);
    for (int32_t entry : keys.unordered) consider(entry);
    return best;
  }

 private:
  using KeySet = std::set<std::pair<float, int32_t>>;
  struct Keys {
    KeySet byMass, byMz;
    std::vector<int32_t> unordered;  // keys that are not a number
  };

  template <class Consider>
  static void Near(const KeySet& keys, float value, const TUniquePrecursorSettings& t, Consider consider) {
    const double w = MatchWindow(value, t);
    if (!(w >= 0)) return;
    auto from = keys.begin();
    auto to = keys.end();
    // A NaN or infinite value, or an unbounded window, scans the whole set and leaves the choice
    // to Joins.
    if (std::isfinite(w) && std::isfinite(value)) {
      // The extreme second parts make each bound take in every entry whose key equals the rounded
      // end.
      from = keys.lower_bound({static_cast<float>(value - w), std::numeric_limits<int32_t>::min()});
      to = keys.upper_bound({static_cast<float>(value + w), std::numeric_limits<int32_t>::max()});
    }
    for (auto it = from; it != to; ++it) consider(it->second);
  }

  std::unordered_map<int32_t, Keys> charges_;
};

void RankingLog() { ui::Log(ui::TimeText() + " : Ranking each precursor by intensity"); }

}  // namespace

// Each scan walks the entries from 1, so the work grows with scans times entries.
int32_t CollapsePrecursorsPlain(const TUniquePrecursorSettings& t) {
  StartList();
  int32_t usable = 0;
  for (size_t i = 1; i < Scans.size(); ++i) {
    const TScan& s = Scans[i];
    if (!Usable(s)) continue;
    ++usable;
    size_t k = 1;
    while (k < UniquePrecursors.size() && !Joins(UniquePrecursors[k], s, t)) ++k;
    if (k < UniquePrecursors.size())
      Take(UniquePrecursors[k], s, static_cast<int32_t>(i));
    else
      UniquePrecursors.push_back(NewEntry(s, static_cast<int32_t>(i)));
  }
  return usable;
}

int32_t CollapsePrecursors(const TUniquePrecursorSettings& t) {
  StartList();
  PrecursorIndex index;
  LoopPump pump;
  int32_t usable = 0;
  for (size_t i = 1; i < Scans.size(); ++i) {
    const TScan& s = Scans[i];
    if (!Usable(s)) continue;
    ++usable;
    const int32_t k = index.FirstJoined(s, t);
    if (k > 0) {
      Take(UniquePrecursors[static_cast<size_t>(k)], s, static_cast<int32_t>(i));
    } else {
      UniquePrecursors.push_back(NewEntry(s, static_cast<int32_t>(i)));
      index.Add(UniquePrecursors.back(), static_cast<int32_t>(UniquePrecursors.size() - 1));
    }
    // The scan number fits the range StartProgress was given, Scans.size() - 1.
    pump.Step([i] { StepProgress(static_cast<int>(i)); });
  }
  return usable;
}

void CalculateUniquePrecursors(const TUniquePrecursorSettings& t) {
  ui::LogStatus("Calculating precursors");
  ShowActivity("Calc. precursors");
  ToleranceDa = t.toleranceDa;
  TolerancePPM = t.tolerancePpm;
  ui::LogStatus("Collapsing precursors");
  ui::Log("Retention window: " + std::to_string(t.retentionSec));
  StartProgress(static_cast<int>(Scans.size()) - 1);
  const int32_t usable = CollapsePrecursors(t);
  // The ratios divide by this total and the ranking is gated on it, so it comes first.
  SumPrecursorIntensity();
  CalculatePrecursorIntensityRatios();
  if (TotalPrecursorIntensity > 1000.0)
    RankPrecursorsByIntensity();
  else
    ui::Log("Not enough information on precursor intensity to rank the precursors");
  SetHighestGoldenPairs();
  ui::Log("counted " + std::to_string(UniquePrecursors.size() - 1) + " unique precursors in " + std::to_string(usable) +
          " scans");
}

void SumPrecursorIntensity() {
  double sum = 0;
  for (size_t k = 1; k < UniquePrecursors.size(); ++k) sum += UniquePrecursors[k].CumulatedIntensity;
  TotalPrecursorIntensity = static_cast<float>(sum);
  ui::Log("total precursor intensity is: " + std::to_string(ui::Round(TotalPrecursorIntensity)));
}

void CalculatePrecursorIntensityRatios() {
  ui::Log(ui::TimeText() + " : Calculating the intensity ratio for each precursor");
  for (size_t k = 1; k < UniquePrecursors.size(); ++k) {
    TUniquePrecursor& u = UniquePrecursors[k];
    // Example: 250 of a 1000 total gives 25.
    u.IntensityRatio = TotalPrecursorIntensity < 1.0f ? 0.0f : u.CumulatedIntensity / TotalPrecursorIntensity * 100;
  }
}

// Each pass picks the strongest unranked entry, with >= letting the last of equal ones win. Passes
// repeat until no entry with positive intensity and rank 0 remains, so the work is quadratic in
// the entries.
void RankPrecursorsByIntensityPlain() {
  RankingLog();
  for (int32_t rank = 1;; ++rank) {
    size_t best = 0;
    for (size_t k = 1; k < UniquePrecursors.size(); ++k) {
      const TUniquePrecursor& u = UniquePrecursors[k];
      if (u.IntensityRank == 0 && u.CumulatedIntensity > 0 &&
          (best == 0 || u.CumulatedIntensity >= UniquePrecursors[best].CumulatedIntensity))
        best = k;
    }
    if (best == 0) return;
    UniquePrecursors[best].IntensityRank = rank;
  }
}

void RankPrecursorsByIntensity() {
  RankingLog();
  std::vector<size_t> order;
  // Example: intensities 50, 80, 50 for entries 1, 2, 3 are listed 3, 2, 1, sort stably to 2, 3, 1
  // and get ranks 1, 2, 3.
  for (size_t k = UniquePrecursors.size(); k-- > 1;)
    if (UniquePrecursors[k].IntensityRank == 0 && UniquePrecursors[k].CumulatedIntensity > 0) order.push_back(k);
  // Listed from the last entry, so on equal intensity the later one ranks first.
  std::stable_sort(order.begin(), order.end(), [](size_t a, size_t b) {
    return UniquePrecursors[a].CumulatedIntensity > UniquePrecursors[b].CumulatedIntensity;
  });
  int32_t rank = 1;
  for (size_t k : order) UniquePrecursors[k].IntensityRank = rank++;
}

namespace {

// Example: intensity 500 of a 10000 total with summed score 40 gives 0.05 × 40 × 10 = 20; callers
// require a total of at least 1.
float IntensityScore(float intensity, float score) {
  return static_cast<float>(static_cast<double>(intensity) / TotalPrecursorIntensity * score * 10);
}
// Result scan 0 is the blank scan: no precursor intensity.
bool HasPrecursorScan(const TScanResult& result) {
  // Out-of-range scan numbers add no intensity instead of reading outside Scans.
  return result.ScanID > 0 && static_cast<size_t>(result.ScanID) < Scans.size();
}

void IntensityScoresPlain() {
  std::vector<float> score(Proteins.size(), 0), intensity(Proteins.size(), 0);
  std::vector<char> hasResult(Proteins.size(), 0);
  for (size_t r = 1; r < ScanResults.size(); ++r) {
    const TScanResult& result = ScanResults[r];
    // Results with a protein outside 1..Proteins.size()-1 are skipped; proteins with none get 0.
    if (result.ProteinAID < 1 || static_cast<size_t>(result.ProteinAID) >= Proteins.size()) continue;
    const size_t p = static_cast<size_t>(result.ProteinAID);
    hasResult[p] = 1;
    score[p] += result.resultscore;
    if (HasPrecursorScan(result)) intensity[p] += Scans[static_cast<size_t>(result.ScanID)].PrecursorIntensity;
  }
  for (size_t p = 1; p < Proteins.size(); ++p)
    Proteins[p].intensityscore = hasResult[p] ? IntensityScore(intensity[p], score[p]) : 0;
}

// A protein's sums are its own results' in index order: the proteins are spread over
// threads. One thread walks the results in index order instead: the groups' records lie
// scattered.
void IntensityScores(const ResultGroups& byProtein) {
  if (ScoringThreads() == 1) return IntensityScoresPlain();
  SpreadGroups(byProtein, 1, 16, [](size_t p, const int* first, const int* end) {
    float score = 0, intensity = 0;
    for (const int* r = first; r != end; ++r) {
      const TScanResult& result = ScanResults[static_cast<size_t>(*r)];
      score += result.resultscore;
      if (HasPrecursorScan(result)) intensity += Scans[static_cast<size_t>(result.ScanID)].PrecursorIntensity;
    }
    // An empty group gives 0, as in the sequential form.
    Proteins[p].intensityscore = first != end ? IntensityScore(intensity, score) : 0;
  });
}

}  // namespace

void CalculateResultIntensityScorePlain() {
  ui::LogStatus("Calculating intensity score");
  // Below a total of 1 nothing is written, so each protein keeps its previous intensityscore.
  if (TotalPrecursorIntensity >= 1.0f) IntensityScoresPlain();
}

void CalculateResultIntensityScore() {
  ui::LogStatus("Calculating intensity score");
  if (TotalPrecursorIntensity >= 1.0f) IntensityScores(AllResultsByProtein());
}

void CalculateResultIntensityScore(const ResultGroups& byProtein) {
  ui::LogStatus("Calculating intensity score");
  if (TotalPrecursorIntensity >= 1.0f) IntensityScores(byProtein);
}

// Example: three observations with peak counts summing to 30 give 10 on the first call after a
// build and stay 10 on later calls. AverageIntensity is recomputed from the unchanged sum each
// time.
void TakePrecursorMeans() {
  for (size_t k = 1; k < UniquePrecursors.size(); ++k) {
    TUniquePrecursor& u = UniquePrecursors[k];
    if (u.observations <= 0) continue;
    if (!precursorMeansTaken) u.AvgPeakCount /= u.observations;
    u.AverageIntensity = static_cast<float>(ui::Round(static_cast<double>(u.CumulatedIntensity) / u.observations));
  }
  precursorMeansTaken = true;
}
