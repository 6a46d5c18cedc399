/*
 * Shows help entries from help.txt: LoadHelp clears the box, scans the lines for "#" markers,
 * reads the number on the following line and, for each entry with the asked number, appends its
 * lines up to the closing "*" before showing the window.
 */
#include "shell/form_help.h"

#include <string>
#include <vector>

#include "model/settings.h"
#include "ui/files.h"
#include "ui/log.h"
#include "ui/numbers.h"

TFormHelp* FormHelp = nullptr;

TFormHelp::TFormHelp() : ui::Form("FormHelp", "Help", 560, 420) { REHelp.Alignment = ui::Align::Client; }

void TFormHelp::LoadHelp(int MyEntry) {
  REHelp.SetText("");
  std::string content;
  if (!ui::ReadWholeFile(ui::JoinPath(DataDir, "help.txt"), content)) return;
  ui::Strings file;
  file.SetText(content);
  const std::vector<std::string>& lines = file.Items();
  std::string shown;
  bool anyShown = false;
  for (size_t i = 0; i < lines.size(); ++i) {
    if (lines[i] != "#" || i + 1 >= lines.size()) continue;
    int64_t number = 0;
    ++i;
    if (!ui::TryStrToInt(lines[i], number)) {
      ui::LogInfo("help.txt, line " + std::to_string(i + 1) + ": \"" + lines[i] +
                  "\" is not an entry number; that entry is skipped");
      continue;
    }
    if (number != MyEntry) continue;
    // Without a "*" line the entry runs to the end of the file.
    while (++i < lines.size()) {
      if (anyShown) shown += '\n';
      shown += lines[i];
      anyShown = true;
      if (lines[i] == "*") break;
    }
  }
  REHelp.SetText(shown);
  Show();
}
