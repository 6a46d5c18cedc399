/*
 * Counts the organisms named in FASTA-style header lines, writes them as a list, and loads that
 * list into the organisms grid. CountOrganisms fills Organisms from entry 1 on, with one entry per
 * distinct name. ExtractOrganisms reads the file, counts, writes "name TAB count" lines to the
 * list file in DataDir, frees Organisms and then reloads the grid. LoadOrganisms rebuilds the grid
 * rows from that file, one numbered row per line that holds a tab.
 */
#include "input/organisms.h"

#include <algorithm>
#include <string>
#include <unordered_map>

#include "input/line_text.h"
#include "input/progress.h"
#include "model/loop_pump.h"
#include "model/main_window.h"
#include "model/globals.h"
#include "model/search_memory.h"
#include "model/settings.h"
#include "ui/files.h"
#include "ui/host.h"
#include "ui/log.h"

namespace {

// The organism named by a header, or an empty view.
std::string_view OrganismOfLine(std::string_view line) {
  // The name runs from after "OS=" up to the character before "GN=". Example: "OS=Mus musculus
  // GN=X" gives "Mus musculus". An empty view is returned when GN= is missing or comes before OS=.
  size_t os = line.find("OS=");
  if (os == std::string_view::npos) return {};
  size_t gn = line.find("GN=");
  if (gn == std::string_view::npos || gn <= os) return {};
  size_t first = os + 3, end = gn - 1;
  return end > first ? line.substr(first, end - first) : std::string_view{};
}

std::string OrganismListText() {
  std::string out;
  // Entry 0 holds no organism; names with a count of 0 are left out.
  for (size_t i = 1; i < Organisms.size(); ++i)
    if (Organisms[i].SequenceCount > 0)
      out += Organisms[i].Name + "\t" + std::to_string(Organisms[i].SequenceCount) + "\r\n";
  return out;
}

}  // namespace

void CountOrganisms(std::string_view text) {
  // Entry 0 is kept empty, so the first organism gets index 1.
  Organisms.assign(1, TOrganism{});
  // Keys view into `text`, which outlives the map; Organisms' own strings may move.
  std::unordered_map<std::string_view, size_t> entryOf;
  size_t lineNo = 0;
  LoopPump pump;
  ForEachLine(text, true, [&](std::string_view raw) {
    pump.Step([&] { StepProgress(static_cast<int>(lineNo)); });
    std::string_view name = OrganismOfLine(TrimView(raw));
    if (!name.empty()) {
      // A new name is mapped to the index it is about to get; a repeated name only raises its
      // count.
      auto [it, isNew] = entryOf.try_emplace(name, Organisms.size());
      if (isNew)
        Organisms.push_back(TOrganism{std::string(name), 1});
      else
        ++Organisms[it->second].SequenceCount;
    }
    ++lineNo;
  });
}

void ExtractOrganisms(const std::string& fileName) {
  ui::Log(ui::TimeText() + " : Extracting and arranging organisms. Please stand by");
  ShowActivity("Extracting organisms");
  std::string text, reason;
  if (!ReadTextFile(fileName, text, reason)) {
    ui::Log("Error: could not read " + fileName + ": " + reason);
    ui::host().ShowMessage("Could not read the file " + fileName + ": " + reason);
    return;
  }
  ChargeLoadMemory(text.size());
  // The progress total is the number of newlines in the text.
  StartProgress(static_cast<int>(std::count(text.begin(), text.end(), '\n')));
  CountOrganisms(text);
  const std::string listFile = ui::FindFileNoCase(DataDir, kOrganismsFileName);
  const bool written = ui::WriteFileAtomic(listFile, OrganismListText());
  // Organisms is freed whether or not the write succeeded.
  Organisms.clear();
  Organisms.shrink_to_fit();
  EndProgress();
  // When the list cannot be written, the grid is not reloaded.
  if (!written) {
    ui::ReportUnwritableFile(listFile);
    return;
  }
  ui::Log("Done: Reading new Library file.");
  LoadOrganisms();
}

void LoadOrganisms() {
  if (!MainWindow().organisms) return;
  ui::StringGrid& grid = *MainWindow().organisms;
  grid.BeginUpdate();
  // The grid keeps only its header row and one empty row until the file is read.
  grid.ClearRows(1, grid.RowCount() - 1);
  grid.SetRowCount(2);
  grid.EndUpdate();

  std::string text;
  if (!ui::ReadWholeFile(ui::FindFileNoCase(DataDir, kOrganismsFileName), text)) {
    ui::host().ShowMessage("default organism not found - please select manually");
    return;
  }
  const int number = grid.ColumnByHeader("#"), selected = grid.ColumnByHeader("Selected"),
            name = grid.ColumnByHeader("Organism"), count = grid.ColumnByHeader("# Sequences");
  grid.BeginUpdate();
  int k = 0;
  for (std::string_view raw : SplitLines(text)) {
    std::string_view line = TrimView(raw);
    const size_t tab = line.find('\t');
    // Lines without a tab get no row and no number.
    if (tab == std::string_view::npos) continue;
    ++k;
    grid.SetRowCount(k + 1);
    grid.SetCell(number, k, std::to_string(k));
    grid.SetCell(name, k, std::string(line.substr(0, tab)));
    // At most 7 characters after the tab are shown as the count.
    grid.SetCell(count, k, std::string(line.substr(tab + 1, 7)));
    grid.AddCheckBox(selected, k, false);
  }
  grid.EndUpdate();
}
