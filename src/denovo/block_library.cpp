/*
 * Reads de novo block library text into a shared DenovoLibrary and writes the generated libraries.
 * CachedBlockFile compares a file's size and write time with a process-wide map keyed by path; on
 * a miss, ReadBlockFile reads the text and charges its size to load memory. ParseLines then splits
 * each line with SplitBlockLine, checks the mass, the whole number and the residue letters, and
 * adds one entry per line, with an empty entry for a blank or refused line. BlockLibraryText
 * builds library text by stepping through every combination of set A's residues 1 to 19 in
 * AppendBlocks, and WriteBlockLibrary writes that text through ui::WriteFileAtomic.
 */
#include "denovo/block_library.h"

#include <array>
#include <climits>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <map>
#include <system_error>

#include "input/line_text.h"
#include "model/residues.h"
#include "model/search_memory.h"
#include "model/settings.h"
#include "ui/host.h"
#include "ui/files.h"
#include "ui/numbers.h"

namespace {

// Every byte from 0 to 32 counts as blank, so a piece of only spaces, CR or other control bytes is
// treated as empty.
bool IsBlankOrControl(char c) { return static_cast<unsigned char>(c) <= 32; }

bool HasContent(std::string_view piece) {
  for (char c : piece)
    if (!IsBlankOrControl(c)) return true;
  return false;
}

// Only the last path component is kept, so problem texts read as "name line k skipped: ...".
std::string FileName(const std::string& path) { return std::filesystem::path(path).filename().string(); }

// The mass of a block of residues: beyond a million Da, or at 0 and below, it is no block.
bool BlockMassUsable(double mass) { return std::isfinite(mass) && mass > 0 && mass <= 1000000; }

// The one-letter codes of the residue sets' tables (entries 1 to 22): a block of any other
// byte would be scored as letters of mass 0.
std::array<bool, 256> ResidueAlphabet() {
  // A letter is set when any residue set's entry from 1 up to the smaller of its size and
  // ResidueTableLength has a one-character SLN; entry 0 is never looked at.
  std::array<bool, 256> letter{};
  for (const TresidueSet& set : ResidueSets)
    for (size_t i = 1; i < set.Residue.size() && i < static_cast<size_t>(ResidueTableLength); ++i)
      if (set.Residue[i].SLN.size() == 1) letter[static_cast<unsigned char>(set.Residue[i].SLN[0])] = true;
  return letter;
}

// Why a sequence is no block: its first byte outside the alphabet, shown as itself when
// printable ASCII; empty when every letter is a residue code.
std::string ForeignLetter(std::string_view sequence, const std::array<bool, 256>& alphabet) {
  for (char c : sequence) {
    const auto byte = static_cast<unsigned char>(c);
    if (alphabet[byte]) continue;
    char hex[8];
    std::snprintf(hex, sizeof hex, "0x%02X", byte);
    // For example 'Z' is shown as "Z" in quotes, while byte 0xE9 or a control byte is shown as
    // "byte 0xE9".
    const std::string shown = byte > 32 && byte < 127 ? "\"" + std::string(1, c) + "\"" : std::string("byte ") + hex;
    return "the sequence holds " + shown + ", which is no one-letter residue code";
  }
  return {};
}

void ParseLines(const std::string& text, const std::string& name, const BlockLineStep& onLine, BlockFileRead& read) {
  const std::array<bool, 256> alphabet = ResidueAlphabet();
  auto library = std::make_shared<DenovoLibrary>();
  size_t lines = 0;
  // The first pass only counts lines so the vectors can be reserved; both passes call ForEachLine
  // with the same flag, so they see the same lines.
  ForEachLine(text, true, [&](std::string_view) { ++lines; });
  library->letters.reserve(text.size() / 2);
  library->start.reserve(lines + 2);
  library->Mass.reserve(lines + 1);
  library->Z.reserve(lines + 1);

  constexpr int kReported = 20;
  size_t k = 0, blocks = 0;
  // k counts lines from 1, and every path through this lambda adds exactly one entry, which keeps
  // line k at entry k - 1.
  ForEachLine(text, true, [&](std::string_view line) {
    ++k;
    if (onLine) onLine(k);
    std::string_view field[3];
    const int count = SplitBlockLine(line, field, 3);
    // count is the number of non-blank pieces, not only the three kept, so a line with a fourth
    // field still passes and the extra piece is ignored.
    if (count == 0) {
      library->Add({}, 0, 0);
      return;
    }
    double mass = 0;
    int64_t z = 0;
    // The number reader takes nan and inf; a mass must stay a sound Single.
    std::string fault = count < 3                               ? "fewer than three fields"
                        : !ui::TryStrToFloat(field[1], mass)    ? "the mass is not a number"
                        : !BlockMassUsable(mass)                ? "the mass is not a number above 0 and up to 1000000"
                        : !ui::TryStrToInt(field[2], z) || z < INT32_MIN || z > INT32_MAX
                                                                ? "the third field is not a whole number"
                                                                : "";
    if (fault.empty()) fault = ForeignLetter(field[0], alphabet);
    if (!fault.empty()) {
      // skippedLines counts every skip but only the first 20 get their own text; with 25 skipped
      // lines the result holds 20 texts and then "name: 5 more lines skipped".
      if (read.skippedLines++ < kReported)
        read.problems.push_back(name + " line " + std::to_string(k) + " skipped: " + fault);
      library->Add({}, 0, 0);
      return;
    }
    // The earlier checks bound the mass to above 0 and up to 1000000 and z to the int32 range, so
    // these narrowing casts keep the value.
    library->Add(field[0], static_cast<float>(mass), static_cast<int32_t>(z));
    ++blocks;
  });
  if (read.skippedLines > kReported)
    read.problems.push_back(name + ": " + std::to_string(read.skippedLines - kReported) + " more lines skipped");
  // Without a single accepted block, read.library stays null; an empty file and a file of only
  // blank or refused lines get different reasons.
  if (blocks == 0) {
    read.reason = text.empty() ? "the file is empty"
                               : "it holds no block line (residue letters, mass and a whole number)";
    return;
  }
  // The entry after the last line.
  library->Add({}, 0, 0);
  read.library = std::move(library);
}

// The whole read is kept, problems included, so a cache hit reports the same skipped lines as the
// first read did.
struct CachedFile {
  uintmax_t size = 0;
  std::filesystem::file_time_type time;
  BlockFileRead read;
};

std::map<std::string, CachedFile>& Cache() {
  static std::map<std::string, CachedFile> cache;
  return cache;
}

// Residues 1 to 19 of set A (L, entry 20, has the mass of I and is left out).
constexpr int kBlockResidues = 19;

struct Residues {
  std::array<char, kBlockResidues> code{};
  std::array<double, kBlockResidues> mass{};
};

Residues BlockResidues() {
  Residues r;
  for (int j = 0; j < kBlockResidues; ++j) {
    const TResidue& res = ResidueSets[0].Residue[static_cast<size_t>(j + 1)];
    r.code[static_cast<size_t>(j)] = res.SLN.empty() ? '?' : res.SLN[0];
    r.mass[static_cast<size_t>(j)] = res.mass;
  }
  return r;
}

int Position(const Residues& r, char code) {
  for (int j = 0; j < kBlockResidues; ++j)
    if (r.code[static_cast<size_t>(j)] == code) return j;
  return -1;
}

// Every block of `length` residues whose last residue is one of `last` (all when empty),
// in table order with the first letter outermost; `tail` is written after the letters
// and `extra` added to the mass.
void AppendBlocks(const Residues& r, int length, const std::vector<int>& last, const char* tail, double extra,
                  std::string& out) {
  std::vector<int> lastPositions = last;
  if (lastPositions.empty())
    for (int j = 0; j < kBlockResidues; ++j) lastPositions.push_back(j);
  // Each slot holds a table position, and the last slot is overwritten with each of lastPositions
  // in turn.
  std::vector<int> index(static_cast<size_t>(length), 0);
  const size_t lastSlot = static_cast<size_t>(length - 1);
  std::string line;
  while (true) {
    for (int lp : lastPositions) {
      index[lastSlot] = lp;
      line.clear();
      double mass = 0;
      for (int p : index) {
        line += r.code[static_cast<size_t>(p)];
        mass += r.mass[static_cast<size_t>(p)];
      }
      line += tail;
      line += '\t';
      // The mass is rounded to a float with up to three decimals, the third field is always 0, and
      // each line ends in CR LF.
      line += ui::FormatFloat("#.###", static_cast<float>(mass + extra));
      line += "\t0\r\n";
      out += line;
    }
    // Next combination of the leading letters, the last leading letter fastest.
    int slot = length - 2;
    while (slot >= 0 && ++index[static_cast<size_t>(slot)] == kBlockResidues) index[static_cast<size_t>(slot--)] = 0;
    // With length 1 the slot starts at -1, so one pass gives 19 lines. With length 4 and two last
    // residues the outer loop runs 19^3 times, which gives 13718 lines.
    if (slot < 0) break;
  }
}

}  // namespace

