/*
 * Builds and queries MS1 precursor features over the global Scans and MSPrecursors tables.
 * Assignment runs in two passes. The first seeds a feature from each strong, charged MS1 peak
 * whose m/z is not yet a seed of that file, marking the peak in PeakUsed. The second grows each
 * feature, in table order, by at most one free peak of matching charge from each other MS1 scan of
 * its file within 300 s of its seed's retention. AssignMSPrecursors does both passes through
 * SeedIndex and GrowthIndex, where the Plain variants loop over everything; derived passes and
 * precursor look-ups then read the finished table.
 */
#include "input/ms1_features.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <map>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "input/mz_window.h"
#include "input/progress.h"
#include "model/globals.h"
#include "model/loop_pump.h"
#include "model/settings.h"
#include "ui/log.h"
#include "ui/numbers.h"

namespace {

// The window is inclusive on both sides: |Iretention - centre| <= 300.
constexpr int64_t kRetentionWindowSec = 300;
// Strong needs both values strictly above these bounds, so a peak at exactly m/z 200 or intensity
// 1000 is noise.
constexpr float kLowestMz = 200;
constexpr float kLowestIntensity = 1000;
constexpr float kGrowthStopMz = 10;     // a growth walk ends past this far above the feature
// Compared with a negated test, so a NaN intensity also fails.
constexpr float kIsotopePeakIntensity = 500;

// Peak loops start at index 1, so the last index is size - 1; an empty list gives 0 and such loops
// run no step.
size_t LastPeak(const TScan& s) { return s.mz.empty() ? 0 : s.mz.size() - 1; }
// peakCharge and intensity may be shorter than mz; missing entries read as charge 0 and intensity
// 0.
int32_t PeakChargeOf(const TScan& s, size_t j) { return j < s.peakCharge.size() ? s.peakCharge[j] : 0; }
float IntensityOf(const TScan& s, size_t j) { return j < s.intensity.size() ? s.intensity[j] : 0; }
int32_t Rounded(float x) { return static_cast<int32_t>(ui::Round(x)); }
bool IsMS1(const TScan& s) { return s.MSLevel == 1; }
// Scan indices are 1-based: 0 and anything past the end mean no scan.
bool ValidScan(int64_t i) { return i > 0 && i < static_cast<int64_t>(Scans.size()); }

// Weak or low peaks are noise to the feature detection.
bool Strong(const TScan& s, size_t j) { return s.mz[j] > kLowestMz && IntensityOf(s, j) > kLowestIntensity; }

// A seed needs a known charge; a charge-0 peak can only join a feature by growth.
bool SeedCandidate(const TScan& s, size_t j) { return !s.Extra().PeakUsed[j] && PeakChargeOf(s, j) > 0 && Strong(s, j); }

// Growth takes the feature's charge or an unknown charge 0.
bool GrowthCandidate(const TScan& s, size_t j, int32_t charge) {
  const int32_t z = PeakChargeOf(s, j);
  return !s.Extra().PeakUsed[j] && (z == charge || z == 0) && Strong(s, j);
}

// Example: 2 peak lists give 100000, and AddSeed refuses once the table holds 99998 entries.
int64_t Capacity() { return static_cast<int64_t>(PeakListCount) * kMSPrecursorsPerPeakList; }

// PeakUsed is sized to mz so peak indices line up; MSPrecursors is reset to its placeholder
// element 0.
void StartAssigning() {
  for (size_t i = 1; i < Scans.size(); ++i)
    if (IsMS1(Scans[i])) Scans[i].MutableExtra().PeakUsed.assign(Scans[i].mz.size(), false);
  ui::Log("Now: Assigning ms precursors -algorithm 2");
  MSPrecursors.assign(1, TMSPrecursor());
  StartProgress(static_cast<int>(Scans.size()));
  ui::Log("First Pass");
}

// Appends the feature seeded by peak j of scan i; false, with the log line, when the
// table is full.
bool AddSeed(TScan& s, size_t i, size_t j) {
  const int64_t k = static_cast<int64_t>(MSPrecursors.size());
  // k counts the placeholder, so a push happens only while k <= Capacity() - 2. Example: capacity
  // 50000 allows at most 49998 features.
  if (k > Capacity() - 2) {
    ui::Log("Too many MS precursors. Exiting");
    return false;
  }
  TMSPrecursor f;
  f.mz = s.mz[j];
  f.charge = s.peakCharge[j];
  // Neutral mass (mz - H) * z; example mz 500.5 at charge 2 gives 1001 - 2H.
  f.mass = f.mz * static_cast<float>(f.charge) - static_cast<float>(f.charge) * HydrogenMass;
  f.AvgRETN = s.Iretention;
  // Quant, the extremes and the member intensities all use the rounded intensity, so they stay
  // integers.
  const int32_t x = Rounded(s.intensity[j]);
  f.Quant = x;
  f.MostIntense = f.LeastIntense = x;
  f.msscan = {static_cast<int32_t>(i)};
  f.mspeak = {static_cast<int32_t>(j)};
  f.msintensity = {x};
  f.MsRETN = {s.Iretention};
  f.FileID = s.FileID;
  MSPrecursors.push_back(std::move(f));
  s.MutableExtra().PeakUsed[j] = true;
  return true;
}

void EndFirstPass() {
  // k leaves out the placeholder; progress restarts over the features for the second pass.
  const size_t k = MSPrecursors.size() - 1;
  MSPrecursors.shrink_to_fit();
  ui::Log("MS precursors: " + std::to_string(k));
  StartProgress(static_cast<int>(MSPrecursors.size()));
  ui::Log("Second pass");
}

// A feature's growth turn: its retention centre stays where the turn began.
struct GrowthTurn {
  // Fixed at construction. For a feature just seeded this is the seed's retention, so the window
  // does not drift as AvgRETN moves.
  int64_t centre;
  int32_t seedScan;
  int64_t retentionSum;

