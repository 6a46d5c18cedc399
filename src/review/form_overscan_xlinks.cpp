// The "All X-links" page of the result list: the candidate table, its filters, and the
// results of the clicked candidate.
#include "model/globals.h"
#include "model/settings.h"
#include "review/form_overscan.h"
#include "review/pending_review_calls.h"
#include "shell/forms.h"
#include "shell/setting_ranges.h"
#include "ui/numbers.h"

namespace {

// The cut-off of these tables: the leading integer of the main window's edit.
int64_t CandidateCutoff() { return ui::ReadWhole(FormMain->EXscorecutoff, setting_range::As(setting_range::kCount, ui::WholeNumber::Text::Leading)); }

// The strip window shows peptides A and B.
void SetPeptideStripsToTwo() {
  // Two-strip layout: panel C collapsed, panel B 71 high, window 182. Since 182 lies between 150
  // and 200, DisplayResult's pair branch keeps this height.
  FormPeptide->PanelPepC.Height = 0;
  FormPeptide->PanelPepB.Height = 71;
  FormPeptide->PanelPepB.Changed();
  FormPeptide->PanelPepC.Changed();
  FormPeptide->Height = 182;
  FormPeptide->Changed();
}

void EmptyHits(ui::StringGrid& grid) {
  // Removes every data row and leaves one empty data row under the header.
  grid.ClearRows(1, grid.RowCount() - 1);
  grid.SetRowCount(2);
}

}  // namespace

// Forwards to the single result-list window.
void ListCrossLinkCandidates() { FormOverscan->ListCrossLinkCandidates(); }

void TFormOverscan::ListCrossLinkCandidates() {
  // Column 0 of both tables is narrowed to a width of 1.
  SGXCandidates.SetColWidth(0, 1);
  SgXHits.SetColWidth(0, 1);
  ListCandidates(SGXCandidates, {CandidateCutoff(), static_cast<double>(MinScore), CbHiX.Checked(), CbLoX.Checked(),
                                 CbNoX.Checked()});
  // The per-candidate result lists are rebuilt after the table, and PopulateSGXhits reads them.
  crosslinkResults_.Build();
}

void TFormOverscan::PopulateSGXhits(int crosslink) {
  ListCandidateHits(SgXHits, crosslinkResults_.ResultsOf(crosslink), CandidateCutoff());
}

void TFormOverscan::SGXCandidatesClickCell(int col, int row) {
  // The hits are emptied first, so a click on an empty or invalid row leaves the hits table blank.
  EmptyHits(SgXHits);
  const int xlinkCol = SGXCandidates.ColumnByHeader("X-link");
  if (xlinkCol < 0 || row < SGXCandidates.FixedRows() || SGXCandidates.Cells(xlinkCol, row).empty()) return;
  const int64_t candidate = ui::StrToIntDef(SGXCandidates.Cells(xlinkCol, row), 0);
  if (candidate < 1 || static_cast<size_t>(candidate) >= Crosslinks.size()) return;
  // The clicked candidate shows its best result, and the hits table lists all results that share
  // that result's cross-link pointer.
  const int32_t best = Crosslinks[static_cast<size_t>(candidate)].bestResult;
  if (best < 1 || static_cast<size_t>(best) >= ScanResults.size()) return;
  // The strips are set before the result is selected, so DisplayResult finds a pair height and
  // keeps it.
  SetPeptideStripsToTwo();
  SelectAResult(best);
  if (!FormPeptide->Visible()) FormPeptide->Show();
  PopulateSGXhits(ScanResults[static_cast<size_t>(best)].Crosslinkpointer);
}

void TFormOverscan::SgXHitsClickCell(int col, int row) {
  const int resultCol = SgXHits.ColumnByHeader("Result");
  if (resultCol < 0 || row < SgXHits.FixedRows()) return;
  const int64_t result = ui::StrToIntDef(SgXHits.Cells(resultCol, row), 0);
  // Blank or non-numeric cells read as 0 and are ignored.
  if (result <= 0) return;
  SetPeptideStripsToTwo();
  SelectAResult(static_cast<int>(result));
}
