// The spectrum window's tools on the shown scan: the peak click (log a peak, or the mass
// difference of two clicked peaks read as residues), the golden pairs, the scan as MGF
// text, and the scan commands "Unassign scan" and "Purge scan".
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "input/peak_mz_index.h"
#include "model/globals.h"
#include "model/residues.h"
#include "model/scan_annotations.h"
#include "model/settings.h"
#include "review/form_chart.h"
#include "shell/form_main.h"
#include "tools/form_precursors.h"
#include "ui/busy.h"
#include "ui/numbers.h"

namespace {

// Index 0 counts as outside: the lists are 1-based with entry 0 unused.
bool InList(int i, size_t size) { return i >= 1 && static_cast<size_t>(i) < size; }

std::string Int(int64_t v) { return std::to_string(v); }

// Fixed, not the fragment tolerance: the pairs are a coarse check of the scan.
constexpr float kGoldenPairTolerance = 0.2f;

bool IsIsotope(const TScan& s, size_t j) { return j < s.peaktype.size() && s.peaktype[j] == kIsotope; }
int PeakChargeOf(const TScan& s, size_t j) { return j < s.peakCharge.size() ? s.peakCharge[j] : 0; }
// The peaks end where the shorter of the mz and intensity arrays ends.
size_t LastPeak(const TScan& s) { return std::min(s.mz.size(), s.intensity.size()); }

// The complements of peak i: a singly charged partner at a, a doubly charged one at b.
struct Complements {
  float a, b;
  int z;  // the peak's charge, 0 read as 1
};

// Example with H for HydrogenMass: a peak at 500 with charge 2 has neutral 1000 - 2H; with a
// precursormass of 1500 the complement is 500 + 2H, so a = 500 + 3H and b = 250 + 2H.
Complements ComplementsOf(const TScan& s, size_t i) {
  const int z = std::max(1, PeakChargeOf(s, i));
  const float zf = static_cast<float>(z);
  const float neutral = s.mz[i] * zf - zf * HydrogenMass;
  const float complement = s.precursormass - neutral;
  return {complement + HydrogenMass, (complement + 2 * HydrogenMass) / 2, z};
}

// The pair tests of peaks i and j (j >= i), with their memo lines and counts.
struct GoldenPairCount {
  int recognised = 0, singletons = 0;
  std::vector<std::string> lines;

  // A 1+ hit counts as recognised only when both peaks carry a charge, a 2+ hit only needs j
  // charged. One partner may fall in both windows and is then counted twice.
  void Test(const TScan& s, size_t i, size_t j, const Complements& c) {
    const float mj = s.mz[j];
    const bool chargedI = PeakChargeOf(s, i) > 0, chargedJ = PeakChargeOf(s, j) > 0;
    if (std::fabs(mj - c.a) <= kGoldenPairTolerance) {
      Report(s, i, c, "Golden Pair at " + ui::FormatFloat("#.###", mj) + " 1+");
      ++(chargedI && chargedJ ? recognised : singletons);
    }
    if (std::fabs(mj - c.b) <= kGoldenPairTolerance) {
      Report(s, i, c, "Golden pair at " + ui::FormatFloat("#.###", mj) + " 2+");
      ++(chargedJ ? recognised : singletons);
    }
  }
  // Each hit adds three memo lines: a blank, the peak with its charge, and the pair line.
  void Report(const TScan& s, size_t i, const Complements& c, std::string line) {
    lines.emplace_back();
    lines.push_back("Peak at: " + ui::FormatFloat("#.###", s.mz[i]) + "(" + Int(c.z) + "+)");
    lines.push_back(std::move(line));
  }
};

// The scan the golden pairs look at: the current result's. Null when there is none.
const TScan* GoldenPairScan() {
  // CurrentScan is set to the result's scan even when that scan is not in Scans or when the caller
  // then returns early.
  if (!InList(CurrentResult, ScanResults.size())) return nullptr;
  const int scan = ScanResults[static_cast<size_t>(CurrentResult)].ScanID;
  CurrentScan = scan;
  return InList(scan, Scans.size()) ? &Scans[static_cast<size_t>(scan)] : nullptr;
}

void WriteGoldenPairs(TFormChart& chart, const GoldenPairCount& count) {
  // The pair lines are appended to the memo's present lines and written back in a single Assign.
  std::vector<std::string> memo = chart.Mpeaks.Lines.Items();
  memo.insert(memo.end(), count.lines.begin(), count.lines.end());
  memo.emplace_back();
  memo.emplace_back("Golden pairs in this scan: ");
  memo.push_back("With recognised charges :" + Int(count.recognised));
  memo.push_back("With singletons :" + Int(count.singletons));
  chart.Mpeaks.Lines.Assign(std::move(memo));
}

// The results of a scan lose their place in the lists; one log line each.
void IgnoreResultsOfScan(TFormChart& chart, int scan, const std::string& what) {
  // Every result of the scan is marked ignored, each logged with its index and score.
  for (size_t r = 1; r < ScanResults.size(); ++r) {
    TScanResult& result = ScanResults[r];
    if (result.ScanID != scan) continue;
    result.ignore = true;
    chart.Mpeaks.Lines.Add(what + Int(static_cast<int64_t>(r)) + " with a score of " +
                           ui::FormatFloat("#.###", result.resultscore));
  }
}

}  // namespace