  // retentionSum starts from the existing members, so the running average includes the seed.
  explicit GrowthTurn(const TMSPrecursor& f) : centre(f.AvgRETN), seedScan(f.msscan[0]), retentionSum(0) {
    for (int32_t t : f.MsRETN) retentionSum += t;
  }
  // The seed scan is excluded, so a feature never takes a second peak from it.
  bool Reaches(const TScan& s, size_t i, const TMSPrecursor& f) const {
    return s.FileID == f.FileID && IsMS1(s) && std::llabs(s.Iretention - centre) <= kRetentionWindowSec &&
           static_cast<int32_t>(i) != seedScan;
  }
  void Grow(TMSPrecursor& f, TScan& s, size_t i, size_t j) {
    s.MutableExtra().PeakUsed[j] = true;
    const int32_t x = Rounded(s.intensity[j]);
    f.msscan.push_back(static_cast<int32_t>(i));
    f.mspeak.push_back(static_cast<int32_t>(j));
    f.msintensity.push_back(x);
    f.MsRETN.push_back(s.Iretention);
    f.Quant += x;
    retentionSum += s.Iretention;
    // Truncating integer average: members at 100 and 103 give 203 / 2 = 101.
    f.AvgRETN = static_cast<int32_t>(retentionSum / static_cast<int64_t>(f.MsRETN.size()));
    f.LeastIntense = std::min(f.LeastIntense, x);
    f.MostIntense = std::max(f.MostIntense, x);
  }
};

// The peak of scan s that joins feature f, 0 for none: the first candidate of the walk
// within tolerance, unless a candidate more than 10 above the feature comes first.
size_t GrowthPeakByWalk(const TScan& s, const TMSPrecursor& f, float tol) {
  for (size_t j = 1; j <= LastPeak(s); ++j) {
    if (!GrowthCandidate(s, j, f.charge)) continue;
    if (WithinMz(f.mz, s.mz[j], tol)) return j;
    // Only candidates count toward the stop. Example: feature at 500: a free candidate at 509
    // outside tolerance is skipped and the walk goes on, but one at 511 ends it with 0.
    if (s.mz[j] - f.mz > kGrowthStopMz) return 0;
  }
  return 0;
}

// Where a feature's growth may find peaks: the strong peaks of each file's MS1 scans in
// bins of m/z (with their scan's retention), so a feature looks at the few peaks near its
// m/z instead of every scan of its window. Scans whose peaks are not in ascending m/z, and
// every scan when the tolerance is too wide for bins, are walked as the plain loop walks.
class GrowthIndex {
 public:
  // Every MS1 scan enters its file's time list. Non-ascending scans go to unordered_, and the
  // strong finite peaks of ascending scans set the m/z range that bins cover.
  explicit GrowthIndex(float tol) : tol_(tol), ascending_(Scans.size(), 0) {
    float low = std::numeric_limits<float>::infinity(), high = -low;
    for (size_t i = 1; i < Scans.size(); ++i) {
      const TScan& s = Scans[i];
      if (!IsMS1(s)) continue;
      times_[s.FileID].emplace_back(s.Iretention, static_cast<int32_t>(i));
      ascending_[i] = Ascending(s);
      if (!ascending_[i]) {
        unordered_[s.FileID].push_back(static_cast<int32_t>(i));
        continue;
      }
      for (size_t j = 1; j <= LastPeak(s); ++j)
        if (Strong(s, j) && std::isfinite(s.mz[j])) {
          low = std::min(low, s.mz[j]);
          high = std::max(high, s.mz[j]);
        }
    }
    for (auto& [file, times] : times_) std::sort(times.begin(), times.end());
    const double w = MzLookupHalfWidth(high, tol);
    // The bin width comes from the half-width at the highest m/z, with a floor of 0.05.
    binMz_ = std::max(0.05, 4 * w);
    low_ = low;
    // Example: low 200.5, high 2000 and width 0.05 give 1799.5 / 0.05 + 2 = 35992 bins. The + 2
    // keeps Bin(high) + 1 inside start.
    const double bins = (static_cast<double>(high) - low) / binMz_ + 2;
    // No strong finite peak (low > high), a non-finite half-width, or 4e6 bins or more leave
    // binned_ false. Every look-up then walks all scans in the window.
    binned_ = low <= high && std::isfinite(w) && bins < 4e6;
    if (binned_) Fill(static_cast<size_t>(bins));
  }

