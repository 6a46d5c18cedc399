#include "input/mgf_reader.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <vector>

#include "input/number_text.h"
#include "input/scan_peaks.h"
#include "model/globals.h"
#include "input/progress.h"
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

class MGFReader {
 public:
  MGFReader(const std::string& fileName, int fileNumber) : fileName_(fileName), fileNumber_(fileNumber) {}

  // Reads the complete lines of text and, when last, a final line without a line end.
  // Returns the bytes read: all of text when last, else up to its last line end.
  size_t Lines(std::string_view text, bool last) {
    if (!eolKnown_) DetectLineEnd(text, last);
    const char* p = text.data();
    const char* end = p + text.size();
    while (p < end) {
      const char* nl = static_cast<const char*>(std::memchr(p, eol_, static_cast<size_t>(end - p)));
      if (!nl && !last) break;
      const char* lineEnd = nl ? nl : end;
      const char* e = lineEnd;
      if (e > p && e[-1] == '\r') --e;
      ++lineNo_;
      Line(std::string_view(p, static_cast<size_t>(e - p)));
      p = nl ? nl + 1 : end;
    }
    return static_cast<size_t>(p - text.data());
  }

  // Ends the reading; returns the number of scans appended.
  int Finish() {
    if (open_) Unclosed();
    return stored_;
  }

  // Whether any line opened a block.
  bool AnyBlock() const { return opened_ > 0; }

