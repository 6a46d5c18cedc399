// The precursor window's tools: the intensity cut-off, the removal of the visible
// precursors, the scans under the visible points, the MGF exports and the chart copies.
#include <string>

#include "input/mgf_writer.h"
#include "model/globals.h"
#include "model/settings.h"
#include "review/form_parent_scans.h"
#include "shell/form_main.h"
#include "shell/setting_ranges.h"
#include "tools/form_precursors.h"
#include "tools/visible_precursors.h"
#include "ui/busy.h"
#include "ui/host.h"
#include "ui/numbers.h"

// Wires the precursor window's buttons and menu items to tools that act on UniquePrecursors and
// Scans. The removal tools only set precursors' ignore flags, redraw the precursor chart and call
// Nuke, which spreads the flags and refreshes the main report; they refuse while busy and ask
// first. The zoom tool collects the scans under the 2D chart's visible points into the
// parent-scans window. The two exports write numbered MGF blocks through AppendMGFBlock and
// SaveMGFExport. Entry 0 of UniquePrecursors and of Scans is never read.
void TFormPrecursors::WireTools() {
  Button1.OnClick = [this] { Button1Click(); };
  EintensityCutoff.OnKeyDown = [this](ui::KeyEvent& key) { EintensityCutoffKeyDown(key); };
  Button3.OnClick = [this] { Button3Click(); };
  Button2.OnClick = [this] { Button2Click(); };
  BsaveVisible.OnClick = [this] { BsaveVisibleClick(); };
  Ex1.OnClick = [this] { Ex1Click(); };
  Button6.OnClick = [this] { Button6Click(); };
  Button7.OnClick = [this] { Button7Click(); };
  BitBtnPrec.OnClick = [this] { BitBtnPrecClick(); };
  SaveGraphics1.OnClick = [this] { SaveGraphics1Click(); };
  SaveDialog1.Filter = "MGF files|*.mgf|All files|*.*";
}

namespace {

// True only when the user presses OK; Cancel or closing the dialog stops the caller before it
// changes anything.
bool Confirmed(const std::string& text) {
  return ui::host().MessageDlg(text, ui::MsgType::Error, ui::mbOK | ui::mbCancel) == ui::mbOK;
}

// The chosen name, or empty when the dialog was cancelled.
std::string ChosenName(ui::SaveDialog& dialog) {
  if (!dialog.Execute()) return {};
  return dialog.FileName;
}

}  // namespace

// The flags are spread first so that the report rebuilt afterwards reflects the removal; without a
// main form only the flags are spread.
void TFormPrecursors::Nuke() {
  SpreadIgnoreFlags();
  if (FormMain) FormMain->UpdateReport();
}

void TFormPrecursors::Button1Click() {
  if (ui::RefusedWhileBusy()) return;
  // The colour line and the message show the rounded value, but the marking compares against the
  // unrounded cut-off: with 1000.4 typed, both say 1000, yet a precursor averaging 1000.2 is also
  // removed.
  const float cutoff = static_cast<float>(ui::ReadFloat(EintensityCutoff));
  const int64_t line = ui::Round(cutoff);
  Chart3DPrecursors.SetColorLineValue(static_cast<double>(line));
  // Peak lists that give no precursor intensity leave every precursor at 0: a cut-off
  // would remove them all, and every result with them.
  int below = 0;
  bool anyIntensity = false;
  for (size_t i = 1; i < UniquePrecursors.size(); ++i) {
    anyIntensity = anyIntensity || UniquePrecursors[i].AverageIntensity > 0;
    // Strictly below: a precursor exactly at the cut-off is neither counted nor removed.
    below += cutoff > UniquePrecursors[i].AverageIntensity;
  }
  if (!anyIntensity) {
    ui::host().ShowMessage(
        "Hint: None of the precursors of the loaded files has an intensity (the peak lists give none), so "
        "there is nothing to cut by; nothing was removed");
    return;
  }
  // The total is the size minus one, since entry 0 is never counted.
  if (!Confirmed("This will remove all references to precursors with intensities below " + ui::IntToStr(line) +
                 " (" + ui::IntToStr(below) + " of " + ui::IntToStr(static_cast<int64_t>(UniquePrecursors.size()) - 1) +
                 " precursors). Continue ?"))
    return;
  for (size_t i = 1; i < UniquePrecursors.size(); ++i)
    if (cutoff > UniquePrecursors[i].AverageIntensity) UniquePrecursors[i].ignore = true;
  DrawPrecursorChart();
  Nuke();
}

// Enter only moves the colour line to preview the cut-off; nothing is removed until Button1Click
// runs.
void TFormPrecursors::EintensityCutoffKeyDown(ui::KeyEvent& key) {
  if (key.key != ui::KeyReturn) return;
  const float cutoff = static_cast<float>(ui::ReadFloat(EintensityCutoff));
  Chart3DPrecursors.SetColorLineValue(static_cast<double>(ui::Round(cutoff)));
}

