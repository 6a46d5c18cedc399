#include "input/mgf_reader.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cmath>
#include <cstring>
#include <memory>
#include <optional>
#include <vector>

#include "input/line_text.h"
#include "input/number_text.h"
#include "input/scan_peaks.h"
#include "model/globals.h"
#include "model/parallel_failure.h"
#include "model/search_threads.h"
#include "model/settings.h"
#include "input/progress.h"
#include "ui/files.h"
#include "ui/log.h"
#include "ui/numbers.h"

namespace {

using peaktext::ParseFloat;

bool StartsWith(std::string_view s, std::string_view key) {
  return s.size() >= key.size() && std::memcmp(s.data(), key.data(), key.size()) == 0;
}

// A block line may carry trailing blanks an editor left behind.
bool IsBlockLine(std::string_view line, std::string_view word) {
  return StartsWith(line, word) && peaktext::Trim(line.substr(word.size())).empty();
}

// What a reader of a stretch of the file on a worker thread found: its scans and its bad
// lines, taken into Scans and the log afterwards in file order, so the load is the same as
// one reader's. Of the bad lines only as many texts are kept as the log would show.
struct StretchRead {
  std::vector<TScan> scans;
  std::vector<std::string> reports;
  int unshownReports = 0;
  int lines = 0;  // the lines of the stretch, counted first
};

class MGFReader {
 public:
  MGFReader(const std::string& fileName, int fileNumber) : fileName_(fileName), fileNumber_(fileNumber) {}
  // A reader of a stretch that begins with a "BEGIN IONS" line after `linesBefore` lines
  // of the file; it keeps what it reads in `out`.
  MGFReader(const std::string& fileName, int fileNumber, int linesBefore, StretchRead& out)
      : fileName_(fileName), fileNumber_(fileNumber), lineNo_(linesBefore), scans_(&out.scans), deferred_(&out) {}

  // Reads the complete lines of text and, when last, a final line without a line end.
  // Returns the bytes read: all of text when last, else up to its last line end.
  size_t Lines(std::string_view text, bool last) {
    return ForEachLine(text, last, [this](std::string_view line) {
      ++lineNo_;
      Line(line);
    });
  }

  // Ends the reading; returns the number of scans appended.
  int Finish() {
    CloseBlock();
    faults_.Finish();
    MS1ScanCount += levels_[1];
    MS2ScanCount += levels_[2];
    MS3ScanCount += levels_[3];
    levels_ = {};
    return stored_;
  }

  // A block still open where the stretch read ends is left out, as the "BEGIN IONS" line
  // that follows would leave it out.
  void CloseBlock() {
    if (open_) Unclosed();
  }

  // Bad lines go to `out` instead of the log until TakeStretch.
  void Defer(StretchRead* out) { deferred_ = out; }

  // After this reader read its part of a text: the stretch a worker read after it, in
  // file order.
  void TakeStretch(StretchRead& read, const MGFReader& worker) {
    ReplayReports(read);
    for (TScan& scan : read.scans) {
      Scans.push_back(std::move(scan));
      if (room_) room_->Ahead(Scans.size());
    }
    std::vector<TScan>().swap(read.scans);
    lineNo_ += read.lines;
    stored_ += worker.stored_;
    opened_ += worker.opened_;
    for (size_t l = 0; l < levels_.size(); ++l) levels_[l] += worker.levels_[l];
  }
  // The bad lines this reader deferred, then none any more.
  void ReplayReports(StretchRead& read) {
    for (const std::string& text : read.reports) faults_.Report(text);
    faults_.CountUnshown(read.unshownReports);
    read.reports.clear();
    read.unshownReports = 0;
  }

  int LinesRead() const { return lineNo_; }

  // Whether any line opened a block.
  bool AnyBlock() const { return opened_ > 0; }

  void UseRoom(ScanRoomReadier* room) { room_ = room; }

