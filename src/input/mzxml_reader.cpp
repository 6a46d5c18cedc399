/*
 * Parses an mzXML file with expat and appends its scans to Scans. The file is fed to the parser in
 * blocks, and the callbacks pass each element start, element end and piece of text to one
 * MzXMLReader. A scan start appends a TScan and pushes its index on a stack, so nested scans are
 * filled in document order; precursorMz and peaks text is collected and read when the element
 * ends. Each scan has a ScanState at the same offset from first_ that records whether it was
 * closed and whether it was dropped. After parsing, Keep moves the closed, undropped scans
 * together and trims Scans. A zlib-compressed file stops the parser and all of its scans are
 * removed again.
 */
#include "input/mzxml_reader.h"

#include <expat.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

#include "input/base64.h"
#include "input/line_text.h"
#include "input/number_text.h"
#include "input/scan_peaks.h"
#include "model/globals.h"
#include "ui/files.h"
#include "ui/log.h"
#include "ui/numbers.h"

namespace {

// Size of each expat buffer. A read that returns fewer bytes than this marks the end of the
// stream.
constexpr size_t kBlockBytes = 1 << 20;

std::string_view TrimSpace(std::string_view s) {
  auto space = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
  while (!s.empty() && space(s.front())) s.remove_prefix(1);
  while (!s.empty() && space(s.back())) s.remove_suffix(1);
  return s;
}

// xs:duration as mzXML writes retention times ("PT123.4S", "PT2M3.4S"); a bare number
// is taken as seconds.
bool ParseDuration(std::string_view s, double& seconds) {
  // Example: "PT2M3.4S" gives 2 * 60 + 3.4 = 123.4 seconds. D is accepted only before T, and H, M
  // and S only after it, so a month or year part is refused.
  s = TrimSpace(s);
  if (peaktext::ParseDouble(s, seconds)) return true;
  if (s.empty() || s.front() != 'P') return false;
  s.remove_prefix(1);
  double total = 0;
  bool timePart = false, any = false;
  while (!s.empty()) {
    if (s.front() == 'T') {
      timePart = true;
      s.remove_prefix(1);
      continue;
    }
    size_t unitAt = s.find_first_of("DHMS");
    // A unit letter with no digits before it, or digits with no unit after them, is refused.
    if (unitAt == 0 || unitAt == std::string_view::npos) return false;
    double v = 0;
    if (!peaktext::ParseDouble(s.substr(0, unitAt), v)) return false;
    const char unit = s[unitAt];
    if (unit == 'D' && !timePart) total += v * 86400;
    else if (unit == 'H' && timePart) total += v * 3600;
    else if (unit == 'M' && timePart) total += v * 60;
    else if (unit == 'S' && timePart) total += v;
    else return false;
    any = true;
    s.remove_prefix(unitAt + 1);
  }
  seconds = total;
  // "P" or "PT" alone reads no part, so false is returned.
  return any;
}

// Copies the bytes with memcpy, so p need not be aligned, and swaps them on little-endian hosts. A
// Bytes value other than 4 gives a 64-bit result.
template <int Bytes>
auto BigEndian(const char* p) {
  using U = std::conditional_t<Bytes == 4, uint32_t, uint64_t>;
  U v;
  std::memcpy(&v, p, Bytes);
  if constexpr (std::endian::native == std::endian::little) {
    if constexpr (Bytes == 4)
      v = __builtin_bswap32(v);
    else
      v = __builtin_bswap64(v);
  }
  return v;
}

class MzXMLReader {
 public:
  MzXMLReader(const std::string& fileName, int fileNumber, uintmax_t fileBytes)
      : fileName_(fileName), fileNumber_(fileNumber), fileBytes_(fileBytes) {
    // The reader passes itself as user data, so the static callbacks can cast it back. Copying is
    // deleted because the destructor frees the parser.
    parser_ = XML_ParserCreate(nullptr);
    XML_SetUserData(parser_, this);
    XML_SetElementHandler(parser_, &MzXMLReader::OnStart, &MzXMLReader::OnEnd);
    XML_SetCharacterDataHandler(parser_, &MzXMLReader::OnText);
  }
  ~MzXMLReader() { XML_ParserFree(parser_); }
  MzXMLReader(const MzXMLReader&) = delete;
  MzXMLReader& operator=(const MzXMLReader&) = delete;

