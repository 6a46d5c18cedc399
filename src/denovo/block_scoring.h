// Matching block ladders with the peaks of one scan, and the figures of a step grid's row.
//
// A peak takes part when its relative intensity is at least 1, it is not an isotope peak
// and not a loss peak. An ion matches the first such peak above the start m/z, in peak
// order, within 0.2 (single precision); the walk for an ion ends at the first peak more
// than 10 above it. BlockPeaks finds that peak by binary search when the peaks are in
// ascending m/z, and walks them in order otherwise, so both give the same peak.
//
// Index bases: scan peaks 1-based; blocks 0-based; ions 1-based (model/denovo_blocks.h).
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "model/denovo_blocks.h"
#include "model/scan.h"

inline constexpr float kDenovoTolerance = 0.2f;   // m/z
inline constexpr float kDenovoWalkLimit = 10.0f;  // m/z past the ion where the walk stops
inline constexpr double kDenovoWater = 18.01056027;

bool IsDenovoPeak(const TScan& scan, size_t j);

class BlockPeaks {
 public:
  // The peaks that take part and lie strictly above startMz.
  void Build(const TScan& scan, float startMz);
  // The scan's index of the peak an ion at ionMz matches; 0 when none.
  uint32_t Match(float ionMz) const;
  // Whether any candidate lies within the tolerance of mz (the complementary-ion test).
  bool AnyWithin(float mz) const;

 private:
  std::vector<float> mz_;
  std::vector<uint32_t> peak_;
  bool sorted_ = true;
};

// Matches block i's ladder; writes its figures and the found ions. The b series leaves
// Score alone, marks ions on peaks labelled "y" as conflicts and scales CumIntensity for
// an R in the block (0.8 when it starts with R, else 0.9).
int CountBlockHits(DenovoBlockList& list, size_t i, const TScan& scan, const BlockPeaks& peaks, bool bSeries);

// The row score before negatives are shown as 0: per ion its ObservedIntensity rounded,
// divided by conflictDivisor (truncating) when it fell on a y peak; plus bonus.
int64_t BlockRowScore(const DenovoBlockList& list, size_t i, int conflictDivisor, int bonus);

// Where the complementary singly charged ion of an ion at ionMz lies.
float ComplementMz(float precursorMass, float ionMz);

// The three-letter name of the last residue 1..19 of set A within 0.2 of the mass;
// empty when none.
std::string DeltaResidueName(double remainingMass);

// How block occurs in proposed: 2 whole, 1 its letters 2 to 5 (the partial test), 0 not.
// An empty piece occurs nowhere.
int BlockInSequence(std::string_view block, std::string_view proposed);