  // Each scan that may give feature f a peak, ascending, with the peak for a binned scan
  // (the lowest-numbered candidate) or 0 for a scan to walk.
  void Candidates(const TMSPrecursor& f, const GrowthTurn& turn, std::vector<std::pair<int32_t, int32_t>>& out) const {
    out.clear();
    // Unbinned: every MS1 scan of the file in the window, with peak 0, so the caller walks it.
    if (!binned_) {
      ScansNear(f.FileID, turn.centre, out);
      return;
    }
    // Unordered scans are tested with Reaches here, because bin entries never cover them.
    if (const auto at = unordered_.find(f.FileID); at != unordered_.end())
      for (int32_t i : at->second)
        if (turn.Reaches(Scans[static_cast<size_t>(i)], static_cast<size_t>(i), f)) out.emplace_back(i, 0);
    const auto at = files_.find(f.FileID);
    const double w = MzLookupHalfWidth(f.mz, tol_);
    if (at != files_.end() && w >= 0) {
      const Bins& bins = at->second;
      // Clamped to the last real bin, since f.mz + w may lie past the file's range; Bin clamps the
      // low end to 0.
      const size_t last = std::min(Bin(f.mz + w), bins.start.size() - 2);
      for (size_t b = Bin(f.mz - w); b <= last; ++b)
        for (uint32_t n = bins.start[b]; n < bins.start[b + 1]; ++n) {
          const Entry& e = bins.entries[n];
          // Repeats Reaches for binned peaks: file and MS1 are implied by the bins, while seed
          // scan and window are checked here. PeakUsed and charge are left to the caller, since
          // both change as features grow.
          if (e.scan != turn.seedScan && std::llabs(e.retention - turn.centre) <= kRetentionWindowSec &&
              WithinMz(f.mz, e.mz, tol_))
            out.emplace_back(e.scan, e.peak);
        }
    }
    // Sorting by (scan, peak) visits scans in table order, as the plain loop does, and puts each
    // scan's lowest matching peak first.
    std::sort(out.begin(), out.end());
  }

 private:
  struct Entry {
    float mz;
    int32_t scan, peak, retention;
  };
  struct Bins {
    // Bin b's entries are entries[start[b]] up to entries[start[b + 1]].
    std::vector<uint32_t> start;  // by bin, one past the last at the end
    std::vector<Entry> entries;
    // Write cursor per bin, used only by Fill's second pass.
    std::vector<uint32_t> next;  // while filling
  };