void TFormPrecursors::RemovevisiblePrecursors() {
  if (ui::RefusedWhileBusy()) return;
  const MapOrientation o = Orientation();
  if (o == MapOrientation::RIM) {
    ui::host().ShowMessage("Hint: No axis of this view shows the precursor mass; nothing was removed");
    return;
  }
  if (!Confirmed("This will remove all references to the currently visible precursors. Continue ?")) return;
  // The masses of the visible points, read for this orientation, remove the precursors within
  // TolerancePPM of them.
  IgnorePrecursorsNearMasses(PointMasses(VisiblePoints(Chart2Dprecursors, true), o), TolerancePPM);
  DrawPrecursorChart();
  Nuke();
}

void TFormPrecursors::ShowZoomData() {
  ClearParentScans();
  const MapOrientation o = Orientation();
  // The second argument is false only in the MIR orientation; the search here uses the Dalton
  // tolerance, not the ppm one used for removal.
  const std::vector<VisiblePoint> points = VisiblePoints(Chart2Dprecursors, o != MapOrientation::MIR);
  const std::vector<int32_t> found =
      PrecursorsUnderPoints(points, o, CurrentWindow(Chart2Dprecursors), VisibleLayer, ToleranceDa);
  if (!found.empty()) {
    // One ResultsByScan serves the reports of every precursor found.
    const ResultsByScan results;
    for (int32_t j : found) ReportMatchingScans(j, results);
  }
  // The window is shown even when nothing was found, having been emptied first.
  FormParentScans->Show();
}

void TFormPrecursors::ExportTopPrecursors() {
  if (ui::RefusedWhileBusy()) return;
  const std::string name = ChosenName(SaveDialog1);
  if (name.empty()) return;
  const int64_t top = ui::ReadWhole(ETopCutoff, setting_range::As(setting_range::kCount, ui::WholeNumber::Text::Leading));
  std::string text;
  int64_t blocks = 0;
  for (size_t i = 1; i < UniquePrecursors.size(); ++i) {
    const TUniquePrecursor& u = UniquePrecursors[i];
    // Ranks below 1 never export; with 3 entered, precursors ranked 1, 2 and 3 export every valid
    // scan they list.
    if (u.IntensityRank < 1 || u.IntensityRank > top) continue;
    for (size_t k = 1; k < u.Scans.size(); ++k) {
      const int32_t s = u.Scans[k];
      // Scan indices outside 1 to Scans.size()-1 are passed over rather than read.
      if (s < 1 || static_cast<size_t>(s) >= Scans.size()) continue;
      // Blocks are numbered from 1 in write order, across all precursors.
      AppendMGFBlock(text, Scans[static_cast<size_t>(s)], ++blocks);
    }
  }
  SaveMGFExport(MGFExportName(name), text, blocks);
}

void TFormPrecursors::ExportGP() {
  if (ui::RefusedWhileBusy()) return;
  const std::string name = ChosenName(SaveDialog1);
  if (name.empty()) return;
  const int64_t least = ui::ReadWhole(EGPcutoff, setting_range::As(setting_range::kCount, ui::WholeNumber::Text::Leading));
  std::string text;
  int64_t blocks = 0;
  for (size_t s = 1; s < Scans.size(); ++s)
    if (Scans[s].Extra().GoldenPairsCount >= least) AppendMGFBlock(text, Scans[s], ++blocks);
  SaveMGFExport(MGFExportName(name), text, blocks);
}

void TFormPrecursors::Button3Click() { RemovevisiblePrecursors(); }

void TFormPrecursors::Button2Click() {
  // Zoom data reads the visible points of the 2D chart only.
  if (Flag3DView) {
    ui::host().ShowMessage("Hint: This feature works only in 2D view mode");
    return;
  }
  ShowZoomData();
}

void TFormPrecursors::BsaveVisibleClick() { FormMain->SaveMGF(); }
void TFormPrecursors::Ex1Click() { FormMain->SaveMGF(); }
void TFormPrecursors::Button6Click() { ExportTopPrecursors(); }
void TFormPrecursors::Button7Click() { ExportGP(); }

void TFormPrecursors::BitBtnPrecClick() {
  // Copies whichever chart the current view mode shows.
  CopyChartToClipboard(Flag3DView ? Chart3DPrecursors : Chart2Dprecursors);
  ui::host().ShowMessage("Chart copied to clipboard");
}

void TFormPrecursors::SaveGraphics1Click() {
  CopyChartToClipboard(Flag3DView ? Chart3DPrecursors : Chart2Dprecursors);
  ui::host().ShowMessage("Copied to clipboard");
}
