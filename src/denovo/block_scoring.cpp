/*
 * Picks the peaks of a scan that take part in de novo matching, matches each ion of a block's
 * ladder to one of them, and writes the per-block hit counts, intensities, scores and found ions
 * into a DenovoBlockList. BlockPeaks::Build must run on a scan before Match or AnyWithin is
 * called. It keeps the candidate m/z values and their scan indices in two parallel vectors. Match
 * returns the scan index, so CountBlockHits can read that peak's intensity, rank and label. The
 * remaining helpers give a row's score, the complementary ion position, a residue name for a
 * leftover mass, and whether a block's text occurs in a proposed sequence.
 */
#include "denovo/block_scoring.h"

#include <algorithm>
#include <cmath>

#include "model/residues.h"
#include "model/settings.h"
#include "ui/numbers.h"

namespace {

const PeakLabel kYIon{"y"};

// Indices past the end of a shorter per-peak vector read as T{} (0 or an empty label), so those
// vectors need not all have the scan's length.
template <typename T>
T PeakValue(const std::vector<T>& values, size_t j) {
  return j < values.size() ? values[j] : T{};
}

bool PeakFlag(const std::vector<bool>& values, size_t j) { return j < values.size() && values[j]; }

// The bound is inclusive, so a peak exactly 0.2 away matches. If either value is NaN, fabs yields
// NaN and the comparison is false.
bool Within(float peakMz, float mz) { return std::fabs(peakMz - mz) <= kDenovoTolerance; }

}  // namespace

bool IsDenovoPeak(const TScan& scan, size_t j) {
  return PeakValue(scan.RelativeIntensity, j) >= 1 && !(PeakValue(scan.peaktype, j) == kIsotope) &&
         !PeakFlag(scan.IsLossPeak, j);
}

// Index 0 is skipped because scan peaks are 1-based. For the same reason Match can use 0 as "no
// peak".
void BlockPeaks::Build(const TScan& scan, float startMz) {
  mz_.clear();
  peak_.clear();
  // A peak whose m/z is not a number never matches and never ends a walk.
  for (size_t j = 1; j < scan.mz.size(); ++j)
    if (scan.mz[j] > startMz && !std::isnan(scan.mz[j]) && IsDenovoPeak(scan, j)) {
      mz_.push_back(scan.mz[j]);
      peak_.push_back(static_cast<uint32_t>(j));
    }
  // The binary search in Match and AnyWithin is used only when the candidates are ascending. NaN
  // peaks are left out, so this test is meaningful.
  sorted_ = std::is_sorted(mz_.begin(), mz_.end());
}

uint32_t BlockPeaks::Match(float ionMz) const {
  if (sorted_) {
    // The differences to the ion rise with the peaks, so the first peak not below the
    // window is the only one that can be the first match.
    auto it = std::partition_point(mz_.begin(), mz_.end(),
                                   [ionMz](float p) { return p - ionMz < -kDenovoTolerance; });
    if (it == mz_.end() || !Within(*it, ionMz)) return 0;
    return peak_[static_cast<size_t>(it - mz_.begin())];
  }
  // Unsorted peaks are walked in stored order. The first peak in tolerance wins, and the walk
  // gives up at the first peak more than 10 above the ion.
  for (size_t c = 0; c < mz_.size(); ++c) {
    if (Within(mz_[c], ionMz)) return peak_[c];
    if (mz_[c] - ionMz > kDenovoWalkLimit) return 0;
  }
  return 0;
}

bool BlockPeaks::AnyWithin(float mz) const {
  if (sorted_) {
    auto it = std::partition_point(mz_.begin(), mz_.end(), [mz](float p) { return p - mz < -kDenovoTolerance; });
    return it != mz_.end() && Within(*it, mz);
  }
  // The unsorted test has no walk limit and checks every candidate.
  return std::any_of(mz_.begin(), mz_.end(), [mz](float p) { return Within(p, mz); });
}

