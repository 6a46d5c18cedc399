#include "input/fasta.h"

#include <string_view>
#include <unordered_set>

#include "input/line_text.h"
#include "input/progress.h"
#include "model/loop_pump.h"
#include "model/settings.h"
#include "ui/files.h"
#include "ui/host.h"
#include "ui/log.h"

namespace {

// Duplicate headers are only looked for in small files, as users load them by hand.
constexpr int kDuplicateCheckBelow = 1000;
bool IsPeakList(const std::vector<std::string_view>& lines) {
  for (std::string_view line : lines)
    if (line == "BEGIN IONS") return true;
  return false;
}

int CountHeaders(const std::vector<std::string_view>& lines) {
  int n = 0;
  for (std::string_view line : lines)
    if (!line.empty() && line[0] == '>') ++n;
  return n;
}

}  // namespace

bool LoadFasta(const std::string& fileName) {
  std::string text, reason;
  if (!ReadTextFile(fileName, text, reason)) {
    ui::Log("Error: could not read " + fileName + ": " + reason);
    ui::host().ShowMessage("Could not read the file " + fileName + ": " + reason);
    return false;
  }
  const std::vector<std::string_view> lines = SplitLines(text);
  if (IsPeakList(lines)) {
    ui::host().ShowMessage("This is a peak file - not a FASTA file");
    return false;
  }

  const int entries = CountHeaders(lines);
  if (entries == 0 && !TrimView(text).empty())
    ui::Log("Error: file " + fileName + " holds no FASTA entry (no line begins with \">\")");
  ui::LogStatus("Proceeding to load " + std::to_string(entries) + " sequences");
  StartProgress(entries);

  std::unordered_set<std::string> knownHeaders;
  const bool checkDuplicates = entries < kDuplicateCheckBelow;
  if (checkDuplicates)
    for (const std::string& item : FastaLines)
      if (item.find('>') != std::string::npos) knownHeaders.insert(item);

  FastaLines.reserve(FastaLines.size() + lines.size());
  bool skipping = false;
  int headers = 0;
  LoopPump pump;
  for (std::string_view raw : lines) {
    pump.Step([&] { StepProgress(headers); });
    std::string line(TrimView(raw));
    ToUpperAscii(line);
    if (size_t cut = line.find("PEPTIDES:"); cut != std::string::npos) line.erase(cut);

    if (line.find('>') != std::string::npos) {
      ++headers;
      skipping = false;
      if (checkDuplicates && !knownHeaders.insert(line).second) {
        ui::Log("Protein entry already exists: " + line);
        skipping = true;
      }
    }
    if (!skipping) FastaLines.push_back(std::move(line));
  }
  EndProgress();
  return true;
}
