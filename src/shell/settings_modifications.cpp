/*
 * Reads the main window's modification grid, limits and glycan checklist into plain settings
 * values. Each reader returns default settings when FormMain is null. Grid columns are found by
 * their header text, so their order does not matter. GlycosylateProteins reads the glycan
 * selection once, lists the chosen names in the window, then hands the same settings to the
 * search's GlycosylateProteins overload.
 */
#include "shell/settings_modifications.h"

#include <string_view>

#include "model/globals.h"
#include "model/search_threads.h"
#include "shell/form_main.h"
#include "shell/setting_ranges.h"
#include "ui/numbers.h"

namespace {

// Strips spaces and tabs from both ends, so " 3\t" gives "3"; an all-blank text gives an empty
// view.
std::string_view Trimmed(std::string_view text) {
  const auto first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// A cell ui::TryStrToInt rejects gives nullopt rather than 0, so a bad cell can be told apart from
// a zero.
std::optional<int64_t> WholeNumber(std::string_view text) {
  int64_t value = 0;
  if (!ui::TryStrToInt(text, value)) return std::nullopt;
  return value;
}

}  // namespace

ModificationSettings ReadModificationSettings() {
  ModificationSettings settings;
  if (!FormMain) return settings;
  settings.maxMod = ui::ReadWhole(FormMain->EMaxMod, setting_range::As(setting_range::kCount, ui::WholeNumber::Text::Leading));
  settings.maxPeptideMassDa = ui::ValFloat(FormMain->EMaxPeptideMass.Text());
  settings.threads = FormMain->ON1.Checked() ? MaxSearchThreads() : 1;

  const ui::StringGrid& grid = FormMain->SgModifications;
  const int index = grid.ColumnByHeader("#");
  const int include = grid.ColumnByHeader("Include");
  const int fixed = grid.ColumnByHeader("Fixed mod");
  const int priority = grid.ColumnByHeader("Priority");
  // When any of the four headers is missing, the grid part stays empty while maxMod, the mass
  // limit and threads are already filled.
  if (index < 0 || include < 0 || fixed < 0 || priority < 0) return settings;
  for (int row = grid.FixedRows(); row < grid.RowCount(); ++row) {
    // Rows with an empty "#" cell are skipped, so blank trailing rows add nothing; this cell is
    // not trimmed, so a lone space yields a row with index nullopt.
    if (grid.Cells(index, row).empty()) continue;
    ModificationGridRow r;
    r.row = row;
    r.index = WholeNumber(grid.Cells(index, row));
    r.include = grid.CheckBoxState(include, row);
    r.fixed = grid.CheckBoxState(fixed, row);
    const std::string_view p = Trimmed(grid.Cells(priority, row));
    // A blank priority counts as 0, while a text that is not a whole number stays nullopt.
    r.priority = p.empty() ? std::optional<int64_t>(0) : WholeNumber(p);
    settings.grid.push_back(r);
  }
  return settings;
}

GlycosylationSettings ReadGlycosylationSettings() {
  GlycosylationSettings settings;
  if (!FormMain) return settings;
  const ui::ListBox& list = FormMain->CheckListETDGlycans;
  for (int i = 0; i < list.Items.Count(); ++i) settings.etdGlycanSelected.push_back(list.Selected(i));
  return settings;
}

void GlycosylateProteins() {
  const GlycosylationSettings settings = ReadGlycosylationSettings();
  if (FormMain) {
    ui::Strings& chosen = FormMain->LbFormatModifications.Items;
    chosen.Clear();
    // Item i of the checklist names EtdGlycans[i + 1], and the loop stops at the shorter of the
    // two lists: with 3 items and 3 glycans, only items 0 and 1 can be named.
    for (size_t i = 0; i < settings.etdGlycanSelected.size() && i + 1 < EtdGlycans.size(); ++i)
      if (settings.etdGlycanSelected[i]) chosen.Add(EtdGlycans[i + 1].Name);
  }
  // Runs even without FormMain, with an empty selection.
  GlycosylateProteins(settings);
}
