/*
 * Writes chosen proteins of the global Proteins list as FASTA text, and copies files in blocks.
 * Each export gets a name from AskFastaFileName and then calls WriteFastaSelection. That function
 * filters Proteins with a predicate, builds the whole text in memory from FastaEntryText and hands
 * it to ui::WriteFileAtomic in one call. A count of -1 means the write failed and leads to
 * ui::ReportUnwritableFile. CopyFileInto streams one file into an ui::OutputFile that is already
 * open, and CopyFileByStream wraps it with the open and the commit.
 */
#include "input/fasta_writers.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "input/line_text.h"
#include "model/globals.h"
#include "model/main_window.h"
#include "ui/files.h"
#include "ui/host.h"
#include "ui/log.h"

namespace fs = std::filesystem;

namespace {

// The block size for CopyFileInto is 1 << 20 = 1,048,576 bytes, held in one vector per copy.
constexpr size_t kCopyBlockBytes = 1 << 20;

// The chosen file name with ".fasta" appended; empty when the dialog was cancelled.
std::string AskFastaFileName() {
  ui::SaveDialog* dialog = MainWindow().saveDialog;
  if (!dialog || !dialog->Execute() || dialog->FileName.empty()) return {};
  return dialog->FileName + ".fasta";
}

// Asks for the file, writes it and reports the count (or the failure).
void ExportWithDialog(const std::function<bool(const TProtein&)>& wanted, bool logEach,
                      const std::function<std::string(int)>& doneMessage) {
  const std::string path = AskFastaFileName();
  if (path.empty()) return;
  int count = WriteFastaSelection(path, wanted, logEach);
  if (count < 0) {
    ui::ReportUnwritableFile(path);
    return;
  }
  ui::host().ShowMessage(doneMessage(count));
}

std::string ExportedOk(int count) { return std::to_string(count) + " protein sequences exported OK!"; }

}  // namespace

std::string FastaEntryText(const TProtein& p) {
  return ">" + OneLineText(p.Name) + "\r\n" + OneLineText(p.Sequence) + "\r\n\r\n";
}

int WriteFastaSelection(const std::string& path, const std::function<bool(const TProtein&)>& wanted, bool logEach) {
  std::string text;
  int count = 0;
  for (const TProtein& p : Proteins) {
    if (!wanted(p)) continue;
    if (logEach) ui::Log("Exporting sequence for protein " + p.Name);
    text += FastaEntryText(p);
    ++count;
  }
  // The count is returned only when the single write of the whole text succeeds. With no protein
  // selected the text is empty, the file is still written, and the result is 0.
  return ui::WriteFileAtomic(path, text) ? count : -1;
}

void ExportFasta(int top, bool includeAll) {
  ExportWithDialog(
      [&](const TProtein& p) { return (p.Ranking >= 1 && p.Ranking <= top) || (p.IncludeProtein && includeAll); },
      true, ExportedOk);
}

void ExportLevel0Fasta() {
  ExportWithDialog([](const TProtein& p) { return p.LZPASS; }, true, ExportedOk);
}

void ExportLevel1Fasta() {
  ExportWithDialog([](const TProtein& p) { return p.L1accept; }, true, ExportedOk);
}

void ExportOrganismProteome(const std::vector<std::string>& organisms) {
  const std::string path = AskFastaFileName();
  if (path.empty()) return;
  // Each organism is logged once up front rather than each protein, so logEach is false below.
  for (const std::string& o : organisms) ui::Log("Exporting proteome for: " + o);
  int count = WriteFastaSelection(
      path,
      [&](const TProtein& p) { return std::find(organisms.begin(), organisms.end(), p.organism) != organisms.end(); },
      false);
  if (count < 0) {
    ui::ReportUnwritableFile(path);
    return;
  }
  ui::host().ShowMessage("Done! Exported " + std::to_string(count) + " sequences");
}

bool CopyFileInto(const std::string& source, ui::OutputFile& out, std::string& reason) {
  ui::InputFile in;
  if (!in.Open(source, reason)) return false;
  std::vector<char> block(kCopyBlockBytes);
  // The loop ends when Read returns 0; in.Failed() then tells a read error apart from the end of
  // the source.
  for (size_t n; (n = in.Read(block.data(), block.size())) > 0;)
    if (!out.Write(std::string_view(block.data(), n))) {
      reason = "a write failed";
      return false;
    }
  if (in.Failed()) reason = "a read error occurred";
  return !in.Failed();
}

bool CopyFileByStream(const std::string& source, const std::string& destination) {
  ui::OutputFile out;
  std::string reason;
  // By short-circuit order, Commit is reached only when Open and the whole copy have succeeded.
  return out.Open(destination, reason) && CopyFileInto(source, out, reason) && out.Commit(reason);
}