  // Non-decreasing from peak 1; a NaN m/z fails the negated compare, so such a scan is walked.
  static bool Ascending(const TScan& s) {
    for (size_t j = 2; j <= LastPeak(s); ++j)
      if (!(s.mz[j - 1] <= s.mz[j])) return false;
    return true;
  }
  // Values below low and NaN both give bin 0.
  size_t Bin(double mz) const {
    const double t = (mz - low_) / binMz_;
    return t > 0 ? static_cast<size_t>(t) : 0;
  }
  // visit(bins of the scan's file, scan, peak) for every peak that goes into a bin.
  template <class Visit>
  void ForEachBinnedPeak(Visit visit) {
    for (size_t i = 1; i < Scans.size(); ++i) {
      const TScan& s = Scans[i];
      if (!IsMS1(s) || !ascending_[i]) continue;
      Bins& bins = files_[s.FileID];
      for (size_t j = 1; j <= LastPeak(s); ++j)
        if (Strong(s, j) && std::isfinite(s.mz[j])) visit(bins, i, j);
    }
  }
  // Counting sort: the first visit counts peaks into start[b + 1], the prefix sum turns counts
  // into starts, the second visit places entries. Both visits go in the same scan and peak order,
  // so each bin stays in that order.
  void Fill(size_t binCount) {
    ForEachBinnedPeak([&](Bins& bins, size_t i, size_t j) {
      // A file's start array is sized on its first binned peak.
      if (bins.start.empty()) bins.start.assign(binCount + 1, 0);
      ++bins.start[Bin(Scans[i].mz[j]) + 1];
    });
    for (auto& [file, bins] : files_) {
      for (size_t b = 1; b < bins.start.size(); ++b) bins.start[b] += bins.start[b - 1];
      bins.entries.resize(bins.start.back());
      bins.next = bins.start;
    }
    ForEachBinnedPeak([&](Bins& bins, size_t i, size_t j) {
      const TScan& s = Scans[i];
      bins.entries[bins.next[Bin(s.mz[j])]++] = {s.mz[j], static_cast<int32_t>(i), static_cast<int32_t>(j), s.Iretention};
    });
    // Swapping with an empty vector frees the cursor memory.
    for (auto& [file, bins] : files_) std::vector<uint32_t>().swap(bins.next);
  }
  void ScansNear(int32_t file, int64_t centre, std::vector<std::pair<int32_t, int32_t>>& out) const {
    const auto at = times_.find(file);
    if (at == times_.end()) return;
    const auto& times = at->second;
    // times is sorted by (retention, scan); lower_bound finds the first scan at or after centre -
    // 300.
    const auto lo = std::lower_bound(times.begin(), times.end(), centre - kRetentionWindowSec,
                                     [](const std::pair<int32_t, int32_t>& t, int64_t x) { return t.first < x; });
    for (auto it = lo; it != times.end() && it->first <= centre + kRetentionWindowSec; ++it) out.emplace_back(it->second, 0);
    // Re-sorted into scan order, as the plain loop visits scans.
    std::sort(out.begin(), out.end());
  }

  float tol_;
  double binMz_ = 0.05, low_ = 0;
  bool binned_ = false;
  std::vector<char> ascending_;  // by scan: peaks stored in ascending m/z
  std::unordered_map<int32_t, Bins> files_;
  std::unordered_map<int32_t, std::vector<int32_t>> unordered_;  // scans not in ascending m/z
  std::unordered_map<int32_t, std::vector<std::pair<int32_t, int32_t>>> times_;  // (retention, scan)
};

// The seed m/z values of each file, for the first pass's "already a feature" test, in
// buckets of m/z so a test looks at a few neighbours only.
class SeedIndex {
 public:
  explicit SeedIndex(float tol) : tol_(tol) {}

