/*
 * Labels immonium peaks in the scans of identified results, by two routes that must give the same
 * labels. LabelledScan checks each result and hands back peptide A's sequence and its scan. For
 * each ion whose residue text appears in that sequence, every peak within the tolerance gets the
 * "immonium" peak type and the ion's description through Label. The plain route tests every peak.
 * The fast route sorts peak indices by m/z once per scan, binary-searches a slightly wider window,
 * and leaves the final decision to the same Near test.
 */
#include "input/immonium_labels.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <string>
#include <vector>

#include "model/globals.h"
#include "model/scan_annotations.h"

namespace {

const PeakLabel kImmonium("immonium");

// True only for 1-based indices 1 to size-1, so element 0 and negative indices are out.
bool InList(int i, size_t size) { return i >= 1 && static_cast<size_t>(i) < size; }

// The comparison is done in double and is inclusive, so a peak exactly t away is labelled by both
// routes.
bool Near(float mz, float ion, double tol) {
  return std::fabs(static_cast<double>(mz) - static_cast<double>(ion)) <= tol;
}

// Peptide A's sequence and scan of a result that gets labels; null when it gets none.
TScan* LabelledScan(const TScanResult& r, std::string_view& sequence) {
  if (r.ignore || r.ProteinAID < 1 || r.PeptideAID < 1) return nullptr;
  if (!InList(r.ProteinAID, Proteins.size()) || !InList(r.ScanID, Scans.size())) return nullptr;
  const auto& peptides = Proteins[static_cast<size_t>(r.ProteinAID)].Peptides;
  if (!InList(r.PeptideAID, peptides.size())) return nullptr;
  sequence = peptides[static_cast<size_t>(r.PeptideAID)].sequence.str();
  return &Scans[static_cast<size_t>(r.ScanID)];
}

// An empty residue never matches; otherwise the residue text is searched as a substring of the
// sequence.
bool Occurs(const std::string& residue, std::string_view sequence) {
  return !residue.empty() && sequence.find(residue) != std::string::npos;
}

void Label(TScan& scan, size_t j, const Timmonium& ion) {
  // The annotation arrays are sized on first use, when their length differs from the m/z array;
  // later calls write in place.
  if (scan.peaktype.size() != scan.mz.size()) SizePeakAnnotations(scan);
  scan.peaktype[j] = kImmonium;
  scan.Iontype[j] = ion.description;
}

// Only peaks that have both an m/z and an intensity are visited.
size_t PeakCount(const TScan& scan) { return std::min(scan.mz.size(), scan.intensity.size()); }

}  // namespace

void LabelImmoniumPeaksPlain(float toleranceMz) {
  const double t = toleranceMz;
  for (size_t r = 1; r < ScanResults.size(); ++r) {
    std::string_view sequence;
    TScan* scan = LabelledScan(ScanResults[r], sequence);
    if (scan == nullptr) continue;
    for (size_t i = 1; i < ImmoniumIons.size(); ++i) {
      const Timmonium& ion = ImmoniumIons[i];
      if (!Occurs(ion.residue, sequence)) continue;
      for (size_t j = 1; j < PeakCount(*scan); ++j)
        if (Near(scan->mz[j], ion.mz, t)) Label(*scan, j, ion);
    }
  }
}

void LabelImmoniumPeaks(float toleranceMz) {
  const double t = toleranceMz;
  // Element 0 is blank, so fewer than two elements means there is no ion.
  if (ImmoniumIons.size() < 2) return;
  std::vector<uint32_t> order;  // peaks 1 .. last of the current scan in m/z order
  // The scan that `order` belongs to; results that follow one another on the same scan reuse the
  // sort.
  const TScan* ordered = nullptr;
  for (size_t r = 1; r < ScanResults.size(); ++r) {
    std::string_view sequence;
    TScan* scan = LabelledScan(ScanResults[r], sequence);
    if (scan == nullptr) continue;
    const size_t peaks = PeakCount(*scan);
    // Index 0 holds no peak, so fewer than two elements means the scan has no peak.
    if (peaks < 2) continue;
    if (ordered != scan) {
      order.resize(peaks - 1);
      std::iota(order.begin(), order.end(), 1u);
      const std::vector<float>& mz = scan->mz;
      // Peaks already sorted keep the identity order; stable_sort keeps peaks of equal m/z in
      // index order.
      if (!std::is_sorted(mz.begin() + 1, mz.begin() + static_cast<std::ptrdiff_t>(peaks)))
        std::stable_sort(order.begin(), order.end(), [&](uint32_t a, uint32_t b) { return mz[a] < mz[b]; });
      ordered = scan;
    }
    for (size_t i = 1; i < ImmoniumIons.size(); ++i) {
      const Timmonium& ion = ImmoniumIons[i];
      // `!(t >= 0)` also skips a NaN tolerance; Near is never true for NaN or a negative t anyway.
      if (!Occurs(ion.residue, sequence) || !(t >= 0)) continue;
      // A window a little wider than the test; the test decides each peak.
      const double slack = 1e-4 + 1e-6 * std::fabs(static_cast<double>(ion.mz));
      const double lo = ion.mz - t - slack, hi = ion.mz + t + slack;
      // Finds the first peak in m/z order at or above lo; the loop below stops at the first peak
      // above hi.
      auto first = std::lower_bound(order.begin(), order.end(), lo,
                                    [&](uint32_t j, double x) { return scan->mz[j] < x; });
      for (auto it = first; it != order.end() && scan->mz[*it] <= hi; ++it)
        if (Near(scan->mz[*it], ion.mz, t)) Label(*scan, *it, ion);
    }
  }
}