void TFormChart::Chart1ClickSeries(int series, int point) {
  // Clicks on a series or point that does not exist are dropped.
  if (series < 0 || series >= Chart1.SeriesCount() || point < 0 || point >= Series(series).Count()) return;
  const double x = Series(series).X(point), y = Series(series).Y(point);
  // In annotate mode the click is only logged; a half-picked pair is left as it is.
  if (RbAnnotate.Checked()) {
    Mpeaks.Lines.Add("Selected: mz: " + ui::FormatFloat("#.###", x) + " intensity: " + ui::FormatFloat("#.###", y));
    return;
  }
  // The first click of a pair only stores Peak1; the second computes the difference and then
  // resets the pair.
  if (!FlagPeakPicked) {
    Peak1 = static_cast<float>(x);
    peak2 = 0;
    FlagPeakPicked = true;
    Mpeaks.Lines.Add("peak 1 clicked: " + ui::FormatFloat("#.###", x));
    return;
  }
  peak2 = static_cast<float>(x);
  Mpeaks.Lines.Add("peak 2 clicked: " + ui::FormatFloat("#.###", x));
  // Example: clicks at 600.0 and 400.0 give d = 200.0, which a residue of mass 100.0 explains as
  // +2 when within ToleranceMS2.
  const float d = std::fabs(Peak1 - peak2);
  Mpeaks.Lines.Add("MZ difference: " + ui::FormatFloat("#.###", d));
  // Only the first residue set is tested, from entry 1 on.
  if (!ResidueSets.empty()) {
    const std::vector<TResidue>& residues = ResidueSets[0].Residue;
    // A table entry without a mass (J and U unless defined) is no residue: it would
    // "explain" a zero difference.
    for (int i = 1; i <= 3; ++i)
      for (size_t r = 1; r < residues.size(); ++r)
        if (residues[r].mass > 0 && std::fabs(residues[r].mass * static_cast<float>(i) - d) < ToleranceMS2)
          Mpeaks.Lines.Add("This could be a " + residues[r].TLN + " +" + Int(i));
  }
  // Reset so that the next click starts a new pair.
  FlagPeakPicked = false;
  Peak1 = 0;
  peak2 = 0;
  Mpeaks.Lines.Add("");
}

void TFormChart::GpScan() {
  const TScan* scan = GoldenPairScan();
  // Nothing is listed unless the scan-details box is checked.
  if (scan == nullptr || !CbListScanDetails.Checked()) return;
  const TScan& s = *scan;
  PeakMzIndex index;
  index.Build(s);
  GoldenPairCount count;
  std::vector<size_t> partners;
  const size_t last = LastPeak(s);
  // The final peak is never a first peak, but it can be a partner.
  for (size_t i = 1; i + 1 < last; ++i) {
    if (IsIsotope(s, i)) continue;
    const Complements c = ComplementsOf(s, i);
    // Either window may hold a partner; each is tested once, in peak order.
    partners.clear();
    auto collect = [&](int32_t j) {
      if (static_cast<size_t>(j) >= i) partners.push_back(static_cast<size_t>(j));
      return false;
    };
    // The index returns the peaks within the tolerance of each complement; only those with j >= i
    // are kept, so each pair is looked at from its lower peak.
    index.AnyNear(c.a, kGoldenPairTolerance, collect);
    index.AnyNear(c.b, kGoldenPairTolerance, collect);
    std::sort(partners.begin(), partners.end());
    partners.erase(std::unique(partners.begin(), partners.end()), partners.end());
    for (size_t j : partners) count.Test(s, i, j, c);
  }
  WriteGoldenPairs(*this, count);
}

void TFormChart::GpScanPlain() {
  const TScan* scan = GoldenPairScan();
  if (scan == nullptr || !CbListScanDetails.Checked()) return;
  const TScan& s = *scan;
  GoldenPairCount count;
  const size_t last = LastPeak(s);
  // Every later non-isotope peak is tested against each peak, checking all pairs without the
  // index.
  for (size_t i = 1; i + 1 < last; ++i) {
    if (IsIsotope(s, i)) continue;
    const Complements c = ComplementsOf(s, i);
    for (size_t j = i; j < last; ++j)
      if (!IsIsotope(s, j)) count.Test(s, i, j, c);
  }
  WriteGoldenPairs(*this, count);
}