// i runs up to line.size() inclusive, so the piece after the last tab is handled too; a blank
// piece is neither stored nor counted. "PEP\t\t97.05\t0" gives 3.
int SplitBlockLine(std::string_view line, std::string_view* pieces, int max) {
  int count = 0;
  size_t start = 0;
  for (size_t i = 0; i <= line.size(); ++i) {
    if (i < line.size() && line[i] != '\t') continue;
    const std::string_view piece = line.substr(start, i - start);
    if (HasContent(piece)) {
      if (count < max) pieces[count] = piece;
      ++count;
    }
    start = i + 1;
  }
  return count;
}

BlockFileRead ReadBlockFile(const std::string& path, const BlockLineStep& onLine) {
  BlockFileRead read;
  std::string text;
  // A failed read leaves library null, with ReadTextFile's reason.
  if (!ReadTextFile(path, text, read.reason)) return read;
  ChargeLoadMemory(text.size());
  ParseLines(text, FileName(path), onLine, read);
  return read;
}

BlockFileRead CachedBlockFile(const std::string& path, const BlockLineStep& onLine) {
  std::error_code ec;
  const uintmax_t size = std::filesystem::file_size(path, ec);
  // When file_size fails, the time is left at its default and ec stays set; last_write_time can
  // also set ec.
  const auto time = ec ? std::filesystem::file_time_type() : std::filesystem::last_write_time(path, ec);
  auto& cache = Cache();
  // Any filesystem error drops the entry and reads the file directly, so the failure reason comes
  // from ReadTextFile.
  if (ec) {
    cache.erase(path);
    return ReadBlockFile(path, onLine);
  }
  auto hit = cache.find(path);
  // A hit returns a copy that shares the parsed library, and onLine is not called.
  if (hit != cache.end() && hit->second.size == size && hit->second.time == time) return hit->second.read;
  BlockFileRead read = ReadBlockFile(path, onLine);
  // Only reads that produced a library are kept, so a failed file is read again on the next call.
  if (read.library)
    cache[path] = CachedFile{size, time, read};
  else
    cache.erase(path);
  return read;
}

