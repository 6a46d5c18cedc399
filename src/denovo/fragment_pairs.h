// Peak pairs of a scan spaced by a trio block of one or two residues (the pair count of
// the promising-scan ranking).
//
// A pair is peaks k < l (peak order, 1-based) that both take part: relative intensity
// above 5, not an isotope or loss peak; k also above m/z 250 with an intensity rank of at
// most 10; one of the two above relative intensity 25; equal charges or one of them 0;
// spacing d = m/z(l) - m/z(k) (single precision) at most L x 200. Every trio block of L
// residues whose mass lies within 0.1 of d counts once: both peaks get peaktype "Canno"
// and Iontype L, and slice round(m/z(l) / 100) (halves to even) gains 1.
#pragma once
#include <vector>

#include "model/denovo_blocks.h"
#include "model/scan.h"

// The trio block masses of one and of two residues, sorted, built once per ranking.
class TrioMassIndex {
 public:
  explicit TrioMassIndex(const DenovoBlockList& trio);
  const std::vector<float>& Masses(int L) const { return L == 1 ? one_ : two_; }

 private:
  std::vector<float> one_, two_;
};

// Counts the pairs of `scan` for blocks of L residues. `slices` is set to zeros of its
// size first; hits beyond it are counted but not sliced. Writes the labels; sizes the
// scan's annotation arrays when a pair is found.
int CountFragmentPairs(TScan& scan, const TrioMassIndex& index, int L, std::vector<int>& slices);

namespace plain {
// The same by every trio block, every peak and every later peak.
int CountFragmentPairs(TScan& scan, const DenovoBlockList& trio, int L, std::vector<int>& slices);
}  // namespace plain
