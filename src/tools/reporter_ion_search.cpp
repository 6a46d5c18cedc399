/*
 * Labels the peaks of eligible MS/MS scans that lie within the tolerance of a searched reporter
 * ion, flags their scans and extends the notes of those scans' results. It then carries the scan
 * flags over to the unique precursors. FlagReporterIonPrecursors reads only the scans'
 * FlagReporterIon, which MarkReporterIonScans sets, so the marking pass comes first.
 */
#include "tools/reporter_ion_search.h"

#include <cmath>
#include <vector>

#include "model/globals.h"
#include "model/scan_annotations.h"
#include "tools/results_by_scan.h"

void MarkReporterIonScans(float toleranceMz, ResultLookup lookup, const std::function<void(int)>& afterScan) {
  const PeakLabel kReporter("MREP");
  // The indices of the searched ions, with their names turned into labels once, so the per-peak
  // loop only compares masses.
  std::vector<size_t> chosen;
  for (size_t i = 1; i < ReporterIons.size(); ++i)
    if (ReporterIons[i].FlagSearch) chosen.push_back(i);
  std::vector<PeakLabel> names;
  for (size_t i : chosen) names.emplace_back(ReporterIons[i].Name);
  const ResultsByScan byScan;
  for (size_t j = 1; j < Scans.size(); ++j) {
    TScan& scan = Scans[j];
    if (!scan.flagZIgnore && !scan.flagFragIgnore && !scan.flagIgnoreScan && scan.MSLevel > 1) {
      CurrentScan = static_cast<int32_t>(j);
      for (size_t v = 1; v < scan.mz.size(); ++v) {
        for (size_t k = 0; k < chosen.size(); ++k) {
          // The test is negated so that a NaN m/z or mass never matches. Each matching pair of
          // peak and ion appends one more " +reporter", so a scan with three matching peaks adds
          // it three times to each of its results' notes.
          if (!(std::fabs(scan.mz[v] - ReporterIons[chosen[k]].Mass) <= toleranceMz)) continue;
          SizePeakAnnotations(scan);
          scan.peaktype[v] = kReporter;
          scan.Iontype[v] = names[k];
          scan.FlagReporterIon = true;
          if (lookup == ResultLookup::ByScan) {
            for (int32_t r : byScan.Of(static_cast<int64_t>(j))) {
              SharedText& note = ScanResults[static_cast<size_t>(r)].note;
              note = note + " +reporter";
            }
          } else {
            for (size_t r = 1; r < ScanResults.size(); ++r) {
              TScanResult& result = ScanResults[r];
              if (result.ScanID == static_cast<int32_t>(j)) result.note = result.note + " +reporter";
            }
          }
        }
      }
    }
    if (afterScan) afterScan(static_cast<int>(j));
  }
}

void FlagReporterIonPrecursors(const std::function<void(int)>& afterMember) {
  for (size_t u = 1; u < UniquePrecursors.size(); ++u) {
    TUniquePrecursor& precursor = UniquePrecursors[u];
    for (size_t m = 1; m < precursor.Scans.size(); ++m) {
      const int32_t s = precursor.Scans[m];
      if (s >= 1 && static_cast<size_t>(s) < Scans.size() && Scans[static_cast<size_t>(s)].FlagReporterIon)
        precursor.FlagReporterIon = true;
      if (afterMember) afterMember(static_cast<int>(u));
    }
  }
}