  // Reads the stream; returns the number of scans kept, or -1 when the file is refused.
  int Read(ui::InputFile& in) {
    // first_ marks where this file's scans begin; states_ and Keep count from there.
    if (Scans.empty()) Scans.emplace_back();  // element 0 holds no scan
    first_ = Scans.size();
    bool ok = true;
    for (;;) {
      void* buf = XML_GetBuffer(parser_, kBlockBytes);
      if (!buf) {
        ok = false;
        break;
      }
      const auto got = static_cast<int>(in.Read(static_cast<char*>(buf), kBlockBytes));
      // When the file size is a whole number of blocks, the last read returns 0 bytes, and that
      // call ends the parse.
      const bool last = got < static_cast<int>(kBlockBytes);
      if (XML_ParseBuffer(parser_, got, last) != XML_STATUS_OK) {
        ok = false;
        break;
      }
      if (last) break;
    }
    lines_ = XML_GetCurrentLineNumber(parser_);
    faults_.Finish();
    // A zlib file stops the parser, so XML_ParseBuffer reports an error. refused_ is tested first,
    // so that error is not logged as a syntax fault; the file's scans are cut off at first_.
    if (refused_) {
      Scans.resize(first_);
      return -1;
    }
    // After a read or parse fault, the scans completed so far are kept. A scan still open at that
    // point is not closed, so Keep leaves it out.
    if (in.Failed()) {
      ui::Log("Error: " + fileName_ + ": a read error occurred; the scans completed before it are kept");
    } else if (!ok) {
      ui::Log("Error: " + fileName_ + " line " + ui::IntToStr(static_cast<int64_t>(lines_)) + ": " +
              XML_ErrorString(XML_GetErrorCode(parser_)) + "; the scans completed before it are kept");
    }
    return Keep();
  }

  uint64_t Lines() const { return lines_; }

 private:
  // closed is set at the scan's end tag and dropped by Fail; Keep keeps only closed scans that
  // were not dropped.
  struct ScanState {
    bool closed = false;
    bool dropped = false;
    int level = 0;  // MS level as the file states it, 0 when it does not
  };
  // The element whose character data is being collected, if any.
  enum class Text { None, Peaks, Precursor };

  static void OnStart(void* self, const XML_Char* name, const XML_Char** atts) {
    static_cast<MzXMLReader*>(self)->Start(name, atts);
  }
  static void OnEnd(void* self, const XML_Char* name) { static_cast<MzXMLReader*>(self)->End(name); }
  // expat may deliver one element's text in several calls, so the pieces are appended.
  static void OnText(void* self, const XML_Char* s, int len) {
    auto* r = static_cast<MzXMLReader*>(self);
    if (r->text_ != Text::None) r->chars_.append(s, static_cast<size_t>(len));
  }

  // Current and State are valid only while a scan is open (stack_ not empty).
  TScan& Current() { return Scans[stack_.back()]; }
  ScanState& State() { return states_[stack_.back() - first_]; }

  // Scans are handled at any depth, which allows nesting. msRun counts only outside a scan, and
  // precursorMz and peaks only inside one, so stray elements are ignored.
  void Start(std::string_view name, const XML_Char** atts) {
    if (name == "scan") return StartScan(atts);
    if (stack_.empty()) {
      if (name == "msRun") Reserve(atts);
      return;
    }
    if (name == "precursorMz") return StartPrecursor(atts);
    if (name == "peaks") return StartPeaks(atts);
  }

  // Room for the scans the file announces, but never more than the file can hold: the
  // count is only the file's word.
  void Reserve(const XML_Char** atts) {
    // atts is a name/value array ended by a null name.
    for (int i = 0; atts[i]; i += 2) {
      int n = 0;
      if (std::string_view(atts[i]) == "scanCount" && peaktext::ParseInt(atts[i + 1], n) && n > 0) {
        // Example: a 100,000,000-byte file allows at most 781,251 scans, so a stated scanCount of
        // 5,000,000 reserves only that many.
        const uintmax_t room = std::min<uintmax_t>(static_cast<uintmax_t>(n), MostScans());
        ReserveScanRecords(static_cast<size_t>(room));
        reserved_ = true;
      }
    }
  }

