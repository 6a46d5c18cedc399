// The deep search's flat tables, built once per run beside the records: the searchable
// scans by precursor mass, and each scan's countable peaks sorted by m/z, labelled and
// unlabelled apart. Counting a compact ladder against them gives what the plain hit
// counters give on CidFragment.
//
// Index bases: Scans 1-based; the tables' own arrays 0-based. m/z in thomson, Da.
// Built from the scans as they stand: build after the last step that labels peaks.
#pragma once
#include <cstdint>
#include <vector>

#include "model/compact_ladder.h"
#include "model/scan.h"
#include "search/fragment_hits.h"

// Not ignored by any of its three flags and an MS/MS scan or higher.
bool SearchableScan(const TScan& scan);

class Level2RunIndex {
 public:
  void Build();
  bool Built() const { return built_; }

  // Searchable scans with a precursor mass above 0, by mass, ties by index.
  const std::vector<float>& ScanMasses() const { return scanMass_; }
  const std::vector<int32_t>& ScanIndices() const { return scanIndex_; }
  // The last searchable scan, 0 when there is none.
  int LastSearchableScan() const { return lastSearchable_; }

  struct Peaks {
    const float* mz;  // ascending
    const int32_t* hitRelative;  // the peak's share of the mean hit intensity, 0 when none
    const uint8_t* flags;
    uint32_t size;
  };
  static constexpr uint8_t kCountsTowardHit = 1;  // adds hitRelative to the mean
  static constexpr uint8_t kHalfAverage = 2;      // at least half the scan's AverageIntensity
  Peaks PeaksOf(int scanIndex, PeakFilter filter) const;

 private:
  bool built_ = false;
  std::vector<float> scanMass_;
  std::vector<int32_t> scanIndex_;
  int lastSearchable_ = 0;
  std::vector<float> peakMz_;
  std::vector<int32_t> peakRelative_;
  std::vector<uint8_t> peakFlags_;
  std::vector<uint32_t> bounds_;  // per scan: labelled from 2s, unlabelled from 2s+1, end at 2s+2
};

// A ladder's ions by m/z, built once per ladder and reused for every scan it is counted
// on. NaN ions, which match nothing, are left out; equal m/z keep the ladder's order.
struct LadderOrder {
  struct Ion {
    uint32_t at;      // place in the ladder
    char letter;      // first letter of its series' label
    int16_t z;
    int16_t zCap;     // the ladder's IonMaxCharge where the charge is 3 or more, else 0
  };
  std::vector<float> mz;  // ascending
  std::vector<Ion> ions;  // parallel to mz
  void Build(const CompactLadder& ladder);
};

// One count of a compact ladder on one filter's peaks. observed gets one flag per ion;
// yiffTimes, for each y ion, how many examined peaks of at least half the average
// intensity it matched (0 for every other ion).
struct LadderHitCount {
  FragmentHitCounts counts;
  int32_t highBC = 0, highYZ = 0;
  float meanHitRI = 0;
};
// The ladder's sorted ions are merged with the sorted peaks: each ion's run of peaks
// within tolerance starts at or after the previous ion's.
LadderHitCount CountLadderHits(const CompactLadder& ladder, const LadderOrder& order,
                               const Level2RunIndex::Peaks& peaks, float tolerance, int chargeLimit,
                               std::vector<uint8_t>& observed, std::vector<int32_t>& yiffTimes,
                               std::vector<uint8_t>& peakHit);
// An a1 ion of the ladder within `tolerance` of a peak above m/z 10.
bool LadderHasA1Ion(const CompactLadder& ladder, const TScan& scan, float tolerance);
