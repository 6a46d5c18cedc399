/*
 * Turns file bytes into UTF-8 text and hands it on line by line, with small string helpers for
 * logs. ReadTextFile reads the whole file, and DecodeText refuses UTF-32 and unmarked wide text,
 * converts marked UTF-16 and strips a UTF-8 mark. ReadFileLines makes the same check on the first
 * block of a streamed read and reads the rest at once only for UTF-16. Otherwise it passes each
 * block to ForEachLine and carries the unfinished last line over to the next block. BadLineLog
 * counts every report but logs only the first kShown.
 */
#include "input/line_text.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "ui/files.h"
#include "ui/log.h"

namespace {

// Encodes one code point in 1 to 4 bytes: 0xE9 becomes 0xC3 0xA9.
void AppendUtf8(std::string& out, uint32_t c) {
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

// Some Windows tools save text as UTF-16; such files are rare and small, so they are
// turned into UTF-8 whole.
}  // namespace

std::string Utf16ToUtf8(std::string_view bytes, bool bigEndian) {
  auto unit = [&](size_t i) -> uint32_t {
    const auto a = static_cast<uint8_t>(bytes[i]), b = static_cast<uint8_t>(bytes[i + 1]);
    return bigEndian ? (uint32_t{a} << 8 | b) : (uint32_t{b} << 8 | a);
  };
  std::string out;
  out.reserve(bytes.size() / 2);
  // Starts at byte 2, which skips the two-byte mark; an odd last byte is dropped.
  for (size_t i = 2; i + 1 < bytes.size(); i += 2) {
    uint32_t c = unit(i);
    // A high surrogate followed by a low one makes one code point: D83D DE00 gives 0x1F600. An
    // unpaired surrogate becomes U+FFFD.
    if (c >= 0xD800 && c < 0xDC00 && i + 3 < bytes.size() && unit(i + 2) >= 0xDC00 && unit(i + 2) < 0xE000) {
      c = 0x10000 + ((c - 0xD800) << 10) + (unit(i + 2) - 0xDC00);
      i += 2;
    } else if (c >= 0xD800 && c < 0xE000) {
      c = 0xFFFD;
    }
    AppendUtf8(out, c);
  }
  return out;
}

int Utf16Mark(std::string_view text) {
  if (text.size() < 2) return 0;
  // Returns 0 for no mark, 1 for little-endian and 2 for big-endian; FF FE followed by two zero
  // bytes is the UTF-32 little-endian mark and counts as no UTF-16 mark.
  if (text[0] == '\xFF' && text[1] == '\xFE') return text.size() >= 4 && text[2] == 0 && text[3] == 0 ? 0 : 1;
  if (text[0] == '\xFE' && text[1] == '\xFF') return 2;
  return 0;
}

bool LooksLikeUtf16WithoutMark(std::string_view text) {
  // Looks at most at the first 512 bytes, rounded down to an even count.
  const size_t n = std::min<size_t>(text.size(), 512) & ~size_t{1};
  if (n == 0) return false;
  size_t even = 0, odd = 0;
  // Example: in 100 bytes, 25 NULs in the even or the odd positions reach the quarter, since 25 *
  // 4 >= 100.
  for (size_t i = 0; i < n; i += 2) {
    even += text[i] == 0;
    odd += text[i + 1] == 0;
  }
  // ASCII as UTF-16 puts a NUL in every other byte; a stray NUL in other bytes does not.
  return std::max(even, odd) * 4 >= n;
}

namespace {

bool HasUtf32Mark(std::string_view text) {
  return text.size() >= 4 && (text.substr(0, 4) == std::string_view("\xFF\xFE\0\0", 4) ||
                              text.substr(0, 4) == std::string_view("\0\0\xFE\xFF", 4));
}

// Why text whose start holds NUL bytes is refused: UTF-16 puts them in every other byte,
// UTF-32 in three bytes of four; anything else is binary.
std::string NulBytesReason(std::string_view text) {
  // Counts the NULs in each of the four byte positions over a multiple of four bytes. A lane
  // counts as full when at least 7/8 of its bytes are NUL and as empty when at most 1/8 are.
  const size_t n = std::min<size_t>(text.size(), 512) & ~size_t{3};
  size_t inLane[4] = {0, 0, 0, 0};
  for (size_t i = 0; i < n; ++i) inLane[i % 4] += text[i] == 0;
  const size_t quarter = n / 4;
  int full = 0, empty = 0;
  for (size_t lane : inLane) {
    full += lane * 8 >= quarter * 7;
    empty += lane * 8 <= quarter;
  }
  // Three full lanes and one empty lane make the UTF-32 pattern; otherwise, NULs at least eight
  // times as common in one parity as in the other make UTF-16.
  if (full == 3 && empty == 1) return "it looks like UTF-32 text without a byte order mark; save it as UTF-8";
  const size_t even = inLane[0] + inLane[2], odd = inLane[1] + inLane[3];
  if (even * 8 <= odd || odd * 8 <= even) return "it looks like UTF-16 text without a byte order mark; save it as UTF-8";
  return "it holds NUL bytes, as binary files do, and is no text file";
}

}  // namespace

std::string EncodingRefusal(std::string_view start) {
  if (HasUtf32Mark(start)) return "it is UTF-32 text; save it as UTF-8";
  // Only unmarked text with many NULs is examined further; marked UTF-16 passes and is converted
  // by the caller.
  if (!Utf16Mark(start) && LooksLikeUtf16WithoutMark(start)) return NulBytesReason(start);
  return {};
}

bool DecodeText(std::string& text, std::string& reason) {
  if (std::string refusal = EncodingRefusal(text); !refusal.empty()) {
    reason = std::move(refusal);
    return false;
  }
  if (const int mark = Utf16Mark(text)) {
    text = Utf16ToUtf8(text, mark == 2);
  } else if (text.compare(0, 3, "\xEF\xBB\xBF") == 0) {
    text.erase(0, 3);
  }
  return true;
}

bool ReadTextFile(const std::string& path, std::string& text, std::string& reason) {
  return ui::ReadWholeFile(path, text, reason) && DecodeText(text, reason);
}

bool ReadFileLines(const std::string& path, std::string& reason, const std::function<void(std::string_view)>& line) {
  ui::InputFile in;
  if (!in.Open(path, reason)) return false;
  // The block starts at 1 MiB and doubles when a single line fills all of it.
  constexpr size_t kBlockBytes = 1 << 20;
  std::string block(kBlockBytes, '\0');
  size_t held = 0;  // an unfinished line carried to the front of the block
  for (bool first = true;; first = false) {
    const size_t got = in.Read(block.data() + held, block.size() - held);
    // A short read means the end of the file, so this block is the last.
    bool last = held + got < block.size();
    std::string_view text(block.data(), held + got);
    if (first) {
      // Refused on its first block: reading on would only hold more of what is refused.
      reason = EncodingRefusal(text);
      if (!reason.empty()) return false;
    }
    // UTF-16 is read to the end and decoded whole, then passed to ForEachLine as one final block.
    if (first && Utf16Mark(text)) {
      std::string whole(text);
      for (char more[1 << 16]; !last;) {
        const size_t n = in.Read(more, sizeof more);
        whole.append(more, n);
        last = n < sizeof more;
      }
      if (!DecodeText(whole, reason)) return false;
      block = std::move(whole);
      text = block;
    } else if (first && text.substr(0, 3) == "\xEF\xBB\xBF") {
      text.remove_prefix(3);
    }
    // used is the count of bytes ForEachLine consumed; when the block is not the last, the
    // unfinished tail after it moves to the front.
    const size_t used = ForEachLine(text, last, line);
    if (last) break;
    held = text.size() - used;
    std::memmove(block.data(), text.data() + used, held);
    // A tail that fills the whole block would leave no room to read more, so the block doubles.
    if (held == block.size()) block.resize(block.size() * 2);
  }
  if (in.Failed()) {
    reason = "a read error occurred";
    return false;
  }
  return true;
}

std::vector<std::string_view> SplitLines(std::string_view text) {
  std::vector<std::string_view> lines;
  ForEachLine(text, true, [&](std::string_view line) { lines.push_back(line); });
  return lines;
}

std::string_view TrimView(std::string_view text) {
  // Every byte at or below space counts as blank, control characters included.
  size_t first = 0;
  while (first < text.size() && static_cast<unsigned char>(text[first]) <= ' ') ++first;
  size_t last = text.size();
  while (last > first && static_cast<unsigned char>(text[last - 1]) <= ' ') --last;
  return text.substr(first, last - first);
}

void ToUpperAscii(std::string& text) {
  for (char& c : text)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
}

std::string OneLineText(std::string_view value) {
  std::string out(value);
  // Control characters and DEL become spaces, which keeps a logged value on one line; bytes above
  // 0x7F stay as they are.
  for (char& c : out)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = ' ';
  return out;
}

std::string ClipForLog(std::string_view value) {
  constexpr size_t kMax = 80;
  if (value.size() <= kMax) return std::string(value);
  // Cuts to 77 bytes plus "...", 80 in all, stepping back past UTF-8 continuation bytes so no
  // character is split.
  size_t cut = kMax - 3;
  while (cut > 0 && (static_cast<unsigned char>(value[cut]) & 0xC0) == 0x80) --cut;  // a continuation byte
  return std::string(value.substr(0, cut)) + "...";
}

void BadLineLog::Report(const std::string& text) {
  // Every report is counted, but only the first kShown are logged.
  if (++count_ <= kShown) ui::Log(text);
}

void BadLineLog::Finish() {
  // The summary is written at most once.
  if (finished_) return;
  finished_ = true;
  if (count_ > kShown)
    ui::Log("Error: " + fileName_ + ": " + std::to_string(count_ - kShown) + " more bad lines not shown (" +
            std::to_string(count_) + " in all)");
}
