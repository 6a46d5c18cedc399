#include "input/result_file.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "input/definition_file.h"
#include "input/line_text.h"
#include "input/peak_lists.h"
#include "model/globals.h"
#include "model/ordered_workers.h"
#include "model/parallel_failure.h"
#include "model/search_memory.h"
#include "model/search_threads.h"
#include "model/settings.h"
#include "ui/color_names.h"
#include "ui/files.h"
#include "ui/host.h"
#include "ui/log.h"
#include "ui/numbers.h"

namespace {

constexpr std::string_view kHeader = "Voskel RSF";
constexpr std::string_view kVersion = "V1018";

// The tags of one data-file block, in the order the writer puts them.
enum BlockTag { kTotalFiles, kFileNumber, kFile, kFragmentMode, kResidueSet, kTimepoint, kSampleSet,
                kConditionDescription, kFileType, kFileColor, kFileFormat, kBlockTags };
constexpr std::array<std::string_view, kBlockTags> kBlockTagText{
    "<TOTALFILES>", "<FILENUMBER>",          "<FILE>",     "<FRAGMENTMODE>", "<RESIDUESET>", "<TIMEPOINT>",
    "<SAMPLESET>",  "<CONDITIONDESCRIPTION>", "<FILETYPE>", "<FILECOLOR>",    "<FILEFORMAT>"};
constexpr int kBlockLines = kBlockTags;

// Text values stay on their own line, so nothing inside a name can pass for a tag.
std::string OneLine(std::string_view text) { return OneLineText(text); }

std::string Bool(bool b) { return b ? "-1" : "0"; }
std::string Int(int64_t n) { return ui::IntToStr(n); }
std::string Mass(float x) { return ui::FormatFloat("#.###", x); }

class Lines {
 public:
  void Add(std::string_view tag, const std::string& value = {}) {
    text_.append(tag);
    text_ += value;
    text_ += "\r\n";
  }
  std::string Take() { return std::move(text_); }

