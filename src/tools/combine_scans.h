// Combining scans: the fragment peaks of a group of MS/MS scans merged into one spectrum,
// either per unique precursor (peaks of equal charge within a tolerance merge) or per de
// novo block (the doubly charged scans whose peaks match the block's y ladder pooled), and
// the MGF blocks of the results.
//
// A peak joins the earliest-made combined peak within the tolerance; the m/z of a
// combined peak stays that of the peak that began it. The index below finds that peak
// without walking the list; the plain loops (…Plain) stay as the oracle of the tests.
// Index bases: Scans and UniquePrecursors 1-based, peak arrays 1-based, blocks of
// DenovoBlocksY 0-based. Units: m/z in thomson.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "model/denovo_blocks.h"
#include "model/precursor.h"
#include "model/scan.h"

// Finds, among the peaks made so far, the earliest made whose key (a charge; 0 where
// there is none) equals the asked one and whose m/z lies within the tolerance. Prepare
// it with the m/z range of every peak that will be asked about or added.
class EarliestPeakIndex {
 public:
  void Prepare(float lowestMz, float highestMz, double toleranceMz);
  // The index given at Add of the earliest match; -1 when there is none.
  int32_t Find(float mz, int32_t key) const;
  void Add(float mz, int32_t key, int32_t index);
  // Forgets the peaks (keeps the memory).
  void Clear();

 private:
  int64_t Bucket(double mz) const;
  double lowest_ = 0, width_ = 1, tolerance_ = 0;
  int64_t buckets_ = 0;
  std::vector<int32_t> head_;     // per bucket: the last entry added, -1 when none
  std::vector<int32_t> next_;     // per entry: the entry added before it in its bucket
  std::vector<float> mz_;
  std::vector<int32_t> key_, index_;
  std::vector<int64_t> touched_;  // buckets to empty at Clear
};

// True when two m/z values lie within the tolerance (the test both loops make).
inline bool WithinTolerance(float a, float b, double toleranceMz) {
  const double d = static_cast<double>(a) - static_cast<double>(b);
  return (d < 0 ? -d : d) <= toleranceMz;
}

// --- By precursor ---

struct CombineByMassSettings {
  double toleranceMz = 0.2;
  double presencePercent = 35;  // 0 when "Peaks must be present in" is cleared
  bool ignoreSingle = false;
};

// The combined peaks of one unique precursor in order of creation (mz, intensity,
// peakCharge, peakKeep cleared) and their presence counts, both 1-based.
void CollapsePrecursor(const TUniquePrecursor& u, double toleranceMz, TScan& peaks, std::vector<int32_t>& presence,
                       EarliestPeakIndex& index);
void CollapsePrecursorPlain(const TUniquePrecursor& u, double toleranceMz, TScan& peaks,
                            std::vector<int32_t>& presence);

// Whether the precursor is written at all.
bool CombinedPrecursorWritten(const TUniquePrecursor& u, const CombineByMassSettings& settings);
// Marks the peaks present in enough of the precursor's scans.
void MarkPresentPeaks(TScan& peaks, const std::vector<int32_t>& presence, size_t scanCount, double presencePercent);
// The combined peaks sorted by m/z, equal m/z in order of creation (mz, intensity, peakKeep).
void SortCombinedPeaks(const TScan& collapsed, TScan& sorted);
// The block of unique precursor `k`: its kept peaks of m/z and intensity above 10.
void AppendCombinedBlock(std::string& out, size_t k, const TUniquePrecursor& u, const TScan& sorted);

// --- By fragmentation pattern ---

constexpr int kPatternCharge = 2;  // the only charge tried
constexpr double kPatternToleranceMz = 0.2;
constexpr int kPatternHits = 3;

// Ladder hits of block b in scan s: pairs of an ion and a peak within 0.2.
int PatternHitsPlain(const DenovoBlockList& blocks, size_t b, const TScan& scan);

// For blocks [first, first + count) of the list, the doubly charged scans each picks, in
// the order of Scans: every peak looks up the blocks' ions, sorted by m/z, by binary search.
class PatternPicker {
 public:
  explicit PatternPicker(const std::vector<TScan>& scans);
  void Pick(const DenovoBlockList& blocks, size_t first, size_t count, std::vector<std::vector<int32_t>>& picks);

 private:
  struct Ion {
    float mz;
    uint32_t block;  // relative to `first`
  };
  const std::vector<TScan>& scans_;
  std::vector<int32_t> doublyCharged_;
  std::vector<Ion> ions_;
  std::vector<int32_t> hits_;
  std::vector<uint32_t> touched_;
};

// The pooled peaks of the picked scans (1-based mz and intensity, in order of creation)
// and the sums of their precursors.
struct PooledScans {
  TScan pool;
  int32_t count = 0;
  double precursorSum = 0, intensitySum = 0;
};
void PoolPickedScans(const std::vector<int32_t>& picked, PooledScans& out, EarliestPeakIndex& index);
void PoolPickedScansPlain(const std::vector<int32_t>& picked, PooledScans& out);
// The block of one de novo block's pooled spectrum: peaks above m/z 50 in ascending m/z.
void AppendPooledBlock(std::string& out, const PooledScans& pooled, std::string_view sequence);