 private:
  void Line(std::string_view line) {
    if (line.empty() || line[0] == '#') return;
    const char c = line[0];
    if (open_ && ((c >= '0' && c <= '9') || c == '.' || c == '-' || c == '+' || c == ',')) {
      if (!std::memchr(line.data(), '=', line.size())) return PeakLine(line);
    }
    if (c == 'B' && IsBlockLine(line, "BEGIN IONS")) return Begin();
    if (c == 'E' && IsBlockLine(line, "END IONS")) return End();
    if (!open_) return;  // global parameters and stray text belong to no scan
    if (std::memchr(line.data(), '=', line.size())) return KeyLine(line);
    if (peaktext::Trim(line).empty()) return;
    PeakLine(line);
  }

  void Begin() {
    if (open_) Unclosed();
    ++opened_;
    open_ = true;
    bad_ = false;
    beginLine_ = lineNo_;
    explicitLevel_ = 0;
    if (scans_ == &Scans) {
      AppendNewScan();  // built in place: a scan record is large, and there may be millions
      if (room_) room_->Ahead(Scans.size());
    } else {
      scans_->emplace_back().MSLevel = 2;
    }
    mz_.clear();
    intensity_.clear();
    charge_.clear();
    anyCharge_ = false;
  }

  void End() {
    if (!open_) return;
    open_ = false;
    if (bad_) return scans_->pop_back();
    TScan& scan = scans_->back();
    scan.precursormass = PrecursorMass(scan.precursor, scan.numcharge);
    scan.FileID = fileNumber_;
    StorePeaks(scan, mz_.data(), intensity_.data(), anyCharge_ ? charge_.data() : nullptr, mz_.size());
    if (explicitLevel_ >= 1 && explicitLevel_ <= 3) ++levels_[static_cast<size_t>(explicitLevel_)];
    ++stored_;
  }

  void Unclosed() {
    open_ = false;
    scans_->pop_back();
    if (bad_) return;  // already reported
    Report("Error: " + fileName_ + " line " + ui::IntToStr(beginLine_) +
                   ": the scan that begins here has no END IONS line; scan skipped");
  }

  // The first fault of a block is reported; the block is left out.
  void Fail(const std::string& reason) {
    if (bad_) return;
    bad_ = true;
    Report("Error: " + fileName_ + " line " + ui::IntToStr(lineNo_) + ": " + reason + "; scan skipped");
  }

  void BadValue(std::string_view key, std::string_view value, std::string_view fault) {
    Fail(std::string(key) + " value '" + ClipForLog(value) + "' " + std::string(fault));
  }
  void NotANumber(std::string_view key, std::string_view value) { BadValue(key, value, "is not a number"); }
  void ChargeTooHigh(std::string_view key, std::string_view value) {
    faults_.Report("Error: " + fileName_ + " line " + ui::IntToStr(lineNo_) + ": " + std::string(key) + " value '" +
                   ClipForLog(value) + "' is above the highest charge " + ui::IntToStr(kHighestCharge) +
                   "; read as no charge");
  }

  // A number that may be left empty (then 0).
  void OptionalFloat(std::string_view key, std::string_view value, float& field) {
    value = peaktext::Trim(value);
    if (value.empty()) {
      field = 0;
      return;
    }
    if (!ParseFloat(value, field)) NotANumber(key, value);
  }