void TFormChart::CopyPeaksTOClipboard() {
  MtoClipboard.Lines.Clear();
  int scanIndex = 0;
  // The current linear result picks the scan first, then the current glyco result; with neither,
  // or with an index outside its list, the memo stays empty.
  if (CurrentResult >= 1) {
    if (!InList(CurrentResult, ScanResults.size())) return;
    scanIndex = ScanResults[static_cast<size_t>(CurrentResult)].ScanID;
  } else if (CurrentGlycoResult >= 1) {
    if (!InList(CurrentGlycoResult, GlycoResults.size())) return;
    scanIndex = GlycoResults[static_cast<size_t>(CurrentGlycoResult)].Scan;
  } else {
    return;
  }
  if (!InList(scanIndex, Scans.size())) return;
  const TScan& s = Scans[static_cast<size_t>(scanIndex)];
  std::vector<std::string> lines;
  lines.reserve(s.mz.size() + 8);
  lines.emplace_back("BEGIN IONS");
  lines.push_back(s.title);
  // The precursor is written with its intensity on one line, followed by the scan's stored charge
  // line.
  lines.push_back("PEPMASS=" + ui::FormatFloat("#.#####", s.precursor) + " " +
                  ui::FormatFloat("#.##", s.PrecursorIntensity));
  lines.push_back(s.charge);
  lines.push_back("RTINSECONDS=" + Int(s.Iretention));
  lines.push_back("SCANS=" + Int(scanIndex));
  for (size_t j = 1; j < LastPeak(s); ++j) {
    const int64_t intensity = ui::Round(s.intensity[j]);
    // Peaks with zero mz, or whose intensity rounds to 0 (e.g. 0.4), are left out.
    if (s.mz[j] > 0 && intensity > 0) lines.push_back(ui::FormatFloat("#.####", s.mz[j]) + " " + Int(intensity));
  }
  lines.emplace_back("END IONS");
  MtoClipboard.Lines.Assign(std::move(lines));
}

void TFormChart::Unassignscan() {
  if (!InList(CurrentScan, Scans.size())) return;
  // Both scan commands do nothing while the program is busy.
  if (ui::RefusedWhileBusy()) return;
  TScan& s = Scans[static_cast<size_t>(CurrentScan)];
  Mpeaks.Lines.Add("unassigning scan: " + Int(CurrentScan) + " finn: " + s.finnegan);
  s.matched = 0;
  // Those series are emptied and every non-isotope peak is then added back as undefined; isotope
  // peaks keep their labels.
  for (int i : {0, 2, 3, 14, 15, 4, 5, 6, 7}) Series(i).Clear();
  SizePeakAnnotations(s);
  TScanExtra* x = s.extra.Has() ? &s.MutableExtra() : nullptr;  // labelling arrays live there when written
  Chart1.BeginUpdate();
  for (size_t j = 1; j < LastPeak(s); ++j) {
    if (s.peaktype[j] == kIsotope) continue;
    s.peaktype[j] = PeakLabel();
    s.Iontype[j] = PeakLabel();
    s.Ioncount[j] = 0;
    if (x && j < x->PeakLabelling.size()) x->PeakLabelling[j] = 0;
    if (x && j < x->CalcPeakLabelling.size()) x->CalcPeakLabelling[j] = 0;
    s.PeakError[j] = 0;
    SeriesUndefined().Add(s.mz[j], s.intensity[j]);
  }
  Chart1.EndUpdate();
  // After the peaks, the scan's results are ignored, the report is rebuilt and the precursor chart
  // redrawn.
  IgnoreResultsOfScan(*this, CurrentScan, "unassigned result: ");
  FormMain->UpdateReport();
  DrawPrecursorChart();
}

void TFormChart::PurgeScan() {
  if (!InList(CurrentScan, Scans.size())) return;
  if (ui::RefusedWhileBusy()) return;
  TScan& s = Scans[static_cast<size_t>(CurrentScan)];
  // Unlike unassigning, purging leaves the peak labels and the chart series as they are and only
  // flags the scan and its results.
  s.flagIgnoreScan = true;
  Mpeaks.Lines.Add("Purging scan: " + s.finnegan);
  IgnoreResultsOfScan(*this, CurrentScan, "Purged result: ");
  FormMain->UpdateReport();
  DrawPrecursorChart();
}
