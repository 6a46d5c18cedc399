/*
 * Builds a plain-text report line by line in the settings window's memo from the main window's
 * controls and the global Scans, UniquePrecursors, Proteins and Crosslinkers lists, and lets the
 * user print or save it. The text stays as last built until UpdateMyReport runs again. Printing
 * joins the memo's lines with newlines and passes them to the host with the window's caption.
 * Saving goes through the save dialog and reports a file that could not be written.
 */
#include "shell/form_show_settings.h"

#include <string>

#include "model/globals.h"
#include "shell/form_main.h"
#include "ui/files.h"
#include "ui/host.h"

TFormShowSettings* FormShowSettings = nullptr;

namespace {

// Rows from 1 on whose cell under `header` holds any text.
int FilledRows(const ui::StringGrid& grid, const std::string& header) {
  const int col = grid.ColumnByHeader(header);
  int count = 0;
  // Row 0 is the header, so counting starts at 1; a grid of 4 rows whose rows 1 and 3 have text
  // gives 2.
  for (int row = 1; row < grid.RowCount(); ++row)
    if (!grid.Cells(col, row).empty()) ++count;
  return count;
}

}  // namespace

TFormShowSettings::TFormShowSettings() : ui::Form("FormShowSettings", "Current search settings", 640, 560) {
  Menu = &MainMenu1;
  MShowSettings.Alignment = ui::Align::Client;
  MShowSettings.WordWrap = false;
  PrintSettings1.OnClick = [this] { PrintSettings1Click(); };
  Printersetup1.OnClick = [this] { Printersetup1Click(); };
  Saveas1.OnClick = [this] { Saveas1Click(); };
}

void TFormShowSettings::UpdateMyReport() {
  const TFormMain& m = *FormMain;
  std::vector<std::string> r;
  const std::string rule(69, '-');
  r.push_back(rule);
  r.push_back(" If you press START now, the following search settings will be used: ");
  r.push_back(rule);
  // This counts the filled Filename cells of the reference-file grid, not files that have actually
  // been loaded.
  r.push_back("Files selected: " + std::to_string(FilledRows(m.Stringgridreffile, "Filename")));
  r.push_back("");
  // The lists always hold their unused element 0: holding nothing more, they are not yet made.
  if (Scans.size() > 1)
    r.push_back("Total number of scans: " + std::to_string(Scans.size() - 1));
  else
    r.push_back("Total number of scans: Not yet known");
  r.push_back("");
  if (UniquePrecursors.size() > 1)
    r.push_back("Total number of unique precursors: " + std::to_string(UniquePrecursors.size() - 1));
  else
    r.push_back("Total number of precursors: Not yet known");
  r.push_back("");
  // Counted from the list: the protein grid lists nothing once there are thousands.
  int proteins = 0;
  // A bool adds as 0 or 1, so only non-decoys count: 10 proteins of which 5 are decoys report 5.
  for (size_t i = 1; i < Proteins.size(); ++i) proteins += !Proteins[i].isdecoy;
  r.push_back("Proteins from FASTA file(s): " + std::to_string(proteins));
  r.push_back("");
  r.push_back("Protease(s)");
  // Only the highlighted proteases are listed, one per line; with none selected the heading stands
  // alone.
  for (int i = 0; i < m.ListBoxProteases.Items.Count(); ++i)
    if (m.ListBoxProteases.Selected(i)) r.push_back(m.ListBoxProteases.Items[i]);
  r.push_back("");
  // Box texts are copied as typed, without being read as numbers.
  r.push_back("missed cleavages: " + m.Eskip.Text());
  r.push_back("");
  r.push_back("MS mass tolerance, PPM: " + m.EMSTolerancePPM.Text());
  r.push_back("MS mass tolerance, Da: " + m.EmsToleranceDa.Text());
  r.push_back("MS2 tolerance, M/Z: " + m.MainEms2tolerance.Text());
  r.push_back("");
  const ui::StringGrid& mods = m.SgModifications;
  const int include = mods.ColumnByHeader("Include"), name = mods.ColumnByHeader("Name"),
            fixed = mods.ColumnByHeader("Fixed mod");
  // There are two passes over the same grid: the first lists the included rows ticked as fixed,
  // and the second lists the included rows not ticked.
  for (const bool listFixed : {true, false}) {
    r.push_back(listFixed ? "Fixed modifications included in search: "
                          : "Variable modifications included in search: ");
    bool anyModification = false;
    for (int row = 1; row < mods.RowCount(); ++row) {
      // A row is skipped unless Include is ticked and its fixed state matches the pass; without a
      // Fixed mod column (fixed < 0) every included row counts as variable.
      if (!mods.CheckBoxState(include, row) || (fixed >= 0 && mods.CheckBoxState(fixed, row)) != listFixed) continue;
      r.push_back(mods.Cells(name, row));
      anyModification = true;
    }
    // If a pass adds no row, it still gets the line "none".
    if (!anyModification) r.push_back("none");
    r.push_back("");
  }
  r.push_back("Maximum number of modificarions allowed per peptide: " + m.EMaxMod.Text());
  r.push_back("");
  // Selected cross-linkers are listed by name with no heading; element 0 is skipped as in the
  // other lists.
  for (size_t i = 1; i < Crosslinkers.size(); ++i)
    if (Crosslinkers[i].Selected) r.push_back(Crosslinkers[i].name);
  r.push_back("");
  r.push_back(m.CbAutoGlycanthrope.Checked() ? "N-linked glycosylations will be included in the search."
                                             : "This search will not include N-linked glycosylations.");
  r.push_back(m.CbContaminants.Checked() ? "Most common contaminants are included in the search"
                                         : "Common contaminants are excluded from the search");
  // The three decoy buttons are tested separately, and each checked one adds its own line.
  if (m.RbRevDecoys.Checked()) r.push_back("The reversed protein sequences are used for decoys");
  if (m.RbScramDecoys.Checked()) r.push_back("Scrambled protein sequences are used for decoys");
  if (m.RbNoDecoys.Checked()) r.push_back("No decoy sequences are added to the search");
  r.push_back("");
  r.push_back("The following scans have been selected for reporting: ");
  if (m.CbReportHiScoring.Checked()) r.push_back("Scans that have been identified from both mass and fragments");
  if (m.CbMassMatch.Checked()) r.push_back("Scans that have been identified by mass alone");
  r.push_back("");
  // The whole memo is replaced in one step, so no earlier report text remains.
  MShowSettings.Lines.Assign(std::move(r));
}

void TFormShowSettings::PrintSettings1Click() {
  std::string text;
  // Every line ends with a newline, including the last one.
  for (const std::string& line : MShowSettings.Lines.Items()) text += line + '\n';
  ui::host().PrintText(Caption(), text);
}

// The dialog's result is not used here.
void TFormShowSettings::Printersetup1Click() { PrintDialog.Execute(); }

void TFormShowSettings::Saveas1Click() {
  // A cancelled dialog returns without writing.
  if (!SaveDialog.Execute()) return;
  // A failed write is reported with the chosen file name.
  if (!MShowSettings.Lines.SaveToFile(SaveDialog.FileName)) ui::ReportUnwritableFile(SaveDialog.FileName);
}