  bool Known(int32_t file, float mz) const {
    const double w = MzLookupHalfWidth(mz, tol_);
    if (w < 0) return false;
    const double lo = mz - w, hi = mz + w;
    // A window spanning 64 or more buckets, or a NaN bound (failing the negated compare), falls
    // back to a linear search of all seeds.
    if (!(hi / kBucketMz - lo / kBucketMz < kMostBuckets)) return AnyOf(all_, file, mz);
    // Example: mz 500, w 0.01 reads buckets floor(499.99 / 0.05) to floor(500.01 / 0.05), two
    // buckets.
    for (int64_t b = Bucket(lo); b <= Bucket(hi); ++b) {
      const auto at = buckets_.find(Key(file, b));
      if (at != buckets_.end() && AnyOf(at->second, file, mz)) return true;
    }
    return false;
  }
  void Add(int32_t file, float mz) {
    all_.emplace_back(file, mz);
    // A non-finite seed goes only to all_, so only the linear path can find it.
    if (std::isfinite(mz)) buckets_[Key(file, Bucket(mz))].emplace_back(file, mz);
  }

 private:
  static constexpr double kBucketMz = 0.05;
  static constexpr double kMostBuckets = 64;
  using Seeds = std::vector<std::pair<int32_t, float>>;

  static int64_t Bucket(double mz) { return static_cast<int64_t>(std::floor(mz / kBucketMz)); }
  static uint64_t Key(int32_t file, int64_t bucket) {
    // Distinct (file, bucket) pairs can share a key, which is why AnyOf rechecks the file.
    return static_cast<uint64_t>(bucket) * 1000003u ^ static_cast<uint64_t>(static_cast<uint32_t>(file));
  }
  bool AnyOf(const Seeds& seeds, int32_t file, float mz) const {
    for (const auto& [f, seed] : seeds)
      if (f == file && WithinMz(seed, mz, tol_)) return true;
    return false;
  }

  float tol_;
  Seeds all_;  // every seed, for tolerances too wide for buckets
  std::unordered_map<uint64_t, Seeds> buckets_;
};

}  // namespace

void CorrectParentIsotopes(const MS1Settings& settings) {
  const float tol = settings.toleranceMS1Mz;
  ui::Log("Now: Correcting isotopes");
  int count = 0;
  for (size_t i = 1; i < Scans.size(); ++i) {
    TScan& s = Scans[i];
    // Skips MS1 scans, scans without a valid parent, and charge 0, which also avoids dividing by
    // zero.
    if (s.MSLevel <= 1 || !ValidScan(s.ParentScanno) || s.numcharge == 0) continue;
    const float z = static_cast<float>(s.numcharge);
    // Example: charge 2, precursor 500.5 gives target 500.5 - H / 2.
    const float target = s.precursor - HydrogenMass / z;
    const float old = s.precursor;
    const TScan& parent = Scans[static_cast<size_t>(s.ParentScanno)];
    for (size_t j = 1; j <= LastPeak(parent); ++j) {
      if (!(IntensityOf(parent, j) > kIsotopePeakIntensity)) continue;
      if (WithinMz(target, parent.mz[j], tol)) {
        s.title += "; Parent mass corrected from " + ui::FormatFloat("#.###", old);
        s.precursor = parent.mz[j];
        // Recomputed as the neutral mass of the new m/z; the first matching peak wins, and a scan
        // is corrected at most once per call.
        s.precursormass = parent.mz[j] * z - z * HydrogenMass;
        ++count;
        break;
      }
      // Only peaks above the intensity bound reach this stop, so weak peaks past the old m/z do
      // not end the walk.
      if (parent.mz[j] > old) break;
    }
  }
  ui::Log("Corrected " + std::to_string(count) + " parent isotopes.");
}

void MatchParentScans() {
  ui::Log("Now: Matching parent scans to child scans");
  // Scan numbers repeat across files, so a parent is looked up within the child's file.
  std::map<std::pair<int32_t, std::string>, std::vector<int32_t>> byNumber;
  for (size_t i = 1; i < Scans.size(); ++i) {
    TScan& s = Scans[i];
    // A scan is registered before it looks up its parent, so only parents earlier in Scans are
    // found. Every earlier scan with that number gains the child in Childscan; ParentScanno keeps
    // the last.
    byNumber[{s.FileID, s.finnegan}].push_back(static_cast<int32_t>(i));
    if (s.MSLevel <= 1 || s.Extra().ParentFinnegan.empty()) continue;
    const auto at = byNumber.find({s.FileID, s.Extra().ParentFinnegan});
    if (at == byNumber.end()) continue;
    for (int32_t j : at->second) {
      s.ParentScanno = j;
      Scans[static_cast<size_t>(j)].MutableExtra().Childscan.push_back(static_cast<int32_t>(i));
    }
  }
  ui::Log("Done: Matching parent scans to child scans");
}

