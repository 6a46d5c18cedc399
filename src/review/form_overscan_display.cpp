// Showing one result: the three ways a window makes a result current and the one display
// that every window shares.
#include <algorithm>
#include <string>

#include "crosslink/crosslink_ladders.h"
#include "model/globals.h"
#include "model/ladder_choice.h"
#include "model/ladder_input.h"
#include "model/search_settings.h"
#include "model/settings.h"
#include "review/form_chart.h"
#include "review/form_fragment_matrix.h"
#include "review/form_mass_error.h"
#include "review/form_ms1.h"
#include "review/form_overscan.h"
#include "review/form_peptide.h"
#include "review/pending_review_calls.h"
#include "search/internal_fragments.h"
#include "shell/form_main.h"
#include "ui/busy.h"
#include "ui/numbers.h"
#include "tools/form_precursors.h"

namespace {

// True only when i indexes a container of that size; the sign test comes before the cast, so -1
// cannot wrap round to a huge unsigned value and pass.
bool InList(int i, size_t size) { return i >= 0 && static_cast<size_t>(i) < size; }

// Index 0 is refused for both protein and peptide, and so is any out-of-range index, giving an
// empty string. Callers can therefore join the result without checks: SequenceOf(0, 3) gives "".
std::string SequenceOf(int protein, int peptide) {
  if (protein < 1 || !InList(protein, Proteins.size())) return {};
  const auto& peptides = Proteins[static_cast<size_t>(protein)].Peptides;
  return peptide >= 1 && InList(peptide, peptides.size()) ? std::string(peptides[static_cast<size_t>(peptide)].sequence)
                                                          : std::string();
}

// The ladders of the shown result by its file's fragmentation mode and residue set. A
// linear result takes the search's own choice, without the custom ladder; a cross-link
// takes the linked ladders.
void BuildShownLadders(const TScan& scan, const TScanResult& result) {
  // The ladder is cleared before any early return, so a scan whose file is not in the list shows
  // no ladder rather than the previous result's.
  ClearFragments(CidFragment);
  if (!InList(scan.FileID, MGFFiles.size())) return;
  const TMGFfile& file = MGFFiles[static_cast<size_t>(scan.FileID)];
  if (!result.Crosslink) {
    // A copy of the search's ladder settings, so switching off the custom ladder here leaves the
    // search's own settings unchanged.
    LadderSettings settings = CurrentSearchSettings().ladder;
    settings.customFragmentation = false;
    WriteLadderForFile(CidFragment, file, CurrentPeptideRecord(), settings, MaxFragmentCharge);
    return;
  }
  // One cross-link pointer drives every build below. A fragmentation mode other than these three
  // builds no linked ladder, and the list stays cleared.
  const int x = result.Crosslinkpointer;
  if (file.FragmentMode == "ETD") {
    BuildCrosslinkLaddersETD(x, 0, true);
  } else if (file.FragmentMode == "CID") {
    BuildCrosslinkLaddersCID(x, 0, true);
  } else if (file.FragmentMode == "other") {
    // For "other", both fragmentation types are built for residue sets 0 and 1. Only the first of
    // the four calls passes true as its last argument.
    BuildCrosslinkLaddersCID(x, 0, true);
    BuildCrosslinkLaddersCID(x, 1, false);
    BuildCrosslinkLaddersETD(x, 0, false);
    BuildCrosslinkLaddersETD(x, 1, false);
  }
}

// The captions show the raw counts, while the bars are scaled so the largest count reaches 100.
// For example, XAA=50 and XAB=200 with the rest 0 give heights 25, 100, 0 and 0.
void ShowLabelQuantities(const TScanResult& result) {
  const TScanResultExtra& r = result.Extra.Get();
  TFormMS1& ms1 = *FormMS1;
  ms1.SeriesLAbelledXIC.Clear();
  // Zero is included in the maximum, so the scale can never be negative.
  const int64_t most = std::max({int64_t{0}, r.XAA, r.XAB, r.XBA, r.XBB});
  ms1.LXICAA.SetCaption(std::to_string(r.XAA));
  ms1.LXICAB.SetCaption(std::to_string(r.XAB));
  ms1.LXICBA.SetCaption(std::to_string(r.XBA));
  ms1.LXICBB.SetCaption(std::to_string(r.XBB));
  const std::pair<const char*, int64_t> bars[] = {{"AA", r.XAA}, {"AB", r.XAB}, {"BA", r.XBA}, {"BB", r.XBB}};
  for (int i = 0; i < 4; ++i) {
    // All four 0: bars of no height rather than a division by zero.
    const float height = most > 0 ? static_cast<float>(100.0 * static_cast<double>(bars[i].second) / most) : 0.0f;
    // The bars sit at x positions 1 to 4, in the order AA, AB, BA, BB.
    ms1.SeriesLAbelledXIC.Add(i + 1, height, bars[i].first);
  }
}

}  // namespace