 private:
  std::string text_;
};

void AddFileBlocks(Lines& out) {
  const size_t files = std::min(static_cast<size_t>(std::max(PeakListCount, 0)), MGFFiles.size());
  for (size_t i = 0; i < files; ++i) {
    const TMGFfile& f = MGFFiles[i];
    out.Add("<TOTALFILES>", Int(static_cast<int64_t>(files)));
    out.Add("<FILENUMBER>", Int(static_cast<int64_t>(i)));
    out.Add("<FILE>", OneLine(f.Filename));
    out.Add("<FRAGMENTMODE>", OneLine(f.FragmentMode));
    out.Add("<RESIDUESET>", OneLine(f.SResidueSet));
    out.Add("<TIMEPOINT>", Int(f.Timepoint));
    out.Add("<SAMPLESET>", Int(f.sampleset));
    out.Add("<CONDITIONDESCRIPTION>", OneLine(f.ConditionDescription));
    out.Add("<FILETYPE>", OneLine(f.Filetype));
    out.Add("<FILECOLOR>", ui::ColorToText(f.FileColor));
    out.Add("<FILEFORMAT>", OneLine(f.FileFormat));
  }
}

void AddSettings(Lines& out) {
  out.Add("");
  out.Add("<SETTINGS>");
  out.Add("<TOLERANCE Da>", Mass(ToleranceDa));
  out.Add("<TOLERANCE PPM>", Mass(TolerancePPM));
  out.Add("<TOLERANCE MS2>", Mass(ToleranceMS2));
  out.Add("</SETTINGS>");
  out.Add("");
}

void AddProteins(Lines& out) {
  out.Add("<PROTEINS>");
  for (size_t p = 1; p < Proteins.size(); ++p) {
    const TProtein& protein = Proteins[p];
    if (!protein.ToExport) continue;
    out.Add("<NAME>", OneLine(protein.Name));
    out.Add("<SEQUENCE>", OneLine(protein.Sequence));
    out.Add("<DECOY>", Bool(protein.isdecoy));
    out.Add("<L1SCORE>", Int(protein.L1score));
    out.Add("<SCORE>", Int(ui::Round(protein.Voskelscore)));
    out.Add("<XIC>", Int(protein.XIC));
    out.Add("<RELXIC>", Int(protein.RelXIC));
  }
  out.Add("</PROTEINS>");
  out.Add("");
}

// The peptide entries of the exported proteins among proteins [first, end).
void AddPeptideEntries(Lines& out, size_t first, size_t end) {
  for (size_t p = first; p < end; ++p) {
    const TProtein& protein = Proteins[p];
    if (!protein.ToExport) continue;
    for (size_t j = 0; j < protein.Peptides.size(); ++j) {
      const TPeptide& peptide = protein.Peptides[j];
      out.Add("<Protein>", Int(static_cast<int64_t>(p)));
      out.Add("<Peptide>", Int(static_cast<int64_t>(j)));
      out.Add("<Sequence> ", OneLine(peptide.sequence));
      out.Add("<First> ", Int(peptide.FirstRes));
      out.Add("<Suffix> ", OneLine(peptide.Mods.Get().Suffix));
      out.Add("<Mass> ", Mass(peptide.mass));
      out.Add("<Modifications> ", Int(peptide.Mods.Get().Modifications));
      out.Add("<Mod mass> ", Mass(peptide.Mods.Get().modmass));
      out.Add("<Glyco res> ", Int(peptide.Extra.Get().GlycoRes));
      out.Add("");
    }
  }
}

int FileIdOfScan(int scan) {
  if (scan < 0 || static_cast<size_t>(scan) >= Scans.size()) return 0;
  return Scans[static_cast<size_t>(scan)].FileID;
}

// The entries of the results [first, end) that score above 10.
void AddResultEntries(Lines& out, size_t first, size_t end) {
  for (size_t r = first; r < end; ++r) {
    const TScanResult& result = ScanResults[r];
    if (!(result.resultscore > 10.0f)) continue;
    out.Add("<Result> ", Int(static_cast<int64_t>(r)));
    out.Add("<Score> ", Int(ui::Round(result.resultscore)));
    out.Add("<Scan ID> ", Int(result.ScanID));
    out.Add("<Protein A> ", Int(result.ProteinAID));
    out.Add("<Protein B> ", Int(result.ProteinBID));
    out.Add("<Protein C> ", Int(result.ProteinCID));
    out.Add("<Pep A> ", Int(result.PeptideAID));
    out.Add("<Pep B> ", Int(result.PeptideBID));
    out.Add("<Pep C> ", Int(result.PeptideCID));
    out.Add("<Notes> ", OneLine(result.note));
    out.Add("<Mod mass> ", Mass(result.ModificationMass));
    out.Add("<Is crosslink> ", Bool(result.Crosslink));
    out.Add("<File> ", Int(FileIdOfScan(result.ScanID)));
    out.Add("");
  }
}

// A stretch of the file's text that can be written on its own: peptide entries of a run
// of proteins, or entries of a run of results.
struct Piece {
  void (*add)(Lines&, size_t, size_t);
  size_t first, end;
};

// Peptide entries in runs of proteins of about this many peptides, result entries in runs
// of this many results.
constexpr size_t kEntriesPerPiece = 4096;

std::vector<Piece> Pieces() {
  std::vector<Piece> pieces;
  size_t first = 1, peptides = 0;
  for (size_t p = 1; p < Proteins.size(); ++p) {
    if (Proteins[p].ToExport) peptides += Proteins[p].Peptides.size();
    if (peptides >= kEntriesPerPiece || p + 1 == Proteins.size()) {
      pieces.push_back({AddPeptideEntries, first, p + 1});
      first = p + 1;
      peptides = 0;
    }
  }
  for (size_t r = 1; r < ScanResults.size(); r += kEntriesPerPiece)
    pieces.push_back({AddResultEntries, r, std::min(ScanResults.size(), r + kEntriesPerPiece)});
  return pieces;
}

// Hands the file's text to `take` in order, a stretch at a time: the whole text is never
// held at once. With threads the peptide and result entries are written on them, a few
// pieces per thread ahead of this thread, which hands each on in file order meanwhile.
void WriteResultsText(const std::function<void(std::string_view)>& take) {
  const int threads = Multithreading ? std::max(1, MaxSearchThreads()) : 1;
  Lines head;
  head.Add(kHeader);
  head.Add(kVersion);
  head.Add("");
  AddFileBlocks(head);
  AddSettings(head);
  AddProteins(head);
  head.Add("<PEPTIDES>");
  take(head.Take());
  const std::vector<Piece> pieces = Pieces();
  const auto write = [&pieces](size_t k, std::string& text) {
    Lines out;
    pieces[k].add(out, pieces[k].first, pieces[k].end);
    text = out.Take();
  };
  bool resultsOpened = false;
  const auto hand = [&](size_t k, std::string& text) {
    if (!resultsOpened && pieces[k].add == AddResultEntries) {
      resultsOpened = true;
      take("</PEPTIDES>\r\n\r\n<RESULTS>\r\n");
    }
    take(text);
    std::string().swap(text);
  };
  const size_t ahead = static_cast<size_t>(threads) * 4;
  if (threads <= 1 || pieces.size() < 2) {
    std::string text;
    for (size_t k = 0; k < pieces.size(); ++k) {
      write(k, text);
      hand(k, text);
    }
  } else if (pieces.size() <= ahead) {
    // A small file in one go on the threads the program has, without starting workers.
    std::vector<std::string> texts(pieces.size());
    const auto n = static_cast<std::ptrdiff_t>(pieces.size());
    ParallelFailure failure;
#pragma omp parallel for schedule(dynamic, 1) num_threads(threads)
    for (std::ptrdiff_t k = 0; k < n; ++k) failure.Run([&] { write(static_cast<size_t>(k), texts[static_cast<size_t>(k)]); });
    failure.Rethrow();
    for (size_t k = 0; k < pieces.size(); ++k) hand(k, texts[k]);
  } else {
    OrderedWorkers<std::string> workers(pieces.size(), threads - 1, ahead, write);
    for (size_t k = 0; k < pieces.size(); ++k) hand(k, *workers.TakeNextHelping(nullptr));
  }
  Lines tail;
  if (!resultsOpened) tail.Add("</PEPTIDES>"), tail.Add(""), tail.Add("<RESULTS>");
  tail.Add("</RESULTS>");
  tail.Add("");
  tail.Add("</END>");
  take(tail.Take());
}

// ---- Reading ----

bool StartsWith(std::string_view line, std::string_view tag) { return line.substr(0, tag.size()) == tag; }

void Report(const TResultsFileState& state, const std::string& problem) {
  ui::LogInfo(state.fileName + ", line " + std::to_string(state.lineNumber) + ": " + problem);
}

// The block's remaining lines are passed over.
void SkipBlock(TResultsFileState& state, const std::string& reason) {
  Report(state, reason + "; file block skipped");
  state.block.reset();
  state.skipping = true;
}

bool IsBlockLine(std::string_view line) {
  for (std::string_view tag : kBlockTagText)
    if (StartsWith(line, tag)) return true;
  return false;
}

// The block is complete: it is loaded once the whole file proved to hold one.
void KeepBlock(TResultsFileState& state) {
  state.fileLoaded.insert(state.block->fileNumber);
  state.blocks.push_back(std::move(*state.block));
  state.block.reset();
}

// The file of a block, or the one the user locates when it is not where the result file
// says; empty when the user gives none. Each missing name is asked for once, and after a
// cancelled dialog the rest of the missing files are skipped without asking.
std::string LocateFile(TResultsFileState& state, const std::string& name) {
  if (ui::FileExists(name)) return name;
  if (auto known = state.located.find(name); known != state.located.end()) return known->second;
  if (state.skipMissing) {
    const auto [at, added] = state.skippedAt.emplace(name, state.skipped.size());
    if (added) state.skipped.emplace_back(name, 0);
    ++state.skipped[at->second].second;
    return {};
  }
  ui::FileDialogRequest request;
  request.title = "Please Locate : " + ClipForLog(name);
  const std::vector<std::string> chosen = ui::host().FileDialog(request);
  if (chosen.empty()) {
    state.skipMissing = true;
    return state.located[name] = {};
  }
  if (chosen.front().empty()) ui::host().ShowMessage("File missing. Can't continue");
  return state.located[name] = chosen.front();
}

// The files skipped after a cancelled dialog: each name once, with the blocks naming it;
// past the first 20 names only their count.
void ReportSkippedFiles(const TResultsFileState& state) {
  constexpr size_t kShown = 20;
  size_t shown = 0, blocks = 0;
  for (const auto& [name, count] : state.skipped) {
    if (shown == kShown) {
      blocks += static_cast<size_t>(count);
      continue;
    }
    ++shown;
    ui::Log("Hint: data file " + ClipForLog(name) + " not found; skipped" +
            (count > 1 ? " (named by " + Int(count) + " file blocks)" : std::string()));
  }
  if (state.skipped.size() > kShown)
    ui::Log("Hint: " + Int(static_cast<int64_t>(state.skipped.size() - kShown)) + " more data files not found (" +
            Int(static_cast<int64_t>(blocks)) + " file blocks); skipped");
}

void LoadBlock(TResultsFileState& state, TResultsFileBlock& block) {
  const size_t k = static_cast<size_t>(block.fileNumber);
  block.file.Filename = block.name;
  MGFFiles[k] = block.file;
  NoteResidueSet(block.file.SResidueSet);
  ui::Log("loading: " + ClipForLog(block.name) + " as file # " + Int(block.fileNumber));
  const std::string path = LocateFile(state, block.name);
  if (path.empty()) return;
  LoadPeakListFile(block.fileNumber, path);
}

// A whole number for the tag at `step`; nullopt (and the block skipped) when the value is
// none.
std::optional<int32_t> BlockNumber(TResultsFileState& state, std::string_view value, int step) {
  std::optional<int32_t> n = ReadCount(value);
  if (!n) SkipBlock(state, std::string(kBlockTagText[static_cast<size_t>(step)]) + " \"" + ClipForLog(value) +
                               "\" is not a whole number");
  return n;
}

// Takes the line as the next one of the open block.
void ContinueBlock(TResultsFileState& state, std::string_view value) {
  TResultsFileBlock& block = *state.block;
  const int step = block.step++;
  switch (step) {
    case kTotalFiles: {
      std::optional<int32_t> n = BlockNumber(state, value, step);
      if (!n) return;
      // A count above the blocks the file has room for is that of a file cut short: its
      // complete blocks still count.
      if (*n < 0) return SkipBlock(state, "a count of " + Int(*n) + " data files is not possible here");
      if (state.totalFiles >= 0 && *n != state.totalFiles)
        return SkipBlock(state, "the count of data files changes from " + Int(state.totalFiles) + " to " + Int(*n));
      state.totalFiles = *n;
      return;
    }
    case kFileNumber: {
      std::optional<int32_t> n = BlockNumber(state, value, step);
      if (!n) return;
      if (*n < 0 || *n >= state.totalFiles)
        return SkipBlock(state, "file number " + Int(*n) + " is beyond the " + Int(state.totalFiles) + " data files");
      if (*n >= state.maxFiles)
        return SkipBlock(state, "file number " + Int(*n) + " is beyond the " + Int(state.maxFiles) +
                                    " file blocks this file has room for");
      if (state.fileLoaded.count(*n) > 0)
        return SkipBlock(state, "file number " + Int(*n) + " was given before");
      block.fileNumber = *n;
      return;
    }
    case kFile: block.name = std::string(value); return;
    case kFragmentMode: block.file.FragmentMode = std::string(value); return;
    case kResidueSet: block.file.SResidueSet = std::string(value); return;
    case kTimepoint:
    case kSampleSet: {
      std::optional<int32_t> n = BlockNumber(state, value, step);
      if (n) (step == kTimepoint ? block.file.Timepoint : block.file.sampleset) = *n;
      return;
    }
    case kConditionDescription: block.file.ConditionDescription = std::string(value); return;
    case kFileType: block.file.Filetype = std::string(value); return;
    case kFileColor: {
      // A colour only shows the file: the block is sound without one.
      std::optional<ui::Color> colour = ui::TextToColor(value);
      const ui::Color fallback = TMGFfile{}.FileColor;
      if (!colour) Report(state, "\"" + ClipForLog(value) + "\" is not a colour; " + ui::ColorToText(fallback) + " is used");
      block.file.FileColor = colour.value_or(fallback);
      return;
    }
    case kFileFormat: block.file.FileFormat = std::string(value); return KeepBlock(state);
  }
}

}  // namespace

