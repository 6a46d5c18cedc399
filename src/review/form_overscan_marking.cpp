// The result list's judging commands: row colours for proteins and cross-links, the
// validated-protein list, dropping a protein's results, and copying a result's
// modification or glycosylation site into the protein's definitions.
#include "model/globals.h"
#include "review/form_overscan.h"
#include "review/pending_review_calls.h"
#include "shell/forms.h"
#include "ui/busy.h"
#include "ui/numbers.h"

namespace {

// The selected row's cell under the header; empty when the grid lacks the column or no
// data row is selected.
std::string SelectedCell(const ui::StringGrid& grid, const std::string& header) {
  const int col = grid.ColumnByHeader(header), row = grid.Row();
  if (col < 0 || row < grid.FixedRows() || row >= grid.RowCount()) return {};
  return grid.Cells(col, row);
}

int SelectedInt(const ui::StringGrid& grid, const std::string& header) {
  return static_cast<int>(ui::StrToIntDef(SelectedCell(grid, header), 0));
}

// Colours every data row whose cells under all headers equal the selected row's.
void MarkRowsLike(ui::StringGrid& grid, const std::vector<std::string>& headers, ui::Color color) {
  std::vector<std::pair<int, std::string>> keys;
  for (const std::string& header : headers) keys.emplace_back(grid.ColumnByHeader(header), SelectedCell(grid, header));
  for (int r = grid.FixedRows(); r < grid.RowCount(); ++r) {
    bool same = true;
    for (const auto& [col, text] : keys) same = same && col >= 0 && grid.Cells(col, r) == text;
    if (same) grid.SetRowColor(r, color);
  }
}

bool ValidProtein(int p) { return p >= 1 && static_cast<size_t>(p) < Proteins.size(); }

// The protein shown in the main window's definition area, its definition grids listed.
void ShowProteinDefinitions(int protein) {
  FormMain->RichEditProteins.SetText(Proteins[static_cast<size_t>(protein)].Sequence);
  FormMain->ListDefMod(protein);
  FormMain->ListDomains(protein);
  FormMain->ListDefGlycosylations(protein);
  FormMain->ListDefXlinks(protein);
}

// The row after the grid's last definition, "No." holding its index. Blank rows the
// listing left below are reused: a row after them would leave a hole in the protein's list.
int AppendDefinitionRow(ui::StringGrid& grid) {
  const int key = grid.ColumnByHeader("Residue No.");
  int row = grid.RowCount();
  while (row > 1 && grid.Cells(key, row - 1).empty()) --row;
  if (row >= grid.RowCount()) grid.SetRowCount(row + 1);
  grid.SetCell(grid.ColumnByHeader("No."), row, ui::IntToStr(row));
  return row;
}

void ApplyAndShow(int protein, ui::TabSheet& page) {
  FormMain->UpdateApplyDefmod(protein);
  FormMain->PageDEFMOD.SetActivePage(&page);
  FormMain->SGProteins.SelectCell(FormMain->SGProteins.Col(), protein);
}

}  // namespace

bool TFormOverscan::MarkProteinRows(ui::StringGrid& grid, const std::string& idHeader, ui::Color color) {
  if (SelectedCell(grid, "ProteinAID").empty() || SelectedCell(grid, idHeader).empty()) return false;
  MarkRowsLike(grid, {idHeader}, color);
  return true;
}

void TFormOverscan::ValidateProtein(ui::StringGrid& grid, const std::string& idHeader) {
  if (!MarkProteinRows(grid, idHeader, clValidated)) return;
  FormOkProtein->AddOKProtein(SelectedInt(grid, idHeader));
  FormOkProtein->Show();
}