// The scan is taken from the result's own ScanID. Result 0 is refused, and so is a result whose
// scan is not in the list.
void TFormOverscan::SelectAResult(int ResultID) {
  // The busy check comes before any Current value is written, so a refused click leaves the
  // current selection as it was.
  if (ui::RefusedWhileBusy()) return;
  if (ResultID < 1 || !InList(ResultID, ScanResults.size())) return;
  const int scan = ScanResults[static_cast<size_t>(ResultID)].ScanID;
  if (scan < 0 || !InList(scan, Scans.size())) return;
  CurrentScan = scan;
  CurrentResult = ResultID;
  CurrentGlycoResult = 0;
  DisplayResult();
}

// Unlike SelectAResult, result 0 and scan 0 pass these checks. The Current values are set, but
// DisplayResult then draws nothing when the scan is 0.
void TFormOverscan::SelectascanByID(int myresult, int myscan) {
  if (myscan < 0) return;
  if (ui::RefusedWhileBusy()) return;
  if (!InList(myresult, ScanResults.size()) || !InList(myscan, Scans.size())) return;
  CurrentScan = myscan;
  CurrentResult = myresult;
  CurrentGlycoResult = 0;
  DisplayResult();
}

// Makes the result current and annotates its scan without DisplayResult: there is no busy check,
// and strips, chart captions and MS1 are left alone. The ids are set first, then the work scan is
// made and the ladder built, and only then is the scan annotated.
void TFormOverscan::AnnotateResult(int myresult, int myscan) {
  if (!InList(myresult, ScanResults.size()) || myscan < 1 || !InList(myscan, Scans.size())) return;
  const TScanResult& result = ScanResults[static_cast<size_t>(myresult)];
  CurrentScan = myscan;
  CurrentResult = myresult;
  CurrentGlycoResult = 0;
  CurrentProtein = result.ProteinAID;
  CurrentPeptide = result.PeptideAID;
  CurrentProteinB = result.ProteinBID;
  CurrentPeptideB = result.PeptideBID;
  CurrentProteinC = result.ProteinCID;
  CurrentPeptideC = result.PeptideCID;
  FormMain->MakeRefWorkscan(myscan);
  BuildShownLadders(Scans[static_cast<size_t>(myscan)], result);
  FormMain->AnnotateRefWorkscan(myscan, myresult);
}

// Only grids 1 to 5 are accepted. ResultID and ScanID are found by header, so the column order
// does not matter. A missing column or a non-numeric cell reads as 0, for example "abc" gives 0.
void TFormOverscan::SelectAScan(int gridNumber, int row) {
  if (gridNumber < 1 || gridNumber > 5) return;
  const ui::StringGrid& grid = *ResultGrids[static_cast<size_t>(gridNumber)];
  if (row < 0 || row >= grid.RowCount()) return;
  auto cell = [&](const char* header) {
    const int col = grid.ColumnByHeader(header);
    return col < 0 ? 0 : static_cast<int>(ui::StrToIntDef(grid.Cells(col, row), 0));
  };
  const int result = cell("ResultID"), scan = cell("ScanID");
  // A negative scan can only come from a cell that holds a negative number.
  if (scan < 0) return;
  if (ui::RefusedWhileBusy()) return;
  if (!InList(result, ScanResults.size()) || !InList(scan, Scans.size())) return;
  CurrentScan = scan;
  CurrentResult = result;
  CurrentGlycoResult = 0;
  DisplayResult();
}