  void PeakLine(std::string_view line) {
    std::string_view parts[3];
    int n = 0;
    const char* p = line.data();
    const char* e = p + line.size();
    while (p < e && n < 3) {
      while (p < e && peaktext::IsBlank(*p)) ++p;
      if (p == e) break;
      const char* b = p;
      while (p < e && !peaktext::IsBlank(*p)) ++p;
      parts[n++] = std::string_view(b, static_cast<size_t>(p - b));
    }
    float mz = 0, intensity = 0;
    if (!ParseFloat(parts[0], mz)) return Fail("peak m/z '" + ClipForLog(parts[0]) + "' is not a number");
    if (!PeakMzUsable(mz)) {
      Report("Error: " + fileName_ + " line " + ui::IntToStr(lineNo_) + ": peak m/z '" +
                     ClipForLog(parts[0]) + "' lies outside 0 to 100000; peak left out");
      return;
    }
    if (n > 1 && !ParseFloat(parts[1], intensity)) {
      intensity = 0;
      Report("Hint: one bad ion intensity value found (" + fileName_ + " line " + ui::IntToStr(lineNo_) +
                     ": '" + ClipForLog(parts[1]) + "')");
    }
    int z = 0;
    if (n > 2 && !peaktext::LeadingCharge(parts[2], z)) return BadValue("peak charge", parts[2], "is no charge");
    if (!ChargeUsable(z)) {
      ChargeTooHigh("peak charge", parts[2]);
      z = 0;
    }
    anyCharge_ = anyCharge_ || z != 0;
    mz_.push_back(mz);
    intensity_.push_back(intensity);
    charge_.push_back(z);
  }

  // A bad line's log text; a deferring reader keeps only the texts the log could show.
  void Report(std::string text) {
    if (deferred_ == nullptr) return faults_.Report(text);
    if (deferred_->reports.size() < static_cast<size_t>(BadLineLog::kShown))
      deferred_->reports.push_back(std::move(text));
    else
      ++deferred_->unshownReports;
  }

  void KeyLine(std::string_view line) {
    TScan& scan = scans_->back();
    auto value = [&](size_t keyLen) { return line.substr(keyLen); };
    if (StartsWith(line, "TITLE=")) {
      scan.title.assign(line);
    } else if (StartsWith(line, "CHARGE=")) {
      scan.charge.assign(line);
      // "2+", "2", "2+ and 3+" give 2; "2-" (negative mode) and a number beyond any
      // charge are refused rather than read as something else.
      if (!peaktext::LeadingCharge(value(7), scan.numcharge)) return BadValue("CHARGE", value(7), "is no positive charge");
      if (!ChargeUsable(scan.numcharge)) {
        ChargeTooHigh("CHARGE", value(7));
        scan.numcharge = 0;
      }
    } else if (StartsWith(line, "PEPMASS=")) {
      Pepmass(peaktext::Trim(value(8)));
    } else if (StartsWith(line, "PARENTINTENSITY=")) {
      // An empty value says nothing; the PEPMASS intensity stands.
      std::string_view v = peaktext::Trim(value(16));
      if (!v.empty() && !ParseFloat(v, scan.PrecursorIntensity)) NotANumber("PARENTINTENSITY", v);
    } else if (StartsWith(line, "SCANS=")) {
      scan.finnegan.assign(peaktext::Trim(value(6)));
    } else if (StartsWith(line, "RTINSECONDS=")) {
      std::string_view v = peaktext::Trim(value(12));
      double seconds = 0;
      if (!ParseFloat(v, scan.Fretention) || !peaktext::ParseDouble(v, seconds)) return NotANumber("RTINSECONDS", v);
      // Whole seconds as the text's leading integer would give, "1.5e3" included.
      if (std::fabs(seconds) >= 2147483648.0) return BadValue("RTINSECONDS", v, "is out of range");
      scan.Iretention = static_cast<int32_t>(seconds);
    } else if (StartsWith(line, "MS LEVEL=")) {
      scan.MSLevel = peaktext::LeadingInt(value(9));
      explicitLevel_ = scan.MSLevel;
    } else if (StartsWith(line, "BASE PEAK=")) {
      OptionalFloat("BASE PEAK", value(10), scan.BasePeakMZ);
    } else if (StartsWith(line, "BASE INTENSITY=")) {
      OptionalFloat("BASE INTENSITY", value(15), scan.BasePeakIntensity);
    } else if (StartsWith(line, "TIC=")) {
      OptionalFloat("TIC", value(4), scan.TotalIonCount);
    } else if (StartsWith(line, "PARENT SCAN=")) {
      if (scan.MSLevel <= 1) return;
      std::string_view v = peaktext::Trim(value(12));
      if (v.empty())
        scan.ParentScanno = 0;
      else if (!peaktext::ParseInt(v, scan.ParentScanno))
        NotANumber("PARENT SCAN", v);
    }
  }

