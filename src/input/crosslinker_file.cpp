/*
 * Reads crosslinkers.txt into the global Crosslinkers table and lists that table in a grid.
 * ReadCrosslinkerFile walks the lines, opens a PendingRecord at each line that is exactly "<XL>",
 * lets ReadTags fill it from that line and the following ones, and on the next "<XL>" or at the
 * end of the file decides in finish whether the record is appended or reported as left out.
 * ShowCrosslinkers shows whatever the table holds when it is called.
 */
#include "input/crosslinker_file.h"

#include <optional>
#include <set>

#include "model/globals.h"
#include "model/main_window.h"
#include "ui/host.h"
#include "ui/numbers.h"

namespace {

constexpr size_t kMaxValueLength = 25;

TTypecrosslinker NewRecord() {
  TTypecrosslinker x;
  x.SelectedPriority = 2;
  return x;
}

// The value of `tag` in the line: the text right after it, cut at 25 characters.
std::optional<std::string> TagValue(const std::string& line, const std::string& tag) {
  const size_t at = line.find(tag);
  if (at == std::string::npos) return std::nullopt;
  // The value runs to the line's end or 25 characters, whichever comes first; a tag at the very
  // end gives an empty value.
  return line.substr(at + tag.size(), kMaxValueLength);
}

bool IsTargetResidues(const std::string& text) {
  for (char c : text)
    if (!((c >= 'A' && c <= 'Z') || c == '*')) return false;
  // An empty residue value is not accepted and gets reported.
  return !text.empty();
}

// One record being read, with what made it unusable.
struct PendingRecord {
  TTypecrosslinker record = NewRecord();
  int firstLine = 0;
  std::string fault;
  bool hasMass = false;
};

// Stores the tags found in one line into the record, in the order the file format
// defines; the first bad number marks the record as faulty.
void ReadTags(const DefinitionFile& file, int lineNo, const std::string& line, PendingRecord& pending) {
  TTypecrosslinker& x = pending.record;
  // An absent tag leaves the target as it was; only the first bad number sets the fault, later
  // ones leave it unchanged.
  auto number = [&](const std::string& tag, float& target) {
    auto value = TagValue(line, tag);
    if (!value) return;
    if (auto mass = ReadMass(*value)) {
      target = *mass;
    } else if (pending.fault.empty()) {
      pending.fault = "line " + std::to_string(lineNo) + ": " + MassFault(tag, *value);
    }
  };
  auto residues = [&](const std::string& tag, std::string& target) {
    auto value = TagValue(line, tag);
    if (!value) return;
    target = *value;
    if (!IsTargetResidues(target))
      ReportProblem(file, lineNo, tag + " \"" + target + "\" holds characters that are not residue letters");
  };

  if (auto name = TagValue(line, "<NAME>")) x.name = *name;
  // Set when the tag is present even if its value is bad; the bad value has already set the fault,
  // so such a record is still left out.
  if (line.find("<MASS>") != std::string::npos) pending.hasMass = true;
  number("<MASS>", x.mass);
  number("<MASSA>", x.MassA);
  number("<MASSB>", x.MassB);
  if (line.find("<AMINE>") != std::string::npos) x.amine = true;
  if (line.find("<CLEAVABLE>") != std::string::npos) x.Cleavable = true;
  residues("<RESA>", x.TargetResA);
  residues("<RESB>", x.TargetResB);
  // The first <RI> seeds element 0 with 0 so reporter ions count from 1: lines with 120.1 and
  // 130.2 give {0, 120.1, 130.2}. A bad value still appends 0, but the fault it sets drops the
  // record.
  if (TagValue(line, "<RI>")) {
    float mz = 0;
    number("<RI>", mz);
    if (x.ReporterIons.empty()) x.ReporterIons.push_back(0);
    x.ReporterIons.push_back(mz);
  }
}

bool HoldsATag(const std::string& line) {
  for (const char* tag : {"<NAME>", "<MASS>", "<MASSA>", "<MASSB>", "<AMINE>", "<CLEAVABLE>", "<RESA>", "<RESB>", "<RI>"})
    if (line.find(tag) != std::string::npos) return true;
  return false;
}

}  // namespace

