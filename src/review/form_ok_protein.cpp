/*
 * Keeps a grid of validated proteins and writes it out. AddOKProtein appends a protein's index,
 * name and rounded score, skipping ids that are already listed. ExportOKFasta checks each row
 * against Proteins by both index and name before writing that protein's FASTA entry.
 * SaveValidatedList writes only the names. Delete and "Clear all" remove rows. Both exports ask
 * for a file name through the same save dialog and write all their text in one atomic call.
 */
#include "review/form_ok_protein.h"

#include "input/fasta_writers.h"
#include "model/globals.h"
#include "ui/files.h"
#include "ui/host.h"
#include "ui/log.h"
#include "ui/numbers.h"

TFormOkProtein::TFormOkProtein() : ui::Form("FormOkProtein", "Manually Validated Proteins", 420, 400) {
  Menu = &MainMenu1;
  SgOkProtein.Alignment = ui::Align::Client;
  SgOkProtein.RowSelect = true;
  SgOkProtein.SetHeaders({"Id", "Protein", "Score"});
  SgOkProtein.SetColWidth(1, 250);
  ExportOKFasta1.OnClick = [this] { ExportOKFasta(); };
  SaveValidatedList1.OnClick = [this] { SaveValidatedList(); };
  Clearall1.OnClick = [this] { ClearAll(); };
  OnKeyDown = [this](ui::KeyEvent& k) { SgOkProteinKeyDown(k); };
}

void TFormOkProtein::AddOKProtein(int MyID) {
  // Ids outside 1..Proteins.size()-1 are ignored.
  if (MyID < 1 || static_cast<size_t>(MyID) >= Proteins.size()) return;
  const int id = SgOkProtein.ColumnByHeader("Id");
  const std::string text = std::to_string(MyID);
  // Duplicates are found by comparing the Id text. The scan includes the header row, whose "Id"
  // never equals a number.
  for (int r = 0; r < SgOkProtein.RowCount(); ++r)
    if (SgOkProtein.Cells(id, r) == text) return;
  const TProtein& p = Proteins[MyID];
  const int row = SgOkProtein.RowCount();
  SgOkProtein.SetRowCount(row + 1);
  SgOkProtein.SetCell(id, row, text);
  SgOkProtein.SetCell(SgOkProtein.ColumnByHeader("Protein"), row, p.Name);
  // The score is listed rounded to a whole number.
  SgOkProtein.SetCell(SgOkProtein.ColumnByHeader("Score"), row, std::to_string(ui::Round(p.Voskelscore)));
}

namespace {

// The chosen file name with the extension appended; empty when cancelled.
std::string AskFileName(ui::SaveDialog& dialog, const std::string& extension) {
  // The extension is always appended, so choosing "x.fasta" writes to "x.fasta.fasta".
  if (!dialog.Execute() || dialog.FileName.empty()) return {};
  return dialog.FileName + extension;
}

}  // namespace

void TFormOkProtein::ExportOKFasta() {
  const std::string path = AskFileName(SaveDialog1, ".fasta");
  if (path.empty()) return;
  const int id = SgOkProtein.ColumnByHeader("Id"), name = SgOkProtein.ColumnByHeader("Protein");
  std::string text;
  // This counts rows that were skipped because their index or name no longer matches Proteins.
  int stale = 0;
  for (int r = 1; r < SgOkProtein.RowCount(); ++r) {
    const std::string idText = SgOkProtein.Cells(id, r);
    if (idText.empty()) continue;
    const int64_t protein = ui::StrToIntDef(idText, 0);
    const std::string& listed = SgOkProtein.Cells(name, r);
    // A protein whose index now holds a different name is treated as gone from the search space.
    if (protein < 1 || static_cast<size_t>(protein) >= Proteins.size() || Proteins[protein].Name != listed) {
      ui::Log("Validated protein " + listed + " (Id " + idText + ") is not in the current search space: not exported");
      ++stale;
      continue;
    }
    const TProtein& p = Proteins[protein];
    ui::Log("Exporting sequence for protein " + p.Name);
    text += FastaEntryText(p);
  }
  // The file is written even when no row was exported, in which case it is empty.
  if (!ui::WriteFileAtomic(path, text)) {
    ui::ReportUnwritableFile(path);
    return;
  }
  if (stale > 0)
    ui::host().ShowMessage(std::to_string(stale) +
                           " validated protein(s) no longer in the search space were not exported; see the log");
  else
    ui::host().ShowMessage("protein sequences exported OK!");
}

void TFormOkProtein::SaveValidatedList() {
  const std::string path = AskFileName(SaveDialog1, ".txt");
  if (path.empty()) return;
  const int id = SgOkProtein.ColumnByHeader("Id"), name = SgOkProtein.ColumnByHeader("Protein");
  std::string text;
  for (int r = 1; r < SgOkProtein.RowCount(); ++r)
    if (!SgOkProtein.Cells(id, r).empty()) text += SgOkProtein.Cells(name, r) + "\r\n";
  if (!ui::WriteFileAtomic(path, text)) {
    ui::ReportUnwritableFile(path);
    return;
  }
  ui::host().ShowMessage("protein list exported OK!");
}

void TFormOkProtein::ClearAll() {
  // Only the header row is kept.
  SgOkProtein.ClearRows(1, SgOkProtein.RowCount() - 1);
  SgOkProtein.SetRowCount(1);
}

void TFormOkProtein::SgOkProteinKeyDown(ui::KeyEvent& key) {
  // Only a plain Delete acts. Ctrl or Alt combinations pass through unhandled.
  if (key.key != ui::KeyDelete || key.ctrl || key.alt) return;
  const int row = SgOkProtein.Row();
  // The header row 0 can never be deleted.
  if (row < 1 || row >= SgOkProtein.RowCount()) return;
  SgOkProtein.DeleteRows(row, 1);
  // The key is marked handled only when a row was actually removed.
  key.handled = true;
}
