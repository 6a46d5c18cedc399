// Showing a glycopeptide result in the spectrum window and a released glycan in the result
// list's own glycan chart. Both draw the result's annotated copy of its scan (1-based peak
// arrays; element 0 is no peak and is not drawn).
#include <string>

#include "model/globals.h"
#include "model/ladder_custom.h"
#include "review/form_chart.h"
#include "review/form_overscan.h"
#include "review/form_peptide.h"
#include "shell/form_main.h"
#include "ui/numbers.h"

namespace {

bool InList(int i, size_t size) { return i >= 1 && static_cast<size_t>(i) < size; }

std::string PeptideSequence(int protein, int peptide) {
  if (!InList(protein, Proteins.size())) return {};
  const auto& peptides = Proteins[static_cast<size_t>(protein)].Peptides;
  return InList(peptide, peptides.size()) ? std::string(peptides[static_cast<size_t>(peptide)].sequence) : std::string();
}

template <class T>
T At(const std::vector<T>& v, size_t i) {
  return i < v.size() ? v[i] : T{};
}

// Vertical marks would sit on the bar: the label is moved up by leading blanks.
constexpr const char* kVerticalMarkPadding = "                                   ";  // 35 blanks

void DrawGlycoPeaks(TFormChart& chart, const TScan& scan) {
  const bool vertical = chart.Series(kSeriesIsotopes).MarksAngle() == 90;
  const size_t peaks = std::min(scan.mz.size(), scan.intensity.size());
  std::vector<std::string> memo = chart.Mpeaks.Lines.Items();
  chart.Chart1.BeginUpdate();
  for (size_t j = 1; j < peaks; ++j) {
    const std::string& type = At(scan.peaktype, j).str();
    const std::string label = vertical ? kVerticalMarkPadding + type : type;
    const double x = scan.mz[j], y = scan.intensity[j];
    switch (At(scan.Extra().peakcategory, j)) {
      case 0:
        // The series follows the peak's own label, not the padding added for the marks.
        chart.Series(type.empty() ? kSeriesSingletons : kSeriesUndefined).Add(x, y);
        break;
      case 1:
        chart.Series(kSeriesIsotopes).Add(x, y);
        break;
      case 2:
        chart.Series(kSeriesPeptideAnchors).Add(x, y, label);
        memo.push_back("Anchor: " + label);
        break;
      case 4:
        chart.Series(kSeriesOxonium).Add(x, y, label);
        memo.push_back("Oxonium: " + label);
        break;
      case 5:
        chart.Series(kSeriesGlycanFragments).Add(x, y, label);
        memo.push_back("Glycan fragment: " + label);
        break;
      default:
        break;
    }
  }
  chart.Chart1.EndUpdate();
  chart.Mpeaks.Lines.Assign(std::move(memo));
}

}  // namespace

void TFormOverscan::selectaGLYCOscan(int MyGlycoResult) {
  if (!InList(MyGlycoResult, GlycoResults.size())) return;
  const TGlyresult& g = GlycoResults[static_cast<size_t>(MyGlycoResult)];
  TFormChart& chart = *FormChart;
  CurrentGlycoResult = MyGlycoResult;
  CurrentResult = 0;
  ResetList(InternalFragments, 1);
  chart.ClearChart();
  chart.Lscantitle.SetCaption(ScanTitleLine(g.ResultScan));
  chart.Lsequence.SetCaption(PeptideSequence(g.Protein, g.Peptide));
  DrawGlycoPeaks(chart, g.ResultScan);
  // The scan on screen is the one the scan commands act on, with or without a ladder.
  CurrentScan = g.Scan;
  if (g.peptidefragments > 0 && InList(g.Scan, Scans.size())) {
    CurrentProtein = g.Protein;
    CurrentPeptide = g.Peptide;
    FragmentOther(0, true);
    FormMain->MakeRefWorkscan(CurrentScan);
    if (CurrentPeptide > 0) FormPeptide->DrawPeptideA(0, CurrentProtein, CurrentPeptide);
    FormMain->DrawCIDfragments(CurrentScan, 0);
  }
  if (!chart.Visible()) chart.Show();
  chart.TbTolerance.SetEnabled(true);
  chart.CopyPeaksTOClipboard();
}

void TFormOverscan::SelectFreeGlycanResult(int myResult) {
  if (myResult < 0 || static_cast<size_t>(myResult) >= FreeGlycanResults.size()) return;
  const TScan& scan = FreeGlycanResults[static_cast<size_t>(myResult)].Resultscan;
  ChartFreeGlycan.BeginUpdate();
  SeriesMono.Clear();
  SeriesIsotope.Clear();
  SeriesGlycan.Clear();
  const size_t peaks = std::min(scan.mz.size(), scan.intensity.size());
  for (size_t i = 1; i < peaks; ++i) {
    const double x = scan.mz[i], y = scan.intensity[i];
    const PeakLabel type = At(scan.peaktype, i);
    bool drawn = false;
    if (type == kMono) {
      SeriesMono.Add(x, y, {}, ui::clRed);
      drawn = true;
    }
    if (type == kIsotope) {
      SeriesIsotope.Add(x, y);
      drawn = true;
    }
    if (At(scan.Extra().peakcategory, i) > 3) {
      SeriesGlycan.Add(x, y, type.str(), ui::clBlue);
      drawn = true;
    }
    if (!drawn) SeriesMono.Add(x, y, {}, ui::clRed);
  }
  ChartFreeGlycan.SetTitle("Scan: " + scan.finnegan + "; " + ScanTitleLine(scan));
  ChartFreeGlycan.EndUpdate();
}