  void StartScan(const XML_Char** atts) {
    // The index is pushed first and states_ grows in step, so State() finds this scan's entry at
    // offset index - first_.
    stack_.push_back(Scans.size());
    AppendNewScan();
    states_.emplace_back();
    TScan& s = Current();
    // The parent stays "0" unless a precursorScanNum replaces it.
    s.MutableExtra().ParentFinnegan = "0";
    for (int i = 0; atts[i]; i += 2) {
      const std::string_view key = atts[i], value = atts[i + 1];
      if (key == "num") {
        s.finnegan.assign(TrimSpace(value));
      } else if (key == "msLevel") {
        // The level is recorded only when msLevel reads as a number; otherwise Fail has already
        // dropped the scan.
        if (Int(key, value, s.MSLevel)) State().level = s.MSLevel;
      } else if (key == "peaksCount") {
        Int(key, value, s.peakscount);
      } else if (key == "retentionTime") {
        double sec = 0;
        // The INT32_MAX bound keeps the rounded cast below in range. Example: 123.4 s gives
        // Fretention 123.4 and Iretention 123.
        if (!ParseDuration(value, sec) || std::fabs(sec) > INT32_MAX) {
          Fail("retentionTime '" + ClipForLog(value) + "' is not a duration");
        } else {
          s.Fretention = static_cast<float>(sec);
          s.Iretention = static_cast<int32_t>(ui::Round(sec));
        }
      } else if (key == "basePeakMz") {
        Float(key, value, s.BasePeakMZ);
      } else if (key == "basePeakIntensity") {
        Float(key, value, s.BasePeakIntensity);
      } else if (key == "totIonCurrent") {
        float tic = 0;
        // The total ion current is read as a float and rounded to a whole number.
        if (peaktext::ParseFloat(TrimSpace(value), tic))
          s.TotalIonCount = std::nearbyint(tic);
        else
          NotANumber(key, value);
      }
    }
  }

  void StartPrecursor(const XML_Char** atts) {
    TScan& s = Current();
    for (int i = 0; atts[i]; i += 2) {
      const std::string_view key = atts[i], value = atts[i + 1];
      if (key == "precursorScanNum") {
        s.MutableExtra().ParentFinnegan.assign(TrimSpace(value));
        s.ParentScanno = 0;
      } else if (key == "precursorIntensity") {
        Float(key, value, s.PrecursorIntensity);
      } else if (key == "precursorCharge") {
        // A charge that does not read drops the scan. A charge that ChargeUsable refuses is only
        // logged and set to 0, and the scan is kept.
        if (Int(key, value, s.numcharge) && !ChargeUsable(s.numcharge)) {
          faults_.Report("Error: " + Where() + ": precursorCharge '" + ClipForLog(value) +
                         "' is above the highest charge " + ui::IntToStr(kHighestCharge) + "; read as no charge");
          s.numcharge = 0;
        }
      } else if (key == "activationMethod") {
        s.MutableExtra().FragType.assign(TrimSpace(value));
      }
    }
    // From here until the end tag, OnText collects the precursor m/z text.
    text_ = Text::Precursor;
    chars_.clear();
  }

  void StartPeaks(const XML_Char** atts) {
    // Precision and readability are reset for each peaks element; 32-bit is the default.
    precision_ = 32;
    peaksReadable_ = true;
    for (int i = 0; atts[i]; i += 2) {
      const std::string_view key = atts[i], value = atts[i + 1];
      if (key == "compressionType" && value == "zlib") {
        refused_ = true;
        ui::Log("Error: This file has been compressed ! Skipping file " + fileName_);
        // XML_StopParser aborts the parse, so Read ends with refused_ set and drops the whole
        // file.
        XML_StopParser(parser_, XML_FALSE);
        return;
      }
      // Other compressions, precisions or pair layouts cost only the peaks; the scan keeps its
      // other values.
      if (key == "compressionType" && value != "none") {
        Unreadable("compression '" + ClipForLog(value) + "' is not supported");
      } else if (key == "precision") {
        if (value == "32" || value == "64")
          precision_ = value == "32" ? 32 : 64;
        else
          Unreadable("peak precision '" + ClipForLog(value) + "' is not supported");
      } else if ((key == "pairOrder" || key == "contentType") && value != "m/z-int") {
        Unreadable("peak content '" + ClipForLog(value) + "' is not supported");
      }
    }
    text_ = Text::Peaks;
    chars_.clear();
  }

  void End(std::string_view name) {
    // Text states are checked at the end tags so that an end tag without its start changes
    // nothing.
    if (stack_.empty()) return;
    if (name == "scan") return EndScan();
    if (name == "precursorMz" && text_ == Text::Precursor) {
      text_ = Text::None;
      std::string_view v = TrimSpace(chars_);
      // An empty element states no precursor: some converters write that for MS1 scans,
      // but a fragment scan without its precursor would weigh -2.016 Da.
      if (v.empty()) {
        Current().precursor = 0;
        // An empty precursor is a fault only for a stated level of 2 or more; a scan with no
        // msLevel (level 0) is kept.
        if (Current().MSLevel >= 2) Fail("precursorMz is empty");
      } else if (Float("precursorMz", v, Current().precursor) && Current().precursor < 0) {
        Fail("precursorMz '" + ClipForLog(v) + "' is no positive m/z");
      }
    } else if (name == "peaks" && text_ == Text::Peaks) {
      text_ = Text::None;
      // Peaks refused by Unreadable are not decoded, so the scan is stored without them.
      if (peaksReadable_) DecodePeaks();
    }
  }