void ReadCrosslinkerFile(const DefinitionFile& file) {
  // Reading replaces the whole table, keeping a blank entry 0.
  Crosslinkers.assign(1, TTypecrosslinker{});
  std::optional<PendingRecord> pending;
  std::set<std::string> names;
  auto finish = [&] {
    if (!pending) return;
    // A misspelt tag ("<Mass>") would otherwise search a linker of mass 0 unnoticed, and a
    // linker without a name could not be chosen or told apart in any list.
    if (pending->fault.empty() && !pending->hasMass) pending->fault = "it has no <MASS>";
    if (pending->fault.empty() && pending->record.name.empty()) pending->fault = "it has no <NAME>";
    // Two linkers of one name could not be told apart in any list; the first stands.
    if (pending->fault.empty() && !names.insert(pending->record.name).second) pending->fault = "its name is given before";
    if (pending->fault.empty())
      Crosslinkers.push_back(pending->record);
    else
      ReportSkipped(file, pending->firstLine,
                    "cross-linker \"" + pending->record.name + "\" left out, " + pending->fault);
    pending.reset();
  };

  for (size_t n = 0; n < file.lines.size(); ++n) {
    const std::string& line = file.lines[n];
    const int lineNo = static_cast<int>(n) + 1;
    // Comment lines are passed over everywhere, inside a record too, and never open one.
    if (!line.empty() && line[0] == '#') continue;
    // The "<XL>" line itself then goes through ReadTags, which finds no tag in it.
    if (line == "<XL>") {
      finish();
      pending.emplace();
      pending->firstLine = lineNo;
    }
    // Before the first record, only lines that hold a tag are reported; other lines pass silently.
    if (!pending) {
      if (HoldsATag(line)) ReportSkipped(file, lineNo, "a tag before the first <XL> belongs to no cross-linker");
      continue;
    }
    ReadTags(file, lineNo, line, *pending);
  }
  // The last record has no following "<XL>" to close it.
  finish();
}

void ShowCrosslinkersIn(ui::StringGrid& grid) {
  grid.BeginUpdate();
  if (grid.RowCount() > 1) grid.ClearRows(1, grid.RowCount() - 1);
  const int entries = static_cast<int>(Crosslinkers.size());
  // At least one data row is kept even with an empty table; e.g. 3 linkers make size 4 and 5 rows,
  // entries 1 to 3 in rows 2 to 4.
  grid.SetRowCount(std::max(entries, 1) + 1);
  for (int i = 1; i < entries; ++i) {
    const TTypecrosslinker& x = Crosslinkers[static_cast<size_t>(i)];
    const int row = i + 1;
    grid.SetCell(0, row, std::to_string(i));
    grid.AddCheckBox(1, row, false);
    grid.SetCell(2, row, x.name);
    grid.SetCell(3, row, ui::FormatFloat("#.###", x.mass));
    grid.SetCell(4, row, x.TargetResA);
    grid.SetCell(5, row, x.TargetResB);
    grid.SetCell(6, row, x.amine ? "Y" : "");
    grid.SetCell(7, row, x.Cleavable ? "Y" : "");
    grid.SetCell(8, row, ui::FormatFloat("#.###", x.MassA));
    grid.SetCell(9, row, ui::FormatFloat("#.###", x.MassB));
  }
  grid.EndUpdate();
}

void LoadCrosslinkers() {
  auto file = ReadDefinitionFile(WorkingFolder(), "crosslinkers.txt");
  // ReadDefinitionFile gives nothing both for a missing file and for one it could not read; either
  // way this message appears and the table is left unchanged.
  if (!file) {
    ui::host().ShowMessage("Error: Crosslinker-file not found");
    return;
  }
  ReadCrosslinkerFile(*file);
}

void ShowCrosslinkers() {
  // Nothing happens while the main window has no crosslinker grid.
  if (ui::StringGrid* grid = MainWindow().crosslinkers) ShowCrosslinkersIn(*grid);
}
