/*
 * Reads a written .xlsx whole and finds the zip end-of-central-directory record by scanning back
 * from the end. It then walks each central directory entry. For each part named .xml or .rels, it
 * finds the data through the local header, inflates it if it is deflated, and checks the stated
 * size and the closing root tag. reason is set to the incomplete message once the file is read, so
 * every later false carries it. It is cleared only after every entry passes.
 */
#include "ui/workbook_check.h"

#include <zlib.h>

#include <cstdint>
#include <string_view>

#include "ui/files.h"

namespace ui {

namespace {

constexpr uint32_t kEndOfDirectory = 0x06054b50;
constexpr uint32_t kDirectoryEntry = 0x02014b50;
constexpr uint32_t kLocalHeader = 0x04034b50;

// Little-endian: the bytes 34 12 at `at` give 0x1234. Callers keep at + bytes inside d.
uint32_t Le(std::string_view d, size_t at, int bytes) {
  uint32_t v = 0;
  for (int k = bytes - 1; k >= 0; --k) v = (v << 8) | static_cast<unsigned char>(d[at + static_cast<size_t>(k)]);
  return v;
}

bool Inflate(std::string_view packed, size_t size, std::string& out) {
  // The output is sized to the stated length beforehand, and one inflate call with Z_FINISH fills
  // it.
  out.assign(size, '\0');
  z_stream z{};
  // Negative window bits select raw deflate, because zip entries carry no zlib header.
  if (inflateInit2(&z, -MAX_WBITS) != Z_OK) return false;
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(packed.data()));
  z.avail_in = static_cast<uInt>(packed.size());
  z.next_out = reinterpret_cast<Bytef*>(out.data());
  z.avail_out = static_cast<uInt>(out.size());
  const int rc = inflate(&z, Z_FINISH);
  // Succeeds only when the stream ended and gave exactly the stated size, so a cut-off stream
  // fails.
  const bool ok = rc == Z_STREAM_END && z.total_out == size;
  inflateEnd(&z);
  return ok;
}

// The document ends with "</root>" (or is one empty root element "<root .../>").
bool EndsWithItsRoot(std::string_view xml) {
  size_t at = 0;
  while (true) {
    at = xml.find('<', at);
    if (at == std::string_view::npos || at + 1 >= xml.size()) return false;
    // Skips "<?" and "<!" constructs, such as the declaration and comments, to reach the root's
    // start tag.
    if (xml[at + 1] != '?' && xml[at + 1] != '!') break;
    ++at;
  }
  const size_t nameEnd = xml.find_first_of(" \t\r\n/>", at + 1);
  if (nameEnd == std::string_view::npos) return false;
  const std::string_view root = xml.substr(at + 1, nameEnd - at - 1);
  while (!xml.empty() && (xml.back() == '\n' || xml.back() == '\r' || xml.back() == ' ')) xml.remove_suffix(1);
  const std::string closing = "</" + std::string(root) + ">";
  if (xml.size() >= closing.size() && xml.substr(xml.size() - closing.size()) == closing) return true;
  // The self-closing case: the first '>' after the root name is the last character, and a '/'
  // stands before it.
  return xml.find('>', nameEnd) == xml.size() - 1 && xml.substr(xml.size() - 2) == "/>";
}

}  // namespace

bool WorkbookIsWhole(const std::string& path, std::string& reason) {
  std::string data;
  if (!ReadWholeFile(path, data, reason)) return false;
  const std::string_view d(data);
  reason = "the written workbook is incomplete";
  // 22 bytes is the smallest end record.
  if (d.size() < 22) return false;
  size_t eocd = d.size() - 22;
  while (Le(d, eocd, 4) != kEndOfDirectory) {
    // Gives up at the start of the file or past the largest comment, 0xFFFF bytes, that the end
    // record can be followed by.
    if (eocd == 0 || d.size() - eocd > 22 + 0xFFFF) return false;
    --eocd;
  }
  // Offset 10 holds the total entry count, and offset 16 holds where the central directory starts.
  const uint32_t entries = Le(d, eocd + 10, 2);
  size_t at = Le(d, eocd + 16, 4);
  for (uint32_t e = 0; e < entries; ++e) {
    if (at + 46 > d.size() || Le(d, at, 4) != kDirectoryEntry) return false;
    const uint32_t method = Le(d, at + 10, 2), packedSize = Le(d, at + 20, 4), size = Le(d, at + 24, 4);
    const size_t nameLen = Le(d, at + 28, 2), extraLen = Le(d, at + 30, 2), commentLen = Le(d, at + 32, 2);
    const size_t local = Le(d, at + 42, 4);
    if (at + 46 + nameLen > d.size()) return false;
    const std::string_view name = d.substr(at + 46, nameLen);
    // The entry is stepped over before the part-name test, so skipped parts still advance the
    // walk.
    at += 46 + nameLen + extraLen + commentLen;
    const bool xml = name.ends_with(".xml") || name.ends_with(".rels");
    if (!xml) continue;
    if (local + 30 > d.size() || Le(d, local, 4) != kLocalHeader) return false;
    // The local header has its own name and extra lengths, which may differ from the directory's,
    // so the data start is taken from it.
    const size_t start = local + 30 + Le(d, local + 26, 2) + Le(d, local + 28, 2);
    if (start > d.size() || packedSize > d.size() - start) return false;
    const std::string_view packed = d.substr(start, packedSize);
    std::string text;
    // Method 0 is stored and 8 is deflate; any other method fails.
    if (method == 0)
      text = std::string(packed);
    else if (method != 8 || !Inflate(packed, size, text))
      return false;
    if (text.size() != size || !EndsWithItsRoot(text)) return false;
  }
  reason.clear();
  // An archive with no entries returns false here.
  return entries > 0;
}

}  // namespace ui
