/*
 * Runs the HDX Lab window. The constructor sizes the panel and wires the Analyse button and the
 * residue edit. Settings are read from the edits within fixed ranges. The analysis runs under the
 * busy guard through a fixed sequence: isotope annotation by the chosen algorithm, averaging,
 * peptide labelling, pairing, copying H and D scans, annotation, alignment and precursor
 * annotation, then release and output with one cut-off. Most member steps only forward to
 * same-named free functions, passing the window's settings or progress bar.
 */
#include "hdx/form_hdx.h"

#include <cctype>
#include <string>

#include "hdx/hdx_alignment.h"
#include "input/deisotope.h"
#include "input/progress.h"
#include "input/scan_statistics.h"
#include "model/globals.h"
#include "review/form_chart.h"
#include "shell/form_debug.h"
#include "shell/form_main.h"
#include "shell/settings_scanprep.h"
#include "ui/busy.h"
#include "ui/host.h"
#include "ui/numbers.h"

namespace {

// The settings' ranges: wide enough for any run, narrow enough that no sum with a
// retention time or score leaves int.
constexpr ui::WholeNumber kMaxLabels{0, 1000, ui::WholeNumber::Text::Leading};
constexpr ui::WholeNumber kTimeframeSec{0, 1000000, ui::WholeNumber::Text::Leading};
// Used for both the reference score and the output cut-off, so both accept any value from -1000000
// to 1000000.
constexpr ui::WholeNumber kScore{-1000000, 1000000, ui::WholeNumber::Text::Leading};

}  // namespace

// FormCreate runs last, after both handlers are wired.
TFormHDX::TFormHDX() : ui::Form("FormHDX", "HDX Lab", 1280, 770) {
  PanelLeft.Width = 940;  // the settings in two columns, so they fit the height
  BHDXAnalyse.OnClick = [this] { BHDXAnalyseClick(); };
  Eresidues.OnChange = [this] { EresiduesChange(); };
  FormCreate();
}

// The text is written back only when it changed, so any change event raised by SetText finds it
// already upper case and writes nothing more.
void TFormHDX::EresiduesChange() {
  std::string upper = Eresidues.Text();
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  if (upper != Eresidues.Text()) Eresidues.SetText(upper);
}

THDXLabelSettings TFormHDX::LabelSettings() const {
  THDXLabelSettings s;
  s.labelIntra = CbLabelIntra.Checked();
  s.labelCterm = CbLabelCterm.Checked();
  s.labelNterm = CbLabelNterm.Checked();
  s.residues = Eresidues.Text();
  // ReadFloat is called without a range, unlike the whole-number settings read below.
  s.labelMassDa = static_cast<float>(ui::ReadFloat(EMassRange));
  s.maxLabels = static_cast<int>(ui::ReadWhole(EMaxHDXlabels, kMaxLabels));
  return s;
}

THDXPairSettings TFormHDX::PairSettings() const {
  THDXPairSettings s;
  s.timeframeSec = static_cast<int>(ui::ReadWhole(Etimeframe, kTimeframeSec));
  s.minRefScore = static_cast<int>(ui::ReadWhole(EMinRefScore, kScore));
  return s;
}

// The guard is declared before Reenable, so on exit, even by an exception, the button is enabled
// first and the busy mark is released after.
void TFormHDX::BHDXAnalyseClick() {
  if (ui::RefusedWhileBusy()) return;
  ui::BusyScope busy;
  // The button comes back however the analysis ends, an error included.
  struct Reenable {
    ui::Button& button;
    ~Reenable() { button.SetEnabled(true); }
  } reenable{BHDXAnalyse};
  BHDXAnalyse.SetEnabled(false);
  ResetHDX();
  DoHDX();
  bool anyDeuterated = false;
  // A file counts as deuterated only when its Filetype is exactly "HDX"; the hint shows even after
  // a completed analysis.
  for (const TMGFfile& file : MGFFiles) anyDeuterated = anyDeuterated || file.Filetype == "HDX";
  // Nothing to pair against: say where the mark is made rather than show an empty grid.
  if (!anyDeuterated)
    ui::host().ShowMessage(
        "Hint: None of the loaded files is marked as a deuterated sample. In the main window's file list "
        "(\"1: Select MGF files\"), right-click the row of each deuterated peak list and choose \"Deuterated "
        "sample\", load the files again, then press \"Step 3: Analyse\"");
}

void TFormHDX::ResetHDX() {
  ResetHDXResults();
  ClearResultGrid();
}

void TFormHDX::ClearResultGrid() {
  // Rows 1 to the end are cleared, then the count is cut to 2, leaving the header row and one
  // empty row.
  StringGridCompare.ClearRows(1, StringGridCompare.RowCount() - 1);
  StringGridCompare.SetRowCount(2);
}

void TFormHDX::DoHDX() {
  const TDeisotopeSettings deisotope = ReadDeisotopeSettings(*FormMain);
  // RbIII, checked by default, falls to the else branch.
  if (RbI.Checked()) AnnotateIsotopes(0, deisotope);
  else if (RbII.Checked()) AnnotateIsotopePattern(0, deisotope);
  else AnnotateIsotopePatternHDX(deisotope);
  AverageScanMZ(1, 0);
  AverageScanMZ(2, 0);
  HDXallpeptides();
  PairScans();
  CopyHscans();
  CopyDscans();
  AnnotateRefScans();
  AlignHDXClustersNEW();
  AnnotateHDXPrecursor();
  // Released results and listed ones are told apart by the same cut-off.
  const int cut = AlignmentCutoff();
  NilHDXResults(cut);
  OutputHDXresults(cut);
  FormChart->CbHDXFragIons.SetChecked(true);
  // The checkbox has just been set, so series 6, 7, 10 and 18 are always made active here.
  for (int series : {6, 7, 10, 18}) FormChart->Series(series).SetActive(FormChart->CbHDXFragIons.Checked());
  FormDebug->Minfo.Lines.Add("HDX analysis all done");
}

void TFormHDX::HDXallpeptides() { ::HDXallpeptides(LabelSettings()); }

void TFormHDX::PairScans() {
  // "Idle" is shown only when pairing returns normally.
  ShowActivity("HDX: Pairing scans");
  ::PairScans(PairSettings());
  ShowActivity("Idle");
}

// Packs the candidate fields, FProtein to FDeltaTime, into one result in that order.
void TFormHDX::AddHDXResult() { ::AddHDXResult({FProtein, FPeptide, FHScan, FDscan, FDeltaMass, FDeltaTime}); }

void TFormHDX::CopyHscans() { ::CopyHscans(); }

void TFormHDX::CopyDscans() { ::CopyDscans(); }

void TFormHDX::AnnotateRefScans() { ::AnnotateRefScans(static_cast<float>(ui::ReadFloat(EHDXMSMSTolerance)), &PgHDX); }

void TFormHDX::AlignHDXClustersNEW() { ::AlignHDXClustersNEW(&PgHDX); }

void TFormHDX::AnnotateHDXPrecursor() {
  ::AnnotateHDXPrecursor(static_cast<float>(ui::ReadFloat(FormMain->MainEms2tolerance)));
}

void TFormHDX::NilHDXResults(int cut) { ::NilHDXResults(cut, &PgHDX); }

int TFormHDX::AlignmentCutoff() const { return static_cast<int>(ui::ReadWhole(EAlignmentscore, kScore)); }