// The display shared by every way of selecting a result. It copies the result's protein and
// peptide ids into the Current values, clears the chart, and lays out the strips by peptide count.
// It then builds the ladder, draws fragments and errors, and refreshes the matrix, the MS1 window
// and the clipboard. With both Current values at 0 nothing is selected, and it returns at once.
void TFormOverscan::DisplayResult() {
  if (CurrentResult == 0 && CurrentScan == 0) return;
  if (ui::RefusedWhileBusy()) return;
  if (!InList(CurrentResult, ScanResults.size()) || CurrentScan < 1 || !InList(CurrentScan, Scans.size())) return;
  const TScanResult& result = ScanResults[static_cast<size_t>(CurrentResult)];
  const TScan& scan = Scans[static_cast<size_t>(CurrentScan)];
  CurrentProtein = result.ProteinAID;
  CurrentPeptide = result.PeptideAID;
  CurrentProteinB = result.ProteinBID;
  CurrentPeptideB = result.PeptideBID;
  CurrentProteinC = result.ProteinCID;
  CurrentPeptideC = result.PeptideCID;
  // The internal fragments are reset before the peptide branches below fill them for this result.
  ResetList(InternalFragments, 1);
  TFormChart& chart = *FormChart;
  TFormPeptide& strip = *FormPeptide;
  chart.ClearChart();
  CurrentGlycoResult = 0;
  chart.Lscantitle.SetCaption(ScanTitleLine(scan));
  FormMain->MakeRefWorkscan(CurrentScan);

  // The strip panel is hidden while its panels are resized and shown again afterwards. A negative
  // top leaves that panel's Top unchanged.
  auto resizeStrips = [&](int height, int heightB, int topB, int heightC, int topC) {
    strip.PanelMain.SetVisible(false);
    strip.Height = height;
    strip.PanelPepC.Height = heightC;
    if (topC >= 0) strip.PanelPepC.Top = topC;
    strip.PanelPepB.Height = heightB;
    if (topB >= 0) strip.PanelPepB.Top = topB;
    strip.PanelPepB.Changed();
    strip.PanelPepC.Changed();
    strip.PanelMain.SetVisible(true);
    strip.Changed();
  };
  const std::string sequenceA = SequenceOf(CurrentProtein, CurrentPeptide);
  std::string sequenceText;
  // The branches add up: a three-peptide result runs all three, and each branch overwrites
  // sequenceText.
  if (CurrentPeptide > 0) {
    InternalFragmentsOfPeptide(CurrentProtein, CurrentPeptide);
    sequenceText = sequenceA;
    // The strip only grows here. A window the user has made taller than 130 keeps its height.
    if (strip.Height < 130) resizeStrips(111, 0, -1, 0, -1);
    strip.DrawPeptideA(CurrentResult, 0, 0);
  }
  if (CurrentPeptideB > 0) {
    // The pair's fragments are marked at the result's own link sites.
    int linkA = 0, linkB = 0;
    // The link sites stay 0 unless the result is a cross-link whose pointer is in range.
    if (result.Crosslink && result.Crosslinkpointer >= 1 && InList(result.Crosslinkpointer, Crosslinks.size())) {
      linkA = Crosslinks[static_cast<size_t>(result.Crosslinkpointer)].RelativeResA;
      linkB = Crosslinks[static_cast<size_t>(result.Crosslinkpointer)].RelativeResB;
    }
    InternalFragmentsOfPair(CurrentProtein, CurrentPeptide, CurrentProteinB, CurrentPeptideB, linkA, linkB);
    sequenceText = sequenceA + " X " + SequenceOf(CurrentProteinB, CurrentPeptideB);
    // Pair layout: height 183, with panel B (72 high) at top 73 under A. A height already between
    // 150 and 200 is kept.
    if (strip.Height > 200 || strip.Height < 150) resizeStrips(183, 72, 73, 0, 146);
    strip.DrawPeptideB(CurrentResult, 0, 0);
    // The fragment matrix is for single peptides; it is filled again further down only when there
    // is no protein B or C.
    FormFragmentMatrix->Hide();
  }
  if (CurrentPeptideC > 0) {
    // The text order is A X C X B, which matches the three-peptide layout: panel C at top 73 and
    // panel B at 146.
    sequenceText = sequenceA + " X " + SequenceOf(CurrentProteinC, CurrentPeptideC) + " X " +
                   SequenceOf(CurrentProteinB, CurrentPeptideB);
    // Example: from height 111, the pair branch sets 183, and since 183 is below 210 this branch
    // then sets 256.
    if (strip.Height < 210) resizeStrips(256, 72, 146, 72, 73);
    strip.DrawPeptideC(CurrentResult, 0, 0);
  }
  chart.Lsequence.SetCaption(sequenceText);

  // The ladder is built after the strips are drawn and before DrawCIDfragments draws the scan's
  // fragments.
  BuildShownLadders(scan, result);
  FormMain->DrawCIDfragments(CurrentScan, CurrentResult);
  FormMassError->PopulatePeakErrors();
  // Theoretical peaks are shown only for scans with DbResult 0, and only while the menu item is
  // checked.
  if (scan.DbResult == 0 && chart.MenuTheoretical.Checked()) FormMain->Showtheoretical(CurrentScan);
  FormMassError->PopulatePeakErrors();
  // The details are appended to the lines already in the memo. Peaks at m/z 10 or below are
  // skipped, and a peak without a type gets an empty label.
  if (chart.CbDetails.Checked()) {
    std::vector<std::string> memo = chart.Mpeaks.Lines.Items();
    memo.push_back("Parent mass:\t" + ui::FormatFloat("#.###", scan.precursormass) + " Z=" + scan.charge);
    memo.emplace_back();
    for (size_t j = 0; j < scan.mz.size(); ++j)
      if (scan.mz[j] > 10)
        memo.push_back(ui::FormatFloat("#.###", scan.mz[j]) + "\t" +
                       (j < scan.peaktype.size() ? scan.peaktype[j].str() : std::string()));
    chart.Mpeaks.Lines.Assign(std::move(memo));
  }
  MarkScanInPrecursorOverview(CurrentScan);
  chart.GpScan();
  if (CurrentProtein > 0 && CurrentProteinB == 0 && CurrentProteinC == 0) FormFragmentMatrix->PopulateMatrix();
  // The MS1 steps run only when there is more than one MS1 scan. Both hunt windows are set to 500
  // before the hunt, and the label quantities are shown only for cross-links.
  if (MS1ScanCount > 1) {
    HuntWindowBefore = HuntWindowAfter = 500;
    FormMS1->HuntPrecursorPeak(CurrentResult);
    if (result.Crosslink) ShowLabelQuantities(result);
    if (!FormMS1->Visible()) FormMS1->Show();
    FormMS1->QuantSelected();
  }
  if (!strip.Visible()) strip.Show();
  // Each displayed result also copies its peaks to the clipboard.
  chart.CopyPeaksTOClipboard();
  if (!chart.Visible()) chart.Show();
  chart.TbTolerance.SetEnabled(true);
}