  // "PEPMASS=m/z [intensity]": an intensity of fewer than three characters counts as 0.
  void Pepmass(std::string_view v) {
    TScan& scan = scans_->back();
    size_t cut = v.find_first_of(" \t");
    std::string_view mz = v.substr(0, cut);
    if (mz.empty()) return Fail("PEPMASS holds no m/z");
    if (!ParseFloat(mz, scan.precursor)) return NotANumber("PEPMASS", mz);
    if (scan.precursor <= 0) return BadValue("PEPMASS", mz, "is no positive m/z");
    scan.PrecursorIntensity = 0;
    if (cut == std::string_view::npos) return;
    std::string_view rest = peaktext::Trim(v.substr(cut));
    std::string_view inten = rest.substr(0, rest.find_first_of(" \t"));
    if (inten.size() < 3) return;
    if (!ParseFloat(inten, scan.PrecursorIntensity)) NotANumber("PEPMASS intensity", inten);
  }

  const std::string& fileName_;
  const int fileNumber_;
  int lineNo_ = 0;
  int stored_ = 0;
  int opened_ = 0;
  bool open_ = false;
  bool bad_ = false;
  int beginLine_ = 0;
  int explicitLevel_ = 0;
  bool anyCharge_ = false;
  std::array<int, 4> levels_{};  // scans by their explicit MS level 1 to 3
  std::vector<TScan>* scans_ = &Scans;
  StretchRead* deferred_ = nullptr;
  BadLineLog faults_{fileName_};
  ScanRoomReadier* room_ = nullptr;
  // The peaks of the open block; reused from block to block.
  std::vector<float> mz_, intensity_;
  std::vector<int> charge_;
};

size_t CountBlocks(std::string_view text) {
  size_t n = 0;
  for (size_t at = text.find("BEGIN IONS"); at != std::string_view::npos; at = text.find("BEGIN IONS", at + 10))
    ++n;
  return n;
}

void SkipByteOrderMark(std::string_view& text) {
  if (text.size() >= 3 && std::memcmp(text.data(), "\xEF\xBB\xBF", 3) == 0) text.remove_prefix(3);
}

constexpr size_t kBlockBytes = 1 << 20;

// Room for the scans of the file, guessed from its first block.
void ReserveScans(size_t firstBlockScans, size_t firstBlockBytes, uintmax_t fileBytes) {
  if (firstBlockBytes == 0) return;
  const uintmax_t guess = firstBlockScans * (fileBytes / firstBlockBytes + 1);
  // A file whose first block holds many tiny scans: no more than one scan per 32 bytes.
  ReserveScanRecords(static_cast<size_t>(std::min<uintmax_t>(guess, fileBytes / 32 + 1)));
}

// Where a whole line "BEGIN IONS" begins at or after `from` (never at 0: the start of the
// text is no line start found here), npos when none does. A line cut off by the end of a
// text that is not the file's last is not judged.
size_t NextBlockLine(std::string_view text, size_t from, bool last) {
  for (size_t at = text.find("BEGIN IONS", std::max<size_t>(from, 1)); at != std::string_view::npos;
       at = text.find("BEGIN IONS", at + 1)) {
    if (text[at - 1] != '\n' && text[at - 1] != '\r') continue;
    const char* lineEnd = FindLineEnd(text.data() + at, text.data() + text.size());
    if (lineEnd == text.data() + text.size() && !last) return std::string_view::npos;
    if (IsBlockLine(std::string_view(text.data() + at, static_cast<size_t>(lineEnd - (text.data() + at))), "BEGIN IONS"))
      return at;
  }
  return std::string_view::npos;
}

// The last whole line "BEGIN IONS" of the text, npos when there is none after its start.
size_t LastBlockLine(std::string_view text, bool last) {
  for (size_t at = text.rfind("BEGIN IONS"); at != std::string_view::npos && at > 0; at = text.rfind("BEGIN IONS", at - 1))
    if (NextBlockLine(text, at, last) == at) return at;
  return std::string_view::npos;
}

int CountLines(std::string_view text) {
  int n = 0;
  ForEachLine(text, true, [&n](std::string_view) { ++n; });
  return n;
}

// Reads text (the reader's next bytes, from a line start) on `threads` threads: cut at
// "BEGIN IONS" lines into stretches, the first read by `reader` where it stands, every
// other by a reader of its own from a fresh block, then taken in file order. When the
// text is not the file's last, the stretches end at its last "BEGIN IONS" line, from
// where the next text goes on. Returns the bytes read, as MGFReader::Lines does.
size_t ReadInStretches(MGFReader& reader, std::string_view text, bool last, const std::string& fileName, int fileNumber,
                       int threads) {
  const size_t end = last ? text.size() : LastBlockLine(text, last);
  if (end == std::string_view::npos) return reader.Lines(text, last);
  const size_t pieces = static_cast<size_t>(threads) * 2;
  std::vector<size_t> starts{0};
  for (size_t k = 1; k < pieces; ++k) {
    const size_t at = NextBlockLine(text, std::max(end / pieces * k, starts.back() + 1), last);
    if (at == std::string_view::npos || at >= end) break;
    starts.push_back(at);
  }
  if (starts.size() < 2) return reader.Lines(text, last);
  starts.push_back(end);
  const size_t count = starts.size() - 1;
  const auto stretch = [&](size_t k) { return text.substr(starts[k], starts[k + 1] - starts[k]); };
  std::vector<StretchRead> reads(count);
  std::vector<std::unique_ptr<MGFReader>> workers(count);
  const auto stretches = static_cast<std::ptrdiff_t>(count);
#pragma omp parallel for num_threads(threads) schedule(static, 1)
  for (std::ptrdiff_t k = 0; k < stretches; ++k) reads[static_cast<size_t>(k)].lines = CountLines(stretch(static_cast<size_t>(k)));
  std::vector<int> linesBefore(count, reader.LinesRead());
  for (size_t k = 1; k < count; ++k) linesBefore[k] = linesBefore[k - 1] + reads[k - 1].lines;
  reader.Defer(&reads[0]);
  ParallelFailure failure;
#pragma omp parallel for num_threads(threads) schedule(dynamic, 1)
  for (std::ptrdiff_t i = 0; i < stretches; ++i)
    failure.Run([&] {
      const size_t k = static_cast<size_t>(i);
      if (k == 0) {
        reader.Lines(stretch(0), true);
        reader.CloseBlock();
        return;
      }
      reads[k].scans.reserve(CountBlocks(stretch(k)));
      workers[k] = std::make_unique<MGFReader>(fileName, fileNumber, linesBefore[k], reads[k]);
      workers[k]->Lines(stretch(k), true);
      workers[k]->CloseBlock();
    });
  reader.Defer(nullptr);
  failure.Rethrow();
  reader.ReplayReports(reads[0]);
  for (size_t k = 1; k < count; ++k) reader.TakeStretch(reads[k], *workers[k]);
  return end;
}

// What reading a file in blocks found besides its scans.
struct FileRead {
  bool empty = true;
  bool anyBlock = false;  // a line "BEGIN IONS"
  int stored = 0;
  std::string refused;  // why the text was not read
};

// Reads the file in blocks of whole lines, so the file is never held in memory at once.
// A line longer than a block grows the block. UTF-16 text (rare, and small) is turned
// into UTF-8 whole first. With threads, each block is read in stretches on them.
FileRead ReadMGFBlocks(ui::InputFile& in, const std::string& fileName, int fileNumber, int threads) {
  FileRead r;
  std::optional<ScanRoomReadier> room;
  MGFReader reader(fileName, fileNumber);
  std::string block(kBlockBytes * static_cast<size_t>(std::max(threads, 1)), '\0');
  size_t held = 0;  // bytes of an unfinished line carried to the front of the block
  for (bool first = true;; first = false) {
    size_t got = in.Read(block.data() + held, block.size() - held);
    bool last = held + got < block.size();
    std::string_view text(block.data(), held + got);
    if (first) {
      r.empty = got == 0;
      if (r.refused = EncodingRefusal(text); !r.refused.empty()) return r;
      if (const int mark = Utf16Mark(text)) {
        while (!last) {  // the rest of the file
          block.resize(block.size() * 2);
          got += in.Read(block.data() + got, block.size() - got);
          last = got < block.size();
        }
        block = Utf16ToUtf8(std::string_view(block.data(), got), mark == 2);
        text = block;
      }
      SkipByteOrderMark(text);
      ReserveScans(CountBlocks(text), text.size(), in.Size());
      reader.UseRoom(&room.emplace());
    }
    const size_t used =
        threads > 1 ? ReadInStretches(reader, text, last, fileName, fileNumber, threads) : reader.Lines(text, last);
    if (last) break;
    held = text.size() - used;
    std::memmove(block.data(), text.data() + used, held);
    if (held == block.size()) block.resize(block.size() * 2);
  }
  r.stored = reader.Finish();
  r.anyBlock = reader.AnyBlock();
  return r;
}

}  // namespace

