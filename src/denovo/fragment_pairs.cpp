/*
 * Counts pairs of scan peaks whose m/z spacing matches a trio block mass, and labels them. The
 * main form uses a TrioMassIndex, which sorts the one- and two-residue masses once, so each
 * candidate pair searches only the masses near its spacing. The form in namespace plain loops over
 * every block, first peak and later peak. Both forms share the peak filters and Mark, so labels
 * and slice hits follow the same rules.
 */
#include "denovo/fragment_pairs.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "denovo/denovo_scan.h"
#include "model/scan_annotations.h"
#include "ui/numbers.h"

namespace {

// A block matches when its mass and the spacing differ by at most this, compared in double.
constexpr double kPairTolerance = 0.1;

bool Takes(const TScan& s, size_t j) {
  return PeakValue(s.RelativeIntensity, j) > 5 && PeakText(s.peaktype, j) != "isotope" && !PeakValue(s.IsLossPeak, j);
}
bool TakesAsFirst(const TScan& s, size_t j) {
  return s.mz[j] > 250 && PeakValue(s.IntensityRank, j) <= 10 && Takes(s, j);
}
bool ChargesFit(const TScan& s, size_t k, size_t l) {
  const int a = PeakValue(s.peakCharge, k), b = PeakValue(s.peakCharge, l);
  return a == b || a == 0 || b == 0;
}
bool Within(float mass, float d) { return std::fabs(static_cast<double>(mass) - static_cast<double>(d)) <= kPairTolerance; }

// Labels one matched pair; any L other than 1 writes Iontype "2". Example: l at m/z 428.25 gives
// 4.2825, which rounds to slice 4. A slice outside the vector is still counted by the caller but
// not recorded here.
void Mark(TScan& s, size_t k, size_t l, int L, std::vector<int>& slices) {
  SizePeakAnnotations(s);
  static const PeakLabel canno("Canno"), one("1"), two("2");
  s.peaktype[k] = s.peaktype[l] = canno;
  s.Iontype[k] = s.Iontype[l] = L == 1 ? one : two;
  const int64_t slice = ui::Round(static_cast<double>(s.mz[l]) / 100.0);
  if (slice >= 0 && static_cast<size_t>(slice) < slices.size()) ++slices[static_cast<size_t>(slice)];
}

}  // namespace

// Blocks of three or more residues are left out, so Masses serves L of 1 or 2; any other L reads
// the two-residue list.
TrioMassIndex::TrioMassIndex(const DenovoBlockList& trio) {
  for (size_t t = 0; t < trio.size(); ++t) {
    if (trio.residues(t) == 1) one_.push_back(trio.Mass(t));
    if (trio.residues(t) == 2) two_.push_back(trio.Mass(t));
  }
  std::sort(one_.begin(), one_.end());
  std::sort(two_.begin(), two_.end());
}

int CountFragmentPairs(TScan& scan, const TrioMassIndex& index, int L, std::vector<int>& slices) {
  std::fill(slices.begin(), slices.end(), 0);
  const std::vector<float>& masses = index.Masses(L);
  const size_t n = PeakCount(scan);
  if (masses.empty() || n < 2) return 0;
  // A window a little wider than the tolerance; Within decides.
  const double widen = kPairTolerance + 1e-3;
  const double lowest = static_cast<double>(masses.front()) - widen, highest = static_cast<double>(masses.back()) + widen;
  const float maxSpacing = static_cast<float>(L * 200);
  // When m/z ascends from peak 1 (entry 0 unused), one spacing beyond maxSpacing means every later
  // peak is farther too, so the inner loop stops. Otherwise it only skips that peak.
  const bool ascending = std::is_sorted(scan.mz.begin() + 1, scan.mz.end());
  // Indices of the peaks that pass Takes, in ascending order, so upper_bound finds the first one
  // after k.
  std::vector<size_t> later;
  later.reserve(n);
  for (size_t l = 1; l <= n; ++l)
    if (Takes(scan, l)) later.push_back(l);
  int count = 0;
  for (size_t k = 1; k <= n; ++k) {
    if (!TakesAsFirst(scan, k)) continue;
    const bool strongK = PeakValue(scan.RelativeIntensity, k) > 25;
    for (auto it = std::upper_bound(later.begin(), later.end(), k); it != later.end(); ++it) {
      const size_t l = *it;
      const float d = scan.mz[l] - scan.mz[k];
      if (d > maxSpacing) {
        if (ascending) break;
        continue;
      }
      if (static_cast<double>(d) < lowest || static_cast<double>(d) > highest) continue;
      if (!strongK && PeakValue(scan.RelativeIntensity, l) <= 25) continue;
      if (!ChargesFit(scan, k, l)) continue;
      // Each mass in the widened window is checked exactly by Within. Equal masses each mark and
      // count again, as each block does in the plain form. Example: d 128.05 against mass 128.09
      // differs by 0.04 and counts.
      auto m = std::lower_bound(masses.begin(), masses.end(), static_cast<float>(static_cast<double>(d) - widen));
      for (; m != masses.end() && static_cast<double>(*m) <= static_cast<double>(d) + widen; ++m) {
        if (!Within(*m, d)) continue;
        Mark(scan, k, l, L, slices);
        ++count;
      }
    }
  }
  return count;
}

namespace plain {

// The block loop is outermost, so one pair counts once per matching block. A spacing beyond L x
// 200 skips that peak but does not end the loop.
int CountFragmentPairs(TScan& scan, const DenovoBlockList& trio, int L, std::vector<int>& slices) {
  std::fill(slices.begin(), slices.end(), 0);
  int count = 0;
  const size_t n = PeakCount(scan);
  for (size_t t = 0; t < trio.size(); ++t) {
    if (trio.residues(t) != L) continue;
    const float m = trio.Mass(t);
    for (size_t k = 1; k <= n; ++k) {
      if (!TakesAsFirst(scan, k)) continue;
      for (size_t l = k + 1; l <= n; ++l) {
        if (!Takes(scan, l)) continue;
        if (PeakValue(scan.RelativeIntensity, k) <= 25 && PeakValue(scan.RelativeIntensity, l) <= 25) continue;
        const float d = scan.mz[l] - scan.mz[k];
        if (d > static_cast<float>(L * 200)) continue;
        if (!ChargesFit(scan, k, l)) continue;
        if (!Within(m, d)) continue;
        Mark(scan, k, l, L, slices);
        ++count;
      }
    }
  }
  return count;
}

}  // namespace plain