void AssignMSPrecursorsPlain(const MS1Settings& settings) {
  const float tol = settings.toleranceMS1Mz;
  StartAssigning();
  bool full = false;
  LoopPump pump;
  for (size_t i = 1; i < Scans.size() && !full; ++i) {
    TScan& s = Scans[i];
    // Only seeding needs a retention above 1 s; growth does not check it.
    if (!IsMS1(s) || s.Iretention <= 1) continue;
    for (size_t j = 1; j <= LastPeak(s) && !full; ++j) {
      if (!SeedCandidate(s, j)) continue;
      bool known = false;
      for (size_t k = 1; k < MSPrecursors.size() && !known; ++k)
        known = MSPrecursors[k].FileID == s.FileID && WithinMz(MSPrecursors[k].mz, s.mz[j], tol);
      // full stops both loops, and the features found so far are kept and grown.
      if (!known) full = !AddSeed(s, i, j);
    }
    pump.Step([i] { StepProgress(static_cast<int>(i)); });
  }
  EndFirstPass();
  for (size_t fi = 1; fi < MSPrecursors.size(); ++fi) {
    TMSPrecursor& f = MSPrecursors[fi];
    GrowthTurn turn(f);
    for (size_t i = 1; i < Scans.size(); ++i) {
      TScan& s = Scans[i];
      if (!turn.Reaches(s, i, f)) continue;
      if (const size_t j = GrowthPeakByWalk(s, f, tol)) turn.Grow(f, s, i, j);
    }
    pump.Step([fi] { StepProgress(static_cast<int>(fi)); });
  }
  EndProgress();
}

void AssignMSPrecursors(const MS1Settings& settings) {
  const float tol = settings.toleranceMS1Mz;
  StartAssigning();
  bool full = false;
  LoopPump pump;
  SeedIndex seeds(tol);
  for (size_t i = 1; i < Scans.size() && !full; ++i) {
    TScan& s = Scans[i];
    if (!IsMS1(s) || s.Iretention <= 1) continue;
    for (size_t j = 1; j <= LastPeak(s) && !full; ++j) {
      // The index holds exactly the seeds pushed, because Add follows only a successful AddSeed.
      if (!SeedCandidate(s, j) || seeds.Known(s.FileID, s.mz[j])) continue;
      full = !AddSeed(s, i, j);
      if (!full) seeds.Add(s.FileID, s.mz[j]);
    }
    pump.Step([i] { StepProgress(static_cast<int>(i)); });
  }
  EndFirstPass();
  // Built after the first pass from strength, m/z and retention only. PeakUsed is read at each
  // use, so peaks taken by earlier features are seen.
  const GrowthIndex index(tol);
  std::vector<std::pair<int32_t, int32_t>> candidates;
  for (size_t fi = 1; fi < MSPrecursors.size(); ++fi) {
    TMSPrecursor& f = MSPrecursors[fi];
    GrowthTurn turn(f);
    index.Candidates(f, turn, candidates);
    for (size_t n = 0; n < candidates.size();) {
      const size_t i = static_cast<size_t>(candidates[n].first);
      TScan& s = Scans[i];
      size_t j = 0;
      // A walk entry: the loop below then consumes it without setting j, since its peak is 0.
      if (candidates[n].second == 0) {
        if (turn.Reaches(s, i, f)) j = GrowthPeakByWalk(s, f, tol);
      }
      // The binned candidates of one scan, lowest peak first: the walk would take the first
      // that is still free and of the charge.
      for (; n < candidates.size() && candidates[n].first == static_cast<int32_t>(i); ++n) {
        const size_t peak = static_cast<size_t>(candidates[n].second);
        if (j == 0 && peak > 0 && GrowthCandidate(s, peak, f.charge)) j = peak;
      }
      // At most one peak per scan per feature.
      if (j) turn.Grow(f, s, i, j);
    }
    pump.Step([fi] { StepProgress(static_cast<int>(fi)); });
  }
  EndProgress();
}

