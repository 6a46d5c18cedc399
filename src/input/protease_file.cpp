#include "input/protease_file.h"

#include <set>

#include "input/line_text.h"
#include "model/globals.h"
#include "model/main_window.h"
#include "ui/host.h"

namespace {

bool IsResidueLetter(char c) { return c >= 'A' && c <= 'Z'; }

// Applies one rule line of a block. Lines for other positions than -1 and 1 are not
// rules this program uses and are passed over in silence.
void ApplyRule(const DefinitionFile& file, int lineNo, const std::string& line, Tprotease& protease) {
  std::vector<std::string>* rules = nullptr;
  size_t at = 0;
  if (line.size() >= 2 && line[0] == '-' && line[1] == '1') {
    const bool cancels = line.size() >= 3 && line[2] == '!';
    rules = cancels ? &protease.PX_1 : &protease.P_1;
    at = cancels ? 3 : 2;
  } else if (!line.empty() && line[0] == '1') {
    const bool cancels = line.size() >= 2 && line[1] == '!';
    rules = cancels ? &protease.PX1 : &protease.P1;
    at = cancels ? 2 : 1;
  } else {
    return;
  }
  if (at >= line.size() || !IsResidueLetter(line[at])) {
    ReportSkipped(file, lineNo, "rule \"" + ClipForLog(line) + "\" of protease \"" + protease.name + "\" names no residue letter");
    return;
  }
  rules->push_back(std::string(1, line[at]));
  // "-1KR" reads as K alone; say so rather than drop the R unseen.
  if (line.find_first_not_of(' ', at + 1) != std::string::npos)
    ReportProblem(file, lineNo, "rule \"" + ClipForLog(line) + "\" of protease \"" + protease.name + "\" names one residue, only " +
                                    line[at] + " is used");
}

}  // namespace

void ReadProteaseFile(const DefinitionFile& file, ui::ListBox& list) {
  const auto& lines = file.lines;
  // Entry 1 stays empty; the blocks follow from entry 2 on.
  Proteases.assign(2, Tprotease{});
  Proteases[0].name = "none";
  list.Items.Add("none");

  std::set<std::string> names;
  size_t i = 0;
  while (i < lines.size()) {
    if (lines[i++] != "@") continue;
    if (i >= lines.size()) {
      ReportProblem(file, static_cast<int>(i), "the file ends before the name of a protease");
      break;
    }
    const int nameLine = static_cast<int>(i) + 1;
    // A block without a name could not be chosen; an "@" in its place opens the next block.
    if (TrimView(lines[i]).empty() || lines[i] == "@") {
      ReportSkipped(file, nameLine, "a protease block without a name");
      continue;
    }
    const std::string& name = lines[i++];
    const bool repeated = !names.insert(name).second;
    if (repeated) ReportProblem(file, nameLine, "protease \"" + ClipForLog(name) + "\" is given before; this block is skipped");
    Tprotease scratch;
    Tprotease& protease = repeated ? scratch : Proteases.emplace_back();
    if (!repeated) {
      protease.name = name;
      list.Items.Add(protease.name);
    }
    if (name == ".") continue;
    bool closed = false;
    // A block left open runs to the next "@" at most, so the blocks after it survive.
    while (i < lines.size() && lines[i] != "@") {
      const std::string& line = lines[i++];
      if (line == ".") {
        closed = true;
        break;
      }
      if (!repeated) ApplyRule(file, static_cast<int>(i), line, protease);
    }
    if (!closed && !repeated)
      ReportProblem(file, nameLine, "protease \"" + ClipForLog(protease.name) + "\" is not closed by a line \".\"");
  }
  // One empty entry after the last block.
  Proteases.emplace_back();

  if (list.Items.Count() > 2) list.SetSelected(2, true);
}

void LoadProteases() {
  auto file = ReadDefinitionFile(WorkingFolder(), "proteases.txt");
  if (!file) {
    ui::host().ShowMessage("Error: Proteases-file not found in " + WorkingFolder());
    return;
  }
  if (ui::ListBox* list = MainWindow().proteases) ReadProteaseFile(*file, *list);
}