std::string ResultsFileText() {
  std::string text;
  WriteResultsText([&text](std::string_view piece) { text += piece; });
  return text;
}

bool SaveResults(const std::string& fileName) {
  ui::OutputFile out;
  std::string reason;
  bool ok = out.Open(fileName, reason);
  if (ok) {
    WriteResultsText([&out](std::string_view piece) { out.Write(piece); });
    ok = out.Commit(reason);
  }
  if (!ok) ui::NoteWriteFault(reason);
  return ok;
}

void ParseResultsHeaderLine(TResultsFileState& state, const std::string& line) {
  if (state.block) {
    const std::string_view expected = kBlockTagText[static_cast<size_t>(state.block->step)];
    if (StartsWith(line, expected)) return ContinueBlock(state, std::string_view(line).substr(expected.size()));
    // The line is not the block's: it may well open the next block.
    SkipBlock(state, "the file block ends before its line " + std::string(expected));
    state.skipping = false;
  }
  if (state.skipping) {
    if (IsBlockLine(line) && !StartsWith(line, kBlockTagText[kTotalFiles])) return;
    state.skipping = false;
  }
  // A block opens with its file count, or with its file number once a count was given.
  if (StartsWith(line, kBlockTagText[kTotalFiles])) {
    state.block.emplace();
  } else if (StartsWith(line, kBlockTagText[kFileNumber])) {
    if (state.totalFiles < 0) {
      Report(state, "no <TOTALFILES> before this file block; file block skipped");
      state.skipping = true;
      return;
    }
    state.block.emplace();
    state.block->step = kFileNumber;
  } else {
    return;
  }
  const std::string_view tag = kBlockTagText[static_cast<size_t>(state.block->step)];
  ContinueBlock(state, std::string_view(line).substr(tag.size()));
}

