/*
 * Appends FASTA proteins to the 1-based Proteins list. PrepareProteome takes the entries of the
 * proteome databank whose header mentions an organism, and AddContaminants takes every entry of
 * the contaminants file. Both go through AppendFastaEntries, which keeps ProteinCount at the
 * list's size less one and charges each protein and its sequence to the load memory.
 */
#include "input/proteome.h"

#include <filesystem>
#include <functional>
#include <string_view>
#include <system_error>

#include "input/line_text.h"
#include "model/globals.h"
#include "model/search_memory.h"
#include "model/settings.h"
#include "ui/files.h"
#include "ui/host.h"
#include "ui/log.h"

namespace {

// Longest protein name kept: at most this many characters after the header's first character.
constexpr size_t kNameLength = 100;

// Reads a FASTA file line by line (a databank is too big to hold twice) and appends the
// entries whose header passes `wanted`; returns the number appended. Sequence lines
// count only below a wanted header, so text before the first header is never used.
int AppendFastaEntries(const std::string& path, const std::function<bool(std::string_view)>& wanted,
                       const std::function<void(TProtein&)>& fill) {
  if (Proteins.empty()) Proteins.resize(1);
  const size_t before = Proteins.size();
  bool taking = false;
  std::string pending;
  auto store = [&] {
    // Only a protein added by this call takes the pending sequence, so no line lands on an entry
    // from an earlier load.
    if (!pending.empty() && Proteins.size() > before) {
      ChargeLoadMemory(pending.size());
      Proteins.back().Sequence = pending;
    }
    pending.clear();
  };
  std::string reason;
  const bool read = ReadFileLines(path, reason, [&](std::string_view raw) {
    std::string_view line = TrimView(raw);
    if (line.empty()) return;
    // Any line holding a '>' counts as a header. An unwanted header stops the taking but leaves
    // the pending sequence for its own protein, stored at the next wanted header or at the end.
    if (line.find('>') != std::string_view::npos) {
      taking = wanted(line);
      if (!taking) return;
      store();
      ChargeLoadMemory(sizeof(TProtein));
      TProtein& p = Proteins.emplace_back();
      p.Name = std::string(line.substr(1, kNameLength));
      fill(p);
    } else if (taking) {
      pending.append(line);
    }
  });
  // The last wanted protein's sequence has no header after it to store it.
  store();
  if (!read) ui::Log("Error: " + path + " could not be read: " + reason);
  // Set even when the file failed part-way; the entries read so far stay.
  ProteinCount = static_cast<int32_t>(Proteins.size()) - 1;
  return static_cast<int>(Proteins.size() - before);
}

}  // namespace

int PrepareProteome(const std::string& organism) {
  std::error_code ec;
  // The data folder becomes the process's working directory from here on.
  std::filesystem::current_path(DataDir, ec);
  if (ec || DataDir.empty()) {
    ui::host().ShowMessage("Error! Data containing directory could not be located");
    return 0;
  }
  ProteomeFile = kProteomeFileName;
  const std::string path = ui::FindFileNoCase(DataDir, kProteomeFileName);
  std::error_code missing;
  if (!std::filesystem::exists(path, missing)) {
    ui::Log("Error: protein databank not found: " + path);
    ui::host().ShowMessage("The protein databank " + std::string(kProteomeFileName) + " was not found in " + DataDir);
    return 0;
  }
  ui::Log("");
  ui::LogStatus("Preparing proteome from " + organism + ". Please wait");
  return AppendFastaEntries(
      path, [&](std::string_view header) { return header.find(organism) != std::string_view::npos; },
      [&](TProtein& p) {
        p.organism = organism;
        p.isdecoy = false;
        p.L1accept = false;
        p.XIC = 0;
      });
}

int AddContaminants() {
  const std::string path = ui::FindFileNoCase(DataDir, kContaminantsFileName);
  std::error_code ec;
  if (!std::filesystem::exists(path, ec)) return 0;
  int added = AppendFastaEntries(
      path, [](std::string_view) { return true; },
      [](TProtein& p) {
        p.isdecoy = false;
        p.SelectedForCrosslink = false;
        p.XIC = 0;
      });
  // Logs the total protein count, not the number added.
  ui::Log(std::to_string(ProteinCount) + " with contaminants added ");
  return added;
}