// The y series starts Score at 0 and adds 10 minus the peak's intensity rank per hit; a rank-3
// peak adds 7. The b series keeps the block's existing Score. The conflict flag starts from the
// block's current one and can only be raised here.
int CountBlockHits(DenovoBlockList& list, size_t i, const TScan& scan, const BlockPeaks& peaks, bool bSeries) {
  int hits = 0;
  int64_t cumIntensity = 0;
  int32_t score = bSeries ? list.Score(i) : 0;
  bool conflicting = list.ConflictingBY(i);
  // A block without a ladder gets 0 hits, but its figures are still written below.
  const int n = list.HasLadder(i) ? list.residues(i) : 0;
  for (int k = 1; k <= n; ++k) {
    const uint32_t j = peaks.Match(list.IonMz(i, k));
    if (j == 0) continue;
    ++hits;
    cumIntensity += ui::Round(PeakValue(scan.intensity, j));
    const bool conflict = bSeries && PeakValue(scan.Iontype, j) == kYIon;
    list.SetIonFound(i, k, static_cast<float>(PeakValue(scan.RelativeIntensity, j)), scan.mz[j], conflict);
    if (conflict) conflicting = true;
    if (!bSeries) score += 10 - PeakValue(scan.IntensityRank, j);
  }
  if (bSeries) {
    const std::string_view s = list.sequence(i);
    // Example: a CumIntensity of 1000 becomes 800 for "RAG" and 900 for "AGR".
    if (!s.empty() && s[0] == 'R')
      cumIntensity = ui::Round(static_cast<double>(cumIntensity) * 0.8);
    else if (s.find('R') != std::string_view::npos)
      cumIntensity = ui::Round(static_cast<double>(cumIntensity) * 0.9);
  }
  list.SetBlockFigures(i, hits, cumIntensity, score, conflicting);
  return hits;
}

// Example: rounded observed intensities 13 and 7, the second on a y peak, with divisor 2 and bonus
// 0: 13 + 7/2 = 13 + 3 = 16.
int64_t BlockRowScore(const DenovoBlockList& list, size_t i, int conflictDivisor, int bonus) {
  int64_t sum = bonus;
  if (!list.HasLadder(i)) return sum;
  for (int k = 1; k <= list.residues(i); ++k) {
    int64_t t = ui::Round(list.ObservedIntensity(i, k));
    // A divisor of 0 leaves the value undivided instead of dividing by zero.
    if (list.byconflict(i, k) && conflictDivisor != 0) t /= conflictDivisor;
    sum += t;
  }
  return sum;
}

float ComplementMz(float precursorMass, float ionMz) {
  return static_cast<float>(static_cast<double>(precursorMass) - static_cast<double>(ionMz) +
                            2.0 * static_cast<double>(HydrogenMass));
}

// The loop does not stop at a match, so the last residue of 1..19 within 0.2 gives the name.
std::string DeltaResidueName(double remainingMass) {
  std::string name;
  if (ResidueSets.empty()) return name;
  const auto& table = ResidueSets[0].Residue;
  for (size_t j = 1; j <= 19 && j < table.size(); ++j)
    if (std::fabs(remainingMass - static_cast<double>(table[j].mass)) <= 0.2) name = table[j].TLN;
  return name;
}

// Example: block "PEPTIDE" against "XPEPTIDEX" gives 2. The partial test uses "EPTI". A one-letter
// block has an empty partial and can only score 2 or 0.
int BlockInSequence(std::string_view block, std::string_view proposed) {
  if (proposed.size() < block.size()) return 0;
  if (!block.empty() && proposed.find(block) != std::string_view::npos) return 2;
  const std::string_view partial = block.substr(std::min<size_t>(1, block.size()), 4);
  if (!partial.empty() && proposed.find(partial) != std::string_view::npos) return 1;
  return 0;
}