void CalculateRelativeQuant() {
  int64_t largest = 0;
  for (TMSPrecursor& f : MSPrecursors) {
    f.RelativeQuant = 0;
    largest = std::max(largest, f.Quant);
  }
  // With largest 0 every RelativeQuant stays 0. Example: Quants 50 and 200 give 25 and 100.
  if (largest == 0) return;
  for (TMSPrecursor& f : MSPrecursors) {
    const float percent = static_cast<float>(static_cast<double>(f.Quant) / static_cast<double>(largest) * 100);
    f.RelativeQuant = static_cast<int32_t>(ui::Round(percent));
  }
}

void CalculateRetnRanges() {
  for (TMSPrecursor& f : MSPrecursors) {
    if (f.MsRETN.empty()) continue;
    // Begin comes only from times in 1..9999, end from any time. Example: MsRETN {0, 120, 95}
    // gives 95 and 120.
    int32_t begin = 10000, end = 0;
    for (int32_t t : f.MsRETN) {
      if (t > 0 && t < 10000) begin = std::min(begin, t);
      end = std::max(end, t);
    }
    f.Tbegin = begin;
    f.Tend = end;
  }
  ui::Log("Done: Calcultaing RETN ranges");
}

void SetScanPrecursorPointers() {
  for (size_t k = 1; k < MSPrecursors.size(); ++k)
    for (int32_t scan : MSPrecursors[k].msscan)
      if (ValidScan(scan)) Scans[static_cast<size_t>(scan)].MSprecursorPointer = static_cast<int32_t>(k);
}

namespace {

bool MatchesFeature(const TScan& s, const TMSPrecursor& f, float tol) {
  // An unknown charge matches only on the feature side; a scan of charge 0 meets only features of
  // charge 0.
  return s.MSLevel > 1 && (s.numcharge == f.charge || f.charge == 0) && WithinMz(f.mz, s.precursor, tol);
}

}  // namespace

void MatchPrecursorsToMSMSPlain(const MS1Settings& settings) {
  ui::Log("Now: Matching MS precursors to ms/ms scans");
  for (size_t k = 1; k < MSPrecursors.size(); ++k) {
    TMSPrecursor& f = MSPrecursors[k];
    // Element 0 is the placeholder that makes MSMSscans 1-based.
    f.MSMSscans.assign(1, 0);
    for (size_t i = 1; i < Scans.size(); ++i)
      if (MatchesFeature(Scans[i], f, settings.toleranceMS1Mz)) f.MSMSscans.push_back(static_cast<int32_t>(i));
  }
  ui::Log("Done: Matching MS precursors to ms/ms scans");
}

void MatchPrecursorsToMSMS(const MS1Settings& settings) {
  ui::Log("Now: Matching MS precursors to ms/ms scans");
  std::vector<std::pair<float, int32_t>> byMz;
  for (size_t i = 1; i < Scans.size(); ++i)
    if (Scans[i].MSLevel > 1 && !std::isnan(Scans[i].precursor)) byMz.emplace_back(Scans[i].precursor, static_cast<int32_t>(i));
  std::sort(byMz.begin(), byMz.end());
  std::vector<float> mz(byMz.size());
  for (size_t n = 0; n < byMz.size(); ++n) mz[n] = byMz[n].first;
  for (size_t k = 1; k < MSPrecursors.size(); ++k) {
    TMSPrecursor& f = MSPrecursors[k];
    f.MSMSscans.assign(1, 0);
    const auto [lo, hi] = MzLookupRange(mz.data(), mz.data() + mz.size(), f.mz, settings.toleranceMS1Mz);
    for (const float* p = lo; p != hi; ++p) {
      const int32_t i = byMz[static_cast<size_t>(p - mz.data())].second;
      // The range is only a prefilter; MatchesFeature applies the exact test, as the plain version
      // does.
      if (MatchesFeature(Scans[static_cast<size_t>(i)], f, settings.toleranceMS1Mz)) f.MSMSscans.push_back(i);
    }
    // Sorting from begin() + 1 keeps the placeholder first and gives the plain version's scan
    // order.
    std::sort(f.MSMSscans.begin() + 1, f.MSMSscans.end());
  }
  ui::Log("Done: Matching MS precursors to ms/ms scans");
}

