/*
 * Copies the precursor window's check boxes and a grid's "Conditions" column into values, so the
 * run preparation reads no control itself.
 */
#include "shell/settings_run_preparation.h"

#include "tools/form_precursors.h"
#include "ui/grid.h"

TPrecursorFilterSettings ReadPrecursorFilterSettings(const TFormPrecursors& f) {
  TPrecursorFilterSettings s;
  s.charge = {f.CbZ1.Checked(), f.CbZ2.Checked(), f.Cbz3.Checked(), f.CbZ4.Checked()};
  s.peaks = {f.CbPeak1.Checked(), f.CbPeak2.Checked(), f.CbPeak3.Checked(), f.CbPeak4.Checked()};
  return s;
}

std::optional<std::vector<std::string>> ReadConditionTexts(const ui::StringGrid& grid) {
  const int col = grid.ColumnByHeader("Conditions");
  if (col < 0) return std::nullopt;
  std::vector<std::string> texts;
  // Row 0 is taken as the header row; empty cells are kept, so there is one text per remaining
  // row.
  for (int row = 1; row < grid.RowCount(); ++row) texts.push_back(grid.Cells(col, row));
  return texts;
}