 private:
  // Files from old Mac tools end their lines with a bare CR; the first line end of the
  // file tells which kind it uses.
  void DetectLineEnd(std::string_view text, bool last) {
    const size_t cr = text.find('\r');
    if (cr == std::string_view::npos || cr + 1 == text.size()) {
      eolKnown_ = last || text.find('\n') != std::string_view::npos;
      return;
    }
    eolKnown_ = true;
    if (cr < text.find('\n') && text[cr + 1] != '\n') eol_ = '\r';
  }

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
    scan_ = NewScan();
    mz_.clear();
    intensity_.clear();
    charge_.clear();
    anyCharge_ = false;
  }

  void End() {
    if (!open_) return;
    open_ = false;
    if (bad_) return;
    scan_.precursormass = PrecursorMass(scan_.precursor, scan_.numcharge);
    scan_.FileID = fileNumber_;
    StorePeaks(scan_, mz_.data(), intensity_.data(), anyCharge_ ? charge_.data() : nullptr, mz_.size());
    if (explicitLevel_ == 1) ++MS1ScanCount;
    if (explicitLevel_ == 2) ++MS2ScanCount;
    if (explicitLevel_ == 3) ++MS3ScanCount;
    Scans.push_back(std::move(scan_));
    ++stored_;
  }

  void Unclosed() {
    open_ = false;
    if (bad_) return;  // already reported
    ui::Log("Error: " + fileName_ + " line " + ui::IntToStr(beginLine_) +
            ": the scan that begins here has no END IONS line; scan skipped");
  }

  // The first fault of a block is reported; the block is left out.
  void Fail(const std::string& reason) {
    if (bad_) return;
    bad_ = true;
    ui::Log("Error: " + fileName_ + " line " + ui::IntToStr(lineNo_) + ": " + reason + "; scan skipped");
  }

  void NotANumber(std::string_view key, std::string_view value) {
    Fail(std::string(key) + " value '" + std::string(value) + "' is not a number");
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
    if (!ParseFloat(parts[0], mz)) return Fail("peak m/z '" + std::string(parts[0]) + "' is not a number");
    if (n > 1 && !ParseFloat(parts[1], intensity)) {
      intensity = 0;
      ui::Log("Hint: one bad ion intensity value found");
    }
    int z = n > 2 ? peaktext::LeadingInt(parts[2]) : 0;
    anyCharge_ = anyCharge_ || z != 0;
    mz_.push_back(mz);
    intensity_.push_back(intensity);
    charge_.push_back(z);
  }

  void KeyLine(std::string_view line) {
    auto value = [&](size_t keyLen) { return line.substr(keyLen); };
    if (StartsWith(line, "TITLE=")) {
      scan_.title.assign(line);
    } else if (StartsWith(line, "CHARGE=")) {
      scan_.charge.assign(line);
      std::string v(value(7));
      v.erase(std::remove(v.begin(), v.end(), '+'), v.end());
      scan_.numcharge = peaktext::LeadingInt(v);
    } else if (StartsWith(line, "PEPMASS=")) {
      Pepmass(peaktext::Trim(value(8)));
    } else if (StartsWith(line, "PARENTINTENSITY=")) {
      // An empty value says nothing; the PEPMASS intensity stands.
      std::string_view v = peaktext::Trim(value(16));
      if (!v.empty() && !ParseFloat(v, scan_.PrecursorIntensity)) NotANumber("PARENTINTENSITY", v);
    } else if (StartsWith(line, "SCANS=")) {
      scan_.finnegan.assign(peaktext::Trim(value(6)));
    } else if (StartsWith(line, "RTINSECONDS=")) {
      std::string_view v = peaktext::Trim(value(12));
      if (!ParseFloat(v, scan_.Fretention)) return NotANumber("RTINSECONDS", v);
      scan_.Iretention = peaktext::LeadingInt(v);
    } else if (StartsWith(line, "MS LEVEL=")) {
      scan_.MSLevel = peaktext::LeadingInt(value(9));
      explicitLevel_ = scan_.MSLevel;
    } else if (StartsWith(line, "BASE PEAK=")) {
      OptionalFloat("BASE PEAK", value(10), scan_.BasePeakMZ);
    } else if (StartsWith(line, "BASE INTENSITY=")) {
      OptionalFloat("BASE INTENSITY", value(15), scan_.BasePeakIntensity);
    } else if (StartsWith(line, "TIC=")) {
      OptionalFloat("TIC", value(4), scan_.TotalIonCount);
    } else if (StartsWith(line, "PARENT SCAN=")) {
      if (scan_.MSLevel <= 1) return;
      std::string_view v = peaktext::Trim(value(12));
      if (v.empty())
        scan_.ParentScanno = 0;
      else if (!peaktext::ParseInt(v, scan_.ParentScanno))
        NotANumber("PARENT SCAN", v);
    }
  }

  // "PEPMASS=m/z [intensity]": an intensity of fewer than three characters counts as 0.
  void Pepmass(std::string_view v) {
    size_t cut = v.find_first_of(" \t");
    std::string_view mz = v.substr(0, cut);
    if (!ParseFloat(mz, scan_.precursor)) return NotANumber("PEPMASS", mz);
    scan_.PrecursorIntensity = 0;
    if (cut == std::string_view::npos) return;
    std::string_view rest = peaktext::Trim(v.substr(cut));
    std::string_view inten = rest.substr(0, rest.find_first_of(" \t"));
    if (inten.size() < 3) return;
    if (!ParseFloat(inten, scan_.PrecursorIntensity)) NotANumber("PEPMASS intensity", inten);
  }

  const std::string& fileName_;
  const int fileNumber_;
  char eol_ = '\n';
  bool eolKnown_ = false;
  int lineNo_ = 0;
  int stored_ = 0;
  int opened_ = 0;
  bool open_ = false;
  bool bad_ = false;
  int beginLine_ = 0;
  int explicitLevel_ = 0;
  bool anyCharge_ = false;
  TScan scan_;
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

// Room for the scans of the file, guessed from its first block, so the list does not grow
// step by step; the guess never takes more record memory than the file is long.
void ReserveScans(size_t firstBlockScans, size_t firstBlockBytes, uintmax_t fileBytes) {
  if (firstBlockBytes == 0) return;
  const uintmax_t guess = firstBlockScans * (fileBytes / firstBlockBytes + 1);
  Scans.reserve(Scans.size() + static_cast<size_t>(std::min<uintmax_t>(guess, fileBytes / sizeof(TScan))));
}

// What reading a file in blocks found besides its scans.
struct FileRead {
  bool empty = true;
  bool anyBlock = false;  // a line "BEGIN IONS"
  int stored = 0;
};