void FinishResultsFile(TResultsFileState& state) {
  if (!state.block) return;
  SkipBlock(state, "the file ends inside a file block");
}

void LoadResultsFile(const std::string& fileName, const std::function<void()>& letGo) {
  std::string content, reason;
  if (!ReadTextFile(fileName, content, reason)) {
    ui::Log("Error: could not read " + fileName + ": " + reason);
    ui::host().ShowMessage("Could not read the file " + fileName + ": " + reason);
    return;
  }
  ChargeLoadMemory(content.size());
  const DefinitionFile file = DefinitionFileFromText(fileName, content);
  content = std::string();
  ui::Log("Loaded stringlist from " + fileName);
  ui::Log("Lines: " + Int(static_cast<int64_t>(file.lines.size())));
  if (file.lines.empty() || file.lines.front() != kHeader) {
    ui::Log("Hint: file " + fileName + " is not recognized as a saved-results file");
    return;
  }

  // The whole file is judged before anything loaded is let go.
  ui::Log("Now: loading result file " + fileName);
  TResultsFileState state;
  state.fileName = fileName;
  state.maxFiles = static_cast<int>(file.lines.size() / kBlockLines);
  for (const std::string& line : file.lines) {
    ++state.lineNumber;
    ParseResultsHeaderLine(state, line);
  }
  FinishResultsFile(state);
  if (state.blocks.empty()) {
    ui::Log("Hint: file " + fileName + " holds no usable data-file block; the loaded peak lists are kept");
    return;
  }

  if (letGo) letGo();
  PeakListCount = MS1ScanCount = MS2ScanCount = MS3ScanCount = 0;
  Scans.assign(1, TScan{});
  ScanCounter = 1;
  UseResidueSetA = UseResidueSetB = false;
  // Files past the last sound block are not there to load.
  for (const TResultsFileBlock& block : state.blocks) PeakListCount = std::max(PeakListCount, block.fileNumber + 1);
  MGFFiles.assign(static_cast<size_t>(PeakListCount) + 1, TMGFfile{});
  for (TResultsFileBlock& block : state.blocks) LoadBlock(state, block);
  ReportSkippedFiles(state);
  ScanCounter = static_cast<int32_t>(Scans.size());
}