void TFormOverscan::ValidateBothProteins() {
  ui::StringGrid& grid = stringgridCrossLinked;
  if (!MarkProteinRows(grid, "ProteinAID", clValidated)) return;
  FormOkProtein->AddOKProtein(SelectedInt(grid, "ProteinAID"));
  if (MarkProteinRows(grid, "ProteinBID", clValidated)) FormOkProtein->AddOKProtein(SelectedInt(grid, "ProteinBID"));
  FormOkProtein->Show();
}

void TFormOverscan::MarkCrosslink(ui::Color color) {
  if (SelectedCell(stringgridCrossLinked, "ProteinAID").empty()) return;
  MarkRowsLike(stringgridCrossLinked, {"ProteinAID", "ProteinBID", "Protein B", "Peptide B"}, color);
}

void TFormOverscan::DeleteProteinResults() {
  if (ui::RefusedWhileBusy()) return;
  ui::BusyScope busy;  // the reports let messages run
  if (SelectedCell(SgHiScoring, "ProteinAID").empty()) return;
  const int protein = SelectedInt(SgHiScoring, "ProteinAID");
  for (size_t i = 1; i < ScanResults.size(); ++i)
    if (ScanResults[i].ProteinAID == protein) ScanResults[i].ignore = true;
  ClearResultGrids();
  FormMain->ReportscanResults();
  FormMain->ReportXlinkResults();
}

void TFormOverscan::AnnotateModification() {
  if (ui::RefusedWhileBusy()) return;
  const ui::StringGrid& grid = StringgridModified;
  if (grid.ColumnByHeader("ResultID") < 0 || SelectedCell(grid, "ProteinAID").empty()) return;
  const int result = SelectedInt(grid, "ResultID");
  if (result < 1 || static_cast<size_t>(result) >= ScanResults.size()) return;
  const TScanResult& r = ScanResults[static_cast<size_t>(result)];
  if (!ValidProtein(r.ProteinAID)) return;
  const TProtein& protein = Proteins[static_cast<size_t>(r.ProteinAID)];
  if (r.PeptideAID < 1 || static_cast<size_t>(r.PeptideAID) >= protein.Peptides.size()) return;
  const TPeptide& peptide = protein.Peptides[static_cast<size_t>(r.PeptideAID)];
  ShowProteinDefinitions(r.ProteinAID);
  ui::StringGrid& defs = FormMain->SgDefMod;
  const int row = AppendDefinitionRow(defs);
  defs.SetCell(defs.ColumnByHeader("Residue No."), row, ui::IntToStr(peptide.FirstRes + peptide.Mods.Get().FirstModRes - 1));
  defs.SetCell(defs.ColumnByHeader("Description"), row, std::string(r.ModificationDescription));
  defs.SetCell(defs.ColumnByHeader("Mass"), row, ui::FormatFloat("#.###", r.ModificationMass));
  defs.SetCell(defs.ColumnByHeader("Variable (Y/N)"), row, "N");
  ApplyAndShow(r.ProteinAID, FormMain->TabSheetDefMods);
}

void TFormOverscan::AnnotateGlycosylationInSequence() {
  if (ui::RefusedWhileBusy()) return;
  const ui::StringGrid& grid = ResultGridGlyco;
  if (grid.ColumnByHeader("ResultID") < 0 || SelectedCell(grid, "ProteinAID").empty()) return;
  const int result = SelectedInt(grid, "ResultID");
  if (result < 1 || static_cast<size_t>(result) >= GlycoResults.size()) return;
  const TGlyresult& g = GlycoResults[static_cast<size_t>(result)];
  if (!ValidProtein(g.Protein)) return;
  ShowProteinDefinitions(g.Protein);
  ui::StringGrid& defs = FormMain->SgDefGlyco;
  const int row = AppendDefinitionRow(defs);
  defs.SetCell(defs.ColumnByHeader("Residue No."), row, ui::IntToStr(g.Residue));
  defs.SetCell(defs.ColumnByHeader("Link (N/O/A) "), row, "A");
  ApplyAndShow(g.Protein, FormMain->TabSheetDefGlyco);
}