// Reads the file in blocks of whole lines, so the file is never held in memory at once.
// A line longer than a block grows the block.
FileRead ReadMGFBlocks(std::istream& in, uintmax_t fileBytes, const std::string& fileName, int fileNumber) {
  FileRead r;
  MGFReader reader(fileName, fileNumber);
  std::string block(kBlockBytes, '\0');
  size_t held = 0;  // bytes of an unfinished line carried to the front of the block
  for (bool first = true;; first = false) {
    in.read(block.data() + held, static_cast<std::streamsize>(block.size() - held));
    const auto got = static_cast<size_t>(in.gcount());
    const bool last = held + got < block.size();
    std::string_view text(block.data(), held + got);
    if (first) {
      r.empty = got == 0;
      SkipByteOrderMark(text);
      ReserveScans(CountBlocks(text), text.size(), fileBytes);
    }
    const size_t used = reader.Lines(text, last);
    if (last) break;
    held = text.size() - used;
    std::memmove(block.data(), text.data() + used, held);
    if (held == block.size()) block.resize(block.size() * 2);
  }
  r.stored = reader.Finish();
  r.anyBlock = reader.AnyBlock();
  return r;
}

// Some Windows tools save text as UTF-16 with a byte order mark; such a file is turned
// into UTF-8 whole (these files are rare and small) and read like any other. A lone
// surrogate becomes U+FFFD.
bool StartsUtf16(std::istream& in, bool& bigEndian) {
  char bom[2] = {};
  in.read(bom, 2);
  const bool le = in.gcount() == 2 && bom[0] == '\xFF' && bom[1] == '\xFE';
  const bool be = in.gcount() == 2 && bom[0] == '\xFE' && bom[1] == '\xFF';
  in.clear();
  in.seekg(0);
  bigEndian = be;
  return le || be;
}

std::string Utf16ToUtf8(std::istream& in, bool bigEndian) {
  const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  auto unit = [&](size_t i) -> uint32_t {
    const auto a = static_cast<uint8_t>(bytes[i]), b = static_cast<uint8_t>(bytes[i + 1]);
    return bigEndian ? (uint32_t{a} << 8 | b) : (uint32_t{b} << 8 | a);
  };
  std::string out;
  out.reserve(bytes.size() / 2);
  for (size_t i = 2; i + 1 < bytes.size(); i += 2) {
    uint32_t c = unit(i);
    if (c >= 0xD800 && c < 0xDC00 && i + 3 < bytes.size() && unit(i + 2) >= 0xDC00 && unit(i + 2) < 0xE000) {
      c = 0x10000 + ((c - 0xD800) << 10) + (unit(i + 2) - 0xDC00);
      i += 2;
    } else if (c >= 0xD800 && c < 0xE000) {
      c = 0xFFFD;
    }
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else if (c < 0x800) {
      out += static_cast<char>(0xC0 | c >> 6);
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
      out += static_cast<char>(0xE0 | c >> 12);
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | c >> 18);
      out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return out;
}

}  // namespace

int ReadMGFText(std::string_view text, const std::string& fileName, int fileNumber) {
  if (Scans.empty()) Scans.emplace_back();  // element 0 holds no scan
  Scans.reserve(Scans.size() + CountBlocks(text));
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
  std::error_code notDirectory;
  std::ifstream in;
  if (!std::filesystem::is_directory(fileName, notDirectory)) in.open(fileName, std::ios::binary);
  const bool readable = in.is_open();
  if (!readable) {
    ui::Log("Error: file " + fileName + " could not be read. File skipped.");
  } else {
    std::error_code sizeUnknown;
    const uintmax_t fileBytes = std::filesystem::file_size(fileName, sizeUnknown);
    bool bigEndian = false;
    FileRead r;
    if (StartsUtf16(in, bigEndian)) {
      std::istringstream text(Utf16ToUtf8(in, bigEndian));
      r = ReadMGFBlocks(text, sizeUnknown ? 0 : fileBytes / 2, fileName, fileNumber);
    } else {
      r = ReadMGFBlocks(in, sizeUnknown ? 0 : fileBytes, fileName, fileNumber);
    }
    // Without a block the reading itself logged nothing.
    if (r.empty)
      ui::Log("Error: file " + fileName + " is empty. No scans read.");
    else if (!r.anyBlock)
      ui::Log("Error: file " + fileName + " holds no BEGIN IONS block. No scans read.");
    file.FileScancount = r.stored;
  }
  ScanCounter = static_cast<int32_t>(Scans.size());
  ui::LogInfo(ui::IntToStr(ScanCounter - 1) + " scans in toto");
  ShowActivity("Idle");
  return readable;
}
