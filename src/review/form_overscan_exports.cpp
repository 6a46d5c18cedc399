// What the result list exports (spreadsheets, clipboard text, pictures, pepXML, inclusion
// lists) and its lookups of a protein or peptide elsewhere.

#include "input/inclusion_list.h"
#include "input/pepxml_export.h"
#include "model/globals.h"
#include "review/form_overscan.h"
#include "review/pending_review_calls.h"
#include "review/protein_lookup.h"
#include "shell/forms.h"
#include "ui/busy.h"
#include "ui/files.h"
#include "ui/grid_workbook.h"
#include "ui/host.h"
#include "ui/numbers.h"

namespace {

// The size used for a chart that has no width or height yet.
constexpr int kPictureWidth = 1000, kPictureHeight = 600;

// The name chosen in the dialog; empty when it was cancelled or left empty.
std::string ChosenName(ui::SaveDialog& dialog) {
  // A cancelled dialog gives an empty name, and every caller then writes nothing.
  return dialog.Execute() ? dialog.FileName : std::string();
}

// A chart picture at its on-screen size, or a sensible one while it was never laid out.
bool SaveChartSvg(const ui::Chart& chart, const std::string& path) {
  // Width and height are checked separately, so a chart 0 wide but 300 high is saved as 1000 by
  // 300.
  const int width = chart.Width > 0 ? chart.Width : kPictureWidth;
  const int height = chart.Height > 0 ? chart.Height : kPictureHeight;
  return chart.SaveToSvg(path, width, height);
}

// Returns empty when the column is missing or the selection is on a fixed (header) row or past the
// last row.
std::string SelectedCell(const ui::StringGrid& grid, const std::string& header) {
  const int col = grid.ColumnByHeader(header), row = grid.Row();
  if (col < 0 || row < grid.FixedRows() || row >= grid.RowCount()) return {};
  return grid.Cells(col, row);
}

}  // namespace

void TFormOverscan::ExportGridToExcel(const ui::StringGrid& grid) {
  const std::string name = ChosenName(SaveDialogScans);
  if (!name.empty()) ui::ExportGridToWorkbook(grid, name);
}

// An empty message copies the grid without any prompt.
void TFormOverscan::CopyGridToClipboard(const ui::StringGrid& grid, const std::string& message) {
  grid.CopyToClipboard();
  if (!message.empty()) ui::host().ShowMessage(message);
}

void TFormOverscan::ExportInclusionListClick() {
  const std::string name = ChosenName(SaveDialog1);
  if (!name.empty()) ExportInclusionList(name);
}

void TFormOverscan::ExportPepXMLClick() {
  const std::string name = ChosenName(SaveDialog1);
  if (!name.empty()) ExportResultsToPepXML(name);
}

void TFormOverscan::ScansToMGFClick() { FSaveScans->ShowModal(); }

void TFormOverscan::SavePieChart() {
  const std::string name = ChosenName(SaveDialog1);
  // A file that cannot be written is reported; a cancelled dialog does nothing.
  if (!name.empty() && !SaveChartSvg(ChartResultPie, name)) ui::ReportUnwritableFile(name);
}

// Asks for confirmation and a name prefix, then makes each row's result current in turn through
// SelectAScan and saves the chart. With prefix "run" and ResultID 42, the file is
// "run_result_42.svg".
void TFormOverscan::ExportAllScans(int gridNumber) {
  if (ui::RefusedWhileBusy()) return;
  if (ui::host().MessageDlg("This will save the annotated scan for each result, using the current chart settings. "
                            "Proceed ?",
                            ui::MsgType::Confirmation, ui::mbOK | ui::mbCancel) != ui::mbOK)
    return;
  const std::string prefix = ChosenName(SaveDialog1);
  if (prefix.empty()) return;
  const ui::StringGrid& grid = *ResultGrids[static_cast<size_t>(gridNumber)];
  const int idColumn = grid.ColumnByHeader("ResultID");
  FormChart->Hide();
  for (int row = grid.FixedRows(); row < grid.RowCount(); ++row) {
    // A row without a result would save the previous result's picture under its name.
    const int64_t id = idColumn < 0 ? 0 : ui::StrToIntDef(grid.Cells(idColumn, row), 0);
    if (id <= 0) continue;
    // SelectAScan runs DisplayResult, so the chart is redrawn with this row's result before it is
    // saved.
    SelectAScan(gridNumber, row);
    const std::string path = prefix + "_result_" + ui::IntToStr(id) + ".svg";
    if (!SaveChartSvg(FormChart->Chart1, path)) {
      // The rest would fail alike; "all done" would then be untrue.
      FormChart->Show();
      ui::ReportUnwritableFile(path);
      return;
    }
  }
  // The chart is shown again both here and on the failure path above.
  FormChart->Show();
  ui::host().ShowMessage("all done. Make sure to save your result list for later reference!");
}

void TFormOverscan::LookupProtein(const ui::StringGrid& grid) {
  const std::string url = ProteinLookupUrl(SelectedCell(grid, "Protein"));
  // An empty URL opens no page.
  if (!url.empty()) FormBrowser->ShowPage(url);
}

void TFormOverscan::SearchPeptideInOtherOrganisms(const ui::StringGrid& grid) {
  // The selected row must have a ProteinAID, and the grid must have a Peptide column.
  if (SelectedCell(grid, "ProteinAID").empty() || grid.ColumnByHeader("Peptide") < 0) return;
  const std::string peptide = SelectedCell(grid, "Peptide");
  const int64_t protein = ui::StrToIntDef(SelectedCell(grid, "ProteinAID"), 0);
  if (ui::RefusedWhileBusy()) return;
  FormSequenceStalker->Show();
  // Pending messages are processed so the window appears before the peptide search runs.
  ui::host().ProcessMessages();
  FormSequenceStalker->StalkPeptide(peptide);
  // A protein id outside the list gives an empty reference sequence.
  FormSequenceStalker->SetReference(protein >= 1 && static_cast<size_t>(protein) < Proteins.size()
                                        ? Proteins[static_cast<size_t>(protein)].Sequence
                                        : std::string());
}
