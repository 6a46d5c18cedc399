/*
 * Parses the tab-separated modification definitions into the 1-based global Modifications table
 * and shows each accepted record as one grid row. ReadModificationFile resets the table to its
 * single placeholder, then tests each line in turn: field count, mass, residue pattern, then a
 * duplicate key. A failing line is reported and skipped. LoadModifications finds the file in the
 * data folder and passes it, with the main window's grid, to that reader. A row's first cell is
 * the entry's index in Modifications.
 */
#include "input/modification_file.h"

#include <set>
#include <tuple>

#include "input/line_text.h"
#include "model/globals.h"
#include "model/settings.h"
#include "model/text_utils.h"
#include "model/main_window.h"
#include "ui/host.h"
#include "ui/numbers.h"

namespace {

// The cross-linker flag, pieces[7], is the last required field; pieces[8], the sequence filter, is
// optional and read only when present.
constexpr size_t kFieldsOfARecord = 8;

void AppendGridRow(ui::StringGrid& grid, int index, const Tmodification& mod) {
  const int row = grid.RowCount();
  grid.SetRowCount(row + 1);
  grid.AddCheckBox(1, row, mod.FlagSelected);
  grid.AddCheckBox(2, row, mod.Fixed);
  grid.SetCell(0, row, std::to_string(index));
  grid.SetCell(3, row, mod.Name);
  grid.SetCell(4, row, ui::FormatFloat("#.###", mod.mass));
  grid.SetCell(5, row, mod.residue);
  grid.SetCell(6, row, mod.terminal);
  grid.SetCell(7, row, mod.chemistry);
  // A fixed modification gets Priority 0, so its priority cell stays empty; a variable one shows
  // 1.
  grid.SetCell(8, row, mod.Priority > 0 ? std::to_string(mod.Priority) : "");
}

}  // namespace

void ReadModificationFile(const DefinitionFile& file, ui::StringGrid& grid) {
  // Element 0 is a placeholder, so the first accepted entry gets index 1; this also drops the
  // entries of any earlier load.
  Modifications.assign(1, Tmodification{});
  // The same modification twice would be expanded twice; one name may serve several sites.
  std::set<std::tuple<std::string, std::string, std::string, std::string>> known;
  for (size_t n = 0; n < file.lines.size(); ++n) {
    const std::string& line = file.lines[n];
    const int lineNo = static_cast<int>(n) + 1;
    if (IsCommentOrShort(line)) continue;
    const auto pieces = SplitAtTabs(line);
    if (pieces.size() < kFieldsOfARecord) {
      ReportSkipped(file, lineNo, "a modification needs 8 fields, the line has " + std::to_string(pieces.size()));
      continue;
    }
    const auto mass = ReadMass(pieces[5]);
    if (!mass) {
      ReportSkipped(file, lineNo, MassFault("the mass", pieces[5]));
      continue;
    }
    if (!IsResiduePattern(pieces[2])) {
      ReportSkipped(file, lineNo, "the target \"" + ClipForLog(pieces[2]) + "\" is not a residue");
      continue;
    }
    // emplace inserts only a new key, so a repeat is caught here. "Phospho" on S and on T are both
    // kept because the target differs.
    if (!known.emplace(pieces[4], pieces[2], pieces[3], pieces[1]).second) {
      ReportSkipped(file, lineNo, "the modification \"" + ClipForLog(pieces[4]) + "\" on \"" + ClipForLog(pieces[2]) +
                                      "\" is given before");
      continue;
    }
    Tmodification mod;
    mod.Fixed = pieces[0] == "Y";
    mod.Priority = mod.Fixed ? 0 : 1;
    mod.chemistry = pieces[1];
    mod.residue = pieces[2];
    mod.terminal = pieces[3];
    mod.Name = pieces[4];
    mod.mass = *mass;
    mod.FlagSelected = pieces[6] == "Y";
    mod.Xlinker = pieces[7] == "Y";
    if (pieces.size() > 8) mod.SequenceLimiter = pieces[8];
    Modifications.push_back(mod);
    // size() - 1 is the index the entry was just pushed to, matching the numbering of
    // Modifications.
    AppendGridRow(grid, static_cast<int>(Modifications.size()) - 1, mod);
  }
}

void LoadModifications() {
  Modifications.assign(1, Tmodification{});
  auto file = ReadDefinitionFile(DataDir, "modifications.txt");
  if (!file) {
    ui::host().ShowMessage("Error: Modification-file not found in " + WorkingFolder());
    return;
  }
  // Without a modifications grid the file is read but not parsed, and the table keeps only its
  // placeholder.
  if (ui::StringGrid* grid = MainWindow().modifications) ReadModificationFile(*file, *grid);
}