  void EndScan() {
    TScan& s = Current();
    s.precursormass = PrecursorMass(s.precursor, s.numcharge);
    s.FileID = fileNumber_;
    // Marks the scan complete. Only closed scans survive Keep.
    State().closed = true;
    stack_.pop_back();
    // When no scanCount was given, the first scan to close is used to guess room.
    if (!reserved_) GuessRoom();
  }

  // A file that does not announce its scans: room guessed from the bytes its first scan
  // took, so the list is not moved as it grows.
  void GuessRoom() {
    reserved_ = true;
    // The byte offset reached at the first scan's end, header included. Example: a 50,000,000-byte
    // file at offset 20,000 gives per 2,500 and guess 2,500 + 312 + 16 = 2,828.
    const auto used = XML_GetCurrentByteIndex(parser_);
    // reserved_ is already set, so even when no offset is known the guess is tried only once.
    if (used <= 0) return;
    // The first scan carries the file's header: an eighth more, so a guess a little low does
    // not double the list at its last scans.
    const uintmax_t per = fileBytes_ / static_cast<uintmax_t>(used);
    const uintmax_t guess = per + per / 8 + 16;
    ReserveScanRecords(static_cast<size_t>(std::min<uintmax_t>(guess, MostScans())));
  }

  // A scan element takes well over 128 bytes of text.
  uintmax_t MostScans() const { return fileBytes_ / 128 + 1; }

  void DecodePeaks() {
    if (!DecodeBase64(chars_, decoded_)) return Fail("peak data is not Base64 text");
    // 32-bit pairs take 8 bytes and 64-bit pairs 16. Example: 24 bytes at 32 bits are 3 pairs,
    // while 20 bytes are refused.
    const size_t pairBytes = precision_ / 4;  // two values of precision / 8 bytes
    if (decoded_.size() % pairBytes != 0)
      return Fail("peak data of " + ui::IntToStr(static_cast<int64_t>(decoded_.size())) +
                  " bytes is no whole number of m/z-intensity pairs");
    const size_t count = decoded_.size() / pairBytes;
    mz_.resize(count);
    intensity_.resize(count);
    const char* p = decoded_.data();
    bool finite = true;
    if (precision_ == 32) {
      for (size_t k = 0; k < count; ++k, p += 8) {
        mz_[k] = std::bit_cast<float>(BigEndian<4>(p));
        intensity_[k] = std::bit_cast<float>(BigEndian<4>(p + 4));
        finite = finite && std::isfinite(mz_[k]) && std::isfinite(intensity_[k]);
      }
    } else {
      for (size_t k = 0; k < count; ++k, p += 16) {
        // ToSingle turns doubles beyond float range into infinities, so they fail the finite test
        // instead of converting undefinedly.
        mz_[k] = peaktext::ToSingle(std::bit_cast<double>(BigEndian<8>(p)));
        intensity_[k] = peaktext::ToSingle(std::bit_cast<double>(BigEndian<8>(p + 8)));
        finite = finite && std::isfinite(mz_[k]) && std::isfinite(intensity_[k]);
      }
    }
    // NaN or a value beyond single precision would spoil every sum over the peaks.
    if (!finite) return Fail("peak data holds a value that is no finite number");
    // Keeps in place, and in order, the pairs whose m/z PeakMzUsable accepts; only the count of
    // those left out is logged.
    size_t kept = 0;
    for (size_t k = 0; k < count; ++k)
      if (PeakMzUsable(mz_[k])) {
        mz_[kept] = mz_[k];
        intensity_[kept++] = intensity_[k];
      }
    if (kept < count)
      faults_.Report("Error: " + Where() + ": " + ui::IntToStr(static_cast<int64_t>(count - kept)) +
                     " peak(s) with m/z outside 0 to 100000 left out");
    StorePeaks(Current(), mz_.data(), intensity_.data(), nullptr, kept);
  }

  // On failure the field is left unchanged and the scan is dropped through NotANumber.
  bool Int(std::string_view key, std::string_view value, int32_t& field) {
    int v = 0;
    if (!peaktext::ParseInt(TrimSpace(value), v)) {
      NotANumber(key, value);
      return false;
    }
    field = v;
    return true;
  }