void ForgetBlockFiles() { Cache().clear(); }

const char* BlockLibraryName(BlockLibraryKind kind) {
  switch (kind) {
    case BlockLibraryKind::DNC3: return "DNC3";
    case BlockLibraryKind::DNI4: return "DNI4";
    case BlockLibraryKind::DNC5: return "DNC5";
    case BlockLibraryKind::DNI5: return "DNI5";
    case BlockLibraryKind::DNI13: return "DNI13";
    case BlockLibraryKind::DNNCR: return "DNNCR";
  }
  // Reached only for a value outside the listed kinds.
  return "";
}

std::string BlockLibraryText(BlockLibraryKind kind) {
  const Residues r = BlockResidues();
  // The positions of K and R among set A's entries 1 to 19, used as the allowed last residues.
  const std::vector<int> tryptic = {Position(r, 'K'), Position(r, 'R')};
  std::string out;
  switch (kind) {
    case BlockLibraryKind::DNC3: AppendBlocks(r, 4, tryptic, "", 0, out); break;
    case BlockLibraryKind::DNI4: AppendBlocks(r, 4, {}, "", 0, out); break;
    case BlockLibraryKind::DNC5: AppendBlocks(r, 5, tryptic, "", 0, out); break;
    case BlockLibraryKind::DNI5: AppendBlocks(r, 5, {}, "", 0, out); break;
    case BlockLibraryKind::DNI13:
      // The blocks of 1, 2 and 3 residues are written one after another: 19 + 361 + 6859 = 7239
      // lines.
      for (int length = 1; length <= 3; ++length) AppendBlocks(r, length, {}, "", 0, out);
      break;
    case BlockLibraryKind::DNNCR:
      // Five residues and a C-terminal arginine of fixed mass.
      AppendBlocks(r, 5, {}, "R", 156.1011, out);
      break;
  }
  return out;
}

bool WriteBlockLibrary(BlockLibraryKind kind, const std::string& folder, std::string& reason) {
  // The file name is the kind's name with ".txt" added.
  const std::string path = ui::JoinPath(folder, std::string(BlockLibraryName(kind)) + ".txt");
  return ui::WriteFileAtomic(path, BlockLibraryText(kind), reason);
}

void CreateDeNovoBlocks() {
  std::string reason;
  // On failure the DNNCR path is reported and no success message is shown.
  if (!WriteBlockLibrary(BlockLibraryKind::DNNCR, DataDir, reason)) {
    ui::ReportUnwritableFile(ui::JoinPath(DataDir, "DNNCR.txt"));
    return;
  }
  ui::host().ShowMessage("blocks created ok");
}