void DeriveMSPrecursorFields(const MS1Settings& settings) {
  CalculateRelativeQuant();
  CalculateRetnRanges();
  SetScanPrecursorPointers();
  MatchPrecursorsToMSMS(settings);
}

namespace {

// The scan, when it and its parent are set.
const TScan* ScanWithParent(int32_t scan) {
  if (!ValidScan(scan)) return nullptr;
  const TScan& s = Scans[static_cast<size_t>(scan)];
  return ValidScan(s.ParentScanno) ? &s : nullptr;
}

int32_t ScanOfResult(int32_t result) {
  // An out-of-range result gives scan 0, which ScanWithParent rejects.
  if (result < 1 || static_cast<size_t>(result) >= ScanResults.size()) return 0;
  return ScanResults[static_cast<size_t>(result)].ScanID;
}

bool IsPrecursorFeature(const TMSPrecursor& f, const TScan& s, float tol) {
  // Unlike MatchesFeature, a scan of unknown charge matches a feature of any charge.
  return (s.numcharge == 0 || f.charge == s.numcharge) && WithinMz(f.mz, s.precursor, tol);
}

}  // namespace

int32_t MS1FeatureOfScanPrecursor(int32_t scan, const MS1Settings& settings) {
  const TScan* s = ScanWithParent(scan);
  if (!s) return 0;
  for (size_t k = 1; k < MSPrecursors.size(); ++k) {
    const TMSPrecursor& f = MSPrecursors[k];
    // A linear search of all features: the first in table order that passes both tests, membership
    // by a search of msscan.
    if (IsPrecursorFeature(f, *s, settings.toleranceMS1Mz) &&
        std::find(f.msscan.begin(), f.msscan.end(), s->ParentScanno) != f.msscan.end())
      return static_cast<int32_t>(k);
  }
  return 0;
}

int32_t MS1FeatureOfResultPrecursor(int32_t result, const MS1Settings& settings) {
  return MS1FeatureOfScanPrecursor(ScanOfResult(result), settings);
}

int32_t PrecursorFeatureOfScan(int32_t scan) {
  // Other settings keep their defaults; only the tolerance is read here.
  MS1Settings settings;
  settings.toleranceMS1Mz = ToleranceMS1;
  return MS1FeatureOfScanPrecursor(scan, settings);
}

ResultPrecursorFeatures::ResultPrecursorFeatures(const MS1Settings& settings)
    : tol_(settings.toleranceMS1Mz), begin_(Scans.size() + 1, 0) {
  for (const TMSPrecursor& f : MSPrecursors)
    for (int32_t scan : f.msscan)
      if (ValidScan(scan)) ++begin_[static_cast<size_t>(scan) + 1];
  for (size_t i = 1; i < begin_.size(); ++i) begin_[i] += begin_[i - 1];
  features_.resize(begin_.back());
  // next[scan] is the write position; the end slot is not needed.
  std::vector<uint32_t> next(begin_.begin(), begin_.end() - 1);
  // Placing features in ascending k keeps each scan's list in table order.
  for (size_t k = 1; k < MSPrecursors.size(); ++k)
    for (int32_t scan : MSPrecursors[k].msscan)
      if (ValidScan(scan)) features_[next[static_cast<size_t>(scan)]++] = static_cast<int32_t>(k);
}

int32_t ResultPrecursorFeatures::Of(int32_t result) const { return OfScan(ScanOfResult(result)); }

int32_t ResultPrecursorFeatures::OfScan(int32_t scan) const {
  const TScan* s = ScanWithParent(scan);
  // A parent past the scans this index was built over gives 0.
  if (!s || static_cast<size_t>(s->ParentScanno) + 1 >= begin_.size()) return 0;
  const size_t parent = static_cast<size_t>(s->ParentScanno);
  // Features are in table order, so the first match is the one MS1FeatureOfScanPrecursor returns.
  for (uint32_t n = begin_[parent]; n < begin_[parent + 1]; ++n)
    if (IsPrecursorFeature(MSPrecursors[static_cast<size_t>(features_[n])], *s, tol_)) return features_[n];
  return 0;
}
