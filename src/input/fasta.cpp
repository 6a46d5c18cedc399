#include "input/fasta.h"

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <string_view>
#include <unordered_set>

#include "input/line_text.h"
#include "input/progress.h"
#include "model/loop_pump.h"
#include "model/search_memory.h"
#include "model/settings.h"
#include "ui/files.h"
#include "ui/host.h"
#include "ui/log.h"

namespace {

// Duplicate headers are only looked for in small files, as users load them by hand.
constexpr int kDuplicateCheckBelow = 1000;

// What a first look at the whole file found, byte by byte, in blocks: so a huge file of
// garbage is refused in bounded memory and before any of it is taken.
class FastaJudge {
 public:
  void Feed(std::string_view bytes) {
    for (size_t i = 0; i < bytes.size() && fault_.empty(); ++i) Take(static_cast<unsigned char>(bytes[i]));
  }
  void Finish() {
    if (fault_.empty()) EndLine(false);
    if (fault_.empty() && !sawHeader_) fault_ = "it holds no FASTA header line (a line beginning with \">\")";
  }
  const std::string& Fault() const { return fault_; }
  bool IsPeakList() const { return peakList_; }
  int Entries() const { return entries_; }

 private:
  static constexpr std::string_view kPeakBlock = "BEGIN IONS";

  void Take(unsigned char c) {
    if (afterCr_ && c == '\n') {
      afterCr_ = false;
      return;
    }
    afterCr_ = false;
    if (c == '\n' || c == '\r') {
      EndLine(true);
      afterCr_ = c == '\r';
      return;
    }
    if ((c < 0x20 && c != '\t') || c == 0x7F) {
      char code[8];
      std::snprintf(code, sizeof code, "0x%02X", c);
      fault_ = "it holds a control character (byte " + std::string(code) + ") in line " + std::to_string(line_) +
               ", so it is no protein text";
      return;
    }
    if (column_ == 0 && c == '>') ++entries_;
    if (!seenText_ && c > ' ') {
      seenText_ = true;
      sawHeader_ |= c == '>';
    }
    matched_ = matched_ == column_ && column_ < kPeakBlock.size() && c == static_cast<unsigned char>(kPeakBlock[column_])
                   ? matched_ + 1
                   : static_cast<size_t>(-1);
    ++column_;
  }
  void EndLine(bool counted) {
    peakList_ |= column_ == kPeakBlock.size() && matched_ == column_;
    column_ = matched_ = 0;
    seenText_ = false;
    if (counted) ++line_;
  }

  std::string fault_;
  bool afterCr_ = false, seenText_ = false, sawHeader_ = false, peakList_ = false;
  size_t column_ = 0, matched_ = 0;
  int line_ = 1, entries_ = 0;
};

// NUL bytes in every other byte are UTF-16 (or UTF-32) text without its mark; a start
// made (nearly) of nothing but NUL bytes is no text at all, and is judged as such.
bool LooksLikeUtf16(std::string_view start) {
  if (!LooksLikeUtf16WithoutMark(start)) return false;
  const std::string_view head = start.substr(0, 512);
  return static_cast<size_t>(std::count(head.begin(), head.end(), '\0')) * 8 < head.size() * 7;
}

// Judges the file without holding it: control bytes, a header, a peak list, the entry count.
bool JudgeFile(const std::string& fileName, FastaJudge& judge, std::string& reason) {
  ui::InputFile in;
  if (!in.Open(fileName, reason)) return false;
  std::string block(1 << 20, '\0');
  for (bool first = true;; first = false) {
    const size_t got = in.Read(block.data(), block.size());
    std::string_view bytes(block.data(), got);
    if (first && Utf16Mark(bytes)) {
      // Rare and small: decoded whole, as the line reader will.
      std::string text;
      if (!ReadTextFile(fileName, text, reason)) return false;
      judge.Feed(text);
      break;
    }
    if (first && LooksLikeUtf16(bytes)) {
      std::string ignored(bytes.substr(0, 512));
      DecodeText(ignored, reason);
      return false;
    }
    if (first && bytes.substr(0, 3) == "\xEF\xBB\xBF") bytes.remove_prefix(3);
    judge.Feed(bytes);
    if (got < block.size() || !judge.Fault().empty()) break;
  }
  if (in.Failed()) {
    reason = "a read error occurred";
    return false;
  }
  judge.Finish();
  return true;
}

void Refuse(const std::string& fileName, const std::string& reason) {
  ui::Log("Error: the file " + fileName + " was not loaded: " + reason);
  ui::host().ShowMessage("The file " + fileName + " was not loaded: " + reason);
}

}  // namespace

bool LoadFasta(const std::string& fileName) {
  FastaJudge judge;
  std::string reason;
  if (!JudgeFile(fileName, judge, reason)) {
    ui::Log("Error: could not read " + fileName + ": " + reason);
    ui::host().ShowMessage("Could not read the file " + fileName + ": " + reason);
    return false;
  }
  if (judge.IsPeakList()) {
    ui::host().ShowMessage("This is a peak file - not a FASTA file");
    return false;
  }
  if (!judge.Fault().empty()) {
    Refuse(fileName, judge.Fault());
    return false;
  }

  const int entries = judge.Entries();
  ui::LogStatus("Proceeding to load " + std::to_string(entries) + " sequences");
  StartProgress(entries);

  std::unordered_set<std::string> knownHeaders;
  const bool checkDuplicates = entries < kDuplicateCheckBelow;
  if (checkDuplicates)
    for (const std::string& item : FastaLines)
      if (item.find('>') != std::string::npos) knownHeaders.insert(item);

  // The lines are gathered apart, so that a read that fails half way adds nothing.
  std::vector<std::string> taken;
  bool skipping = false;
  int headers = 0;
  LoopPump pump;
  const bool read = ReadFileLines(fileName, reason, [&](std::string_view raw) {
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
    if (skipping) return;
    ChargeLoadMemory(sizeof(std::string) + line.size());
    taken.push_back(std::move(line));
  });
  EndProgress();
  if (!read) {
    ui::Log("Error: could not read " + fileName + ": " + reason);
    ui::host().ShowMessage("Could not read the file " + fileName + ": " + reason);
    return false;
  }
  FastaLines.insert(FastaLines.end(), std::make_move_iterator(taken.begin()), std::make_move_iterator(taken.end()));
  return true;
}