int ReadMGFText(std::string_view text, const std::string& fileName, int fileNumber) {
  if (Scans.empty()) Scans.emplace_back();  // element 0 holds no scan
  ReserveScanRecords(CountBlocks(text));
  SkipByteOrderMark(text);
  MGFReader reader(fileName, fileNumber);
  reader.Lines(text, true);
  int n = reader.Finish();
  ScanCounter = static_cast<int32_t>(Scans.size());
  return n;
}

bool LoadMGF(int fileIndex, const std::string& fileName, int fileNumber) {
  if (fileIndex < 0) fileIndex = 0;
  if (MGFFiles.size() < static_cast<size_t>(fileIndex) + 2) MGFFiles.resize(static_cast<size_t>(fileIndex) + 2);
  TMGFfile& file = MGFFiles[static_cast<size_t>(fileIndex)];
  file.Filename = fileName;
  file.FileScancount = 0;

  if (Scans.empty()) Scans.emplace_back();  // element 0 holds no scan
  ui::InputFile in;
  std::string reason;
  const bool readable = in.Open(fileName, reason);
  if (!readable) {
    ui::Log("Error: file " + fileName + " could not be read. File skipped. Reason: " + reason);
  } else {
    const FileRead r = ReadMGFBlocks(in, fileName, fileNumber, Multithreading ? MaxSearchThreads() : 1);
    // Without a block the reading itself logged nothing.
    if (!r.refused.empty())
      ui::Log("Error: file " + fileName + " could not be read. File skipped. Reason: " + r.refused);
    else if (in.Failed())
      ui::Log("Error: file " + fileName + ": a read error occurred; the scans read before it are kept");
    else if (r.empty)
      ui::Log("Error: file " + fileName + " is empty. No scans read.");
    else if (!r.anyBlock)
      ui::Log("Error: file " + fileName + " holds no BEGIN IONS block. No scans read.");
    else if (r.stored == 0)
      ui::Log("Error: file " + fileName + " yields no scan. No scans read.");
    file.FileScancount = r.stored;
  }
  ScanCounter = static_cast<int32_t>(Scans.size());
  ui::LogInfo(ui::IntToStr(ScanCounter - 1) + " scans in toto");
  ShowActivity("Idle");
  return readable;
}