  bool Float(std::string_view key, std::string_view value, float& field) {
    if (peaktext::ParseFloat(TrimSpace(value), field)) return true;
    NotANumber(key, value);
    return false;
  }

  void NotANumber(std::string_view key, std::string_view value) {
    Fail(std::string(key) + " '" + ClipForLog(value) + "' is not a number");
  }

  // Uses Current, so it is called only while a scan is open.
  std::string Where() {
    return fileName_ + " line " + ui::IntToStr(static_cast<int64_t>(XML_GetCurrentLineNumber(parser_))) +
           ", scan " + ClipForLog(Current().finnegan);
  }

  // The scan keeps its other values but no peaks.
  void Unreadable(const std::string& reason) {
    peaksReadable_ = false;
    faults_.Report("Error: " + Where() + ": " + reason + "; scan kept without peaks");
  }

  // The first fault of a scan is reported; the scan is left out.
  void Fail(const std::string& reason) {
    // Only the first fault of a scan is logged; later ones would repeat the same drop.
    if (State().dropped) return;
    State().dropped = true;
    faults_.Report("Error: " + Where() + ": " + reason + "; scan skipped");
  }

  // Moves the complete, sound scans together; counts their stated MS levels.
  int Keep() {
    size_t to = first_;
    for (size_t from = first_; from < Scans.size(); ++from) {
      const ScanState& st = states_[from - first_];
      if (!st.closed || st.dropped) continue;
      if (st.level == 1) ++MS1ScanCount;
      if (st.level == 2) ++MS2ScanCount;
      if (st.level == 3) ++MS3ScanCount;
      if (to != from) Scans[to] = std::move(Scans[from]);
      ++to;
    }
    Scans.resize(to);
    return static_cast<int>(to - first_);
  }

  // A reference: the caller's string must outlive the reader, as it does in LoadMzXML.
  const std::string& fileName_;
  const int fileNumber_;
  const uintmax_t fileBytes_;
  XML_Parser parser_;
  size_t first_ = 0;
  std::vector<size_t> stack_;      // Scans indices of the open scan elements, innermost last
  std::vector<ScanState> states_;  // per scan from first_ on
  Text text_ = Text::None;
  std::string chars_;  // text of the open peaks or precursorMz element
  int precision_ = 32;
  bool peaksReadable_ = true;
  bool refused_ = false;
  bool reserved_ = false;  // room for the file's scans is made
  uint64_t lines_ = 0;
  std::string decoded_;
  std::vector<float> mz_, intensity_;
  // Declared after fileName_, so fileName_ is bound before faults_ is built from it.
  BadLineLog faults_{fileName_};
};

}  // namespace

bool LoadMzXML(int fileIndex, const std::string& fileName) {
  if (fileIndex < 0) fileIndex = 0;
  // MGFFiles is grown so it has at least two entries past fileIndex - 1, i.e. up to fileIndex + 1;
  // a negative index was taken as 0.
  if (MGFFiles.size() < static_cast<size_t>(fileIndex) + 2) MGFFiles.resize(static_cast<size_t>(fileIndex) + 2);
  TMGFfile& file = MGFFiles[static_cast<size_t>(fileIndex)];
  file.Filename = fileName;
  file.FileScancount = 0;
  if (Scans.empty()) Scans.emplace_back();
  // ScanCounter reflects Scans even when the file cannot be opened or is empty.
  ScanCounter = static_cast<int32_t>(Scans.size());
  ui::InputFile in;
  std::string reason;
  if (!in.Open(fileName, reason)) {
    ui::Log("Error: file " + fileName + " could not be read. File skipped. Reason: " + reason);
    return false;
  }
  // An empty file counts as read (true) with no scans.
  if (in.Size() == 0) {
    ui::Log("Error: file " + fileName + " is empty. No scans read.");
    return true;
  }
  const uintmax_t fileBytes = in.Size();
  MzXMLReader reader(fileName, fileIndex, fileBytes);
  const int kept = reader.Read(in);
  ScanCounter = static_cast<int32_t>(Scans.size());
  file.FileScancount = kept < 0 ? 0 : kept;
  // A refused file returns true with FileScancount 0, and no summary line is logged.
  if (kept < 0) return true;
  ui::Log("File: " + fileName + ", Lines: " + ui::IntToStr(static_cast<int64_t>(reader.Lines())) +
          ", Scans: " + ui::IntToStr(kept));
  if (kept == 0) ui::Log("Error: file " + fileName + " yields no scan. No scans read.");
  return true;
}
