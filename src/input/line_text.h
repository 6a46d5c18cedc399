// Text handling shared by every text reader (peak lists, protein files, definition files,
// inclusion lists): the checks and the decoding before a file is read, one line splitter,
// trimming, and the way a reader reports the lines it could not use.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

// Reads a plain file whole and decodes it (DecodeText). False, with the reason, for what is
// no readable plain file (a folder, a pipe, a device, no read permission) or no text.
bool ReadTextFile(const std::string& path, std::string& text, std::string& reason);

// Reads a plain file in blocks, never whole (a protein databank is too big to hold
// twice), decoded as DecodeText does, and hands every line to `line` (ForEachLine). False,
// with the reason, when the file is refused or a read fails.
bool ReadFileLines(const std::string& path, std::string& reason, const std::function<void(std::string_view)>& line);

// Readers take UTF-8: a leading UTF-8 byte order mark is dropped, and UTF-16 text of
// either byte order with its byte order mark is turned into UTF-8 (a lone surrogate
// becomes U+FFFD). False, with the reason, for text that would read as garbage
// (EncodingRefusal).
bool DecodeText(std::string& text, std::string& reason);
// Why a text that begins with `start` is refused, named for what it is (UTF-32 with or
// without its mark, UTF-16 without its mark, binary with NUL bytes); empty when it reads.
std::string EncodingRefusal(std::string_view start);

// The UTF-16 byte order mark that begins `text`: 1 little-endian, 2 big-endian, else 0.
int Utf16Mark(std::string_view text);
// UTF-16 text after its 2-byte mark, as UTF-8.
std::string Utf16ToUtf8(std::string_view bytesWithMark, bool bigEndian);
// The start of `text` holds NUL bytes in every other byte, as UTF-16 (or UTF-32) does.
bool LooksLikeUtf16WithoutMark(std::string_view text);

// The first byte that ends a line (LF or CR), or end. Eight bytes are tested at a time for
// one below 14 (the line ends, and tabs and other controls that are looked at one by one).
inline const char* FindLineEnd(const char* p, const char* end) {
  constexpr uint64_t kOnes = 0x0101010101010101u, kHighBits = 0x8080808080808080u;
  while (end - p >= 8) {
    uint64_t word;
    std::memcpy(&word, p, sizeof word);
    if (((word - kOnes * 14) & ~word & kHighBits) != 0) {
      for (const char* q = p; q < p + 8; ++q)
        if (*q == '\n' || *q == '\r') return q;
    }
    p += 8;
  }
  for (; p < end; ++p)
    if (*p == '\n' || *p == '\r') return p;
  return end;
}

// Hands every complete line of `text` to `line` (without its line end); when `last`, a
// final line without a line end too. LF, CR LF, a bare CR (old Mac tools) and CR CR LF
// (CR LF text saved once more by a tool that turns LF into CR LF) each end one line, in any
// mix. Returns the bytes taken: all of text when last, else up to the last line end that
// is certain (a CR at the very end may still be the start of a CR LF).
template <class LineFn>
size_t ForEachLine(std::string_view text, bool last, LineFn&& line) {
  const char* p = text.data();
  const char* const end = p + text.size();
  while (p < end) {
    const char* e = FindLineEnd(p, end);
    const char* next = e + 1;
    if (e == end) {
      if (!last) break;
      next = end;
    } else if (*e == '\r') {
      if (next == end && !last) break;
      if (next < end && *next == '\n') {
        ++next;
      } else if (next < end && *next == '\r') {
        if (next + 1 == end && !last) break;
        if (next + 1 < end && next[1] == '\n') next += 2;
      }
    }
    line(std::string_view(p, static_cast<size_t>(e - p)));
    p = next;
  }
  return static_cast<size_t>(p - text.data());
}

// The lines of a text, split as ForEachLine splits them.
std::vector<std::string_view> SplitLines(std::string_view text);

// The text without leading and trailing characters of code 32 or below.
std::string_view TrimView(std::string_view text);

// Letters a..z raised in place; every other byte stays as it is.
void ToUpperAscii(std::string& text);

// A value as a text file's writer puts it on one line: every control character (line
// breaks included) becomes a blank, so no name can start a line of its own.
std::string OneLineText(std::string_view value);

// A value as a log line shows it: at most 80 characters, "..." marking a cut (never
// inside a UTF-8 character), so one huge line of a file cannot flood the log.
std::string ClipForLog(std::string_view value);

// The bad lines of one file as its reader reports them: the first 20 each get their log
// line, the rest are counted and summed up in one line when the file is done.
class BadLineLog {
 public:
  static constexpr int kShown = 20;
  explicit BadLineLog(std::string fileName) : fileName_(std::move(fileName)) {}
  ~BadLineLog() { Finish(); }
  BadLineLog(const BadLineLog&) = delete;
  BadLineLog& operator=(const BadLineLog&) = delete;

  // Logs `text` (a whole log line that names the file and line), unless 20 are shown.
  void Report(const std::string& text);
  // Counts bad lines whose texts were not kept because 20 before them are shown already.
  void CountUnshown(int lines) { count_ += lines; }
  // Logs how many bad lines went unshown, once.
  void Finish();
  int Count() const { return count_; }

 private:
  std::string fileName_;
  int count_ = 0;
  bool finished_ = false;
};
