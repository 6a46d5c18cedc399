// Reads back what the spreadsheet export wrote: one member of a zip archive, and the
// cells of a workbook's first sheet.
#pragma once
#include <zlib.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

// Reads one member of a zip archive (stored or deflated), through its central directory.
inline bool ZipMember(const std::string& zip, const std::string& name, std::string& out) {
  auto u16 = [&](size_t at) { return static_cast<uint32_t>(static_cast<unsigned char>(zip[at]) | static_cast<unsigned char>(zip[at + 1]) << 8); };
  auto u32 = [&](size_t at) { return u16(at) | u16(at + 2) << 16; };
  size_t eocd = zip.rfind(std::string("PK\x05\x06", 4));
  if (eocd == std::string::npos || eocd + 22 > zip.size()) return false;
  size_t entries = u16(eocd + 10), at = u32(eocd + 16);
  for (size_t k = 0; k < entries && at + 46 <= zip.size(); ++k) {
    uint32_t method = u16(at + 10), packed = u32(at + 20), size = u32(at + 24);
    size_t nameLen = u16(at + 28), extraLen = u16(at + 30), commentLen = u16(at + 32), local = u32(at + 42);
    std::string member = zip.substr(at + 46, nameLen);
    at += 46 + nameLen + extraLen + commentLen;
    if (member != name) continue;
    if (local + 30 > zip.size()) return false;
    size_t data = local + 30 + u16(local + 26) + u16(local + 28);
    if (data + packed > zip.size()) return false;
    if (method == 0) {
      out = zip.substr(data, size);
      return true;
    }
    out.assign(size, '\0');
    z_stream zs{};
    if (inflateInit2(&zs, -MAX_WBITS) != Z_OK) return false;
    zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(zip.data() + data));
    zs.avail_in = packed;
    zs.next_out = reinterpret_cast<Bytef*>(out.data());
    zs.avail_out = size;
    int rc = inflate(&zs, Z_FINISH);
    inflateEnd(&zs);
    return rc == Z_STREAM_END;
  }
  return false;
}

inline std::string XmlUnescaped(const std::string& text) {
  static const std::pair<const char*, char> kEntities[] = {
      {"&amp;", '&'}, {"&lt;", '<'}, {"&gt;", '>'}, {"&quot;", '"'}, {"&apos;", '\''}};
  std::string out;
  for (size_t i = 0; i < text.size();) {
    bool replaced = false;
    for (const auto& [entity, c] : kEntities)
      if (text.compare(i, std::char_traits<char>::length(entity), entity) == 0) {
        out += c;
        i += std::char_traits<char>::length(entity);
        replaced = true;
        break;
      }
    if (!replaced) out += text[i++];
  }
  return out;
}

// The text between the next <tag ...> and </tag> from `at` on; npos-safe.
inline bool NextElement(const std::string& xml, const std::string& tag, size_t& at, std::string& attributes,
                        std::string& body) {
  size_t open = xml.find("<" + tag, at);
  // "<c" must not match "<cols": the name ends at a blank, '>' or '/'.
  while (open != std::string::npos && open + 1 + tag.size() < xml.size() &&
         std::string(" >/").find(xml[open + 1 + tag.size()]) == std::string::npos)
    open = xml.find("<" + tag, open + 1);
  if (open == std::string::npos) return false;
  const size_t close = xml.find('>', open);
  if (close == std::string::npos) return false;
  attributes = xml.substr(open + 1 + tag.size(), close - open - 1 - tag.size());
  if (xml[close - 1] == '/') {
    body.clear();
    at = close + 1;
    return true;
  }
  const size_t end = xml.find("</" + tag + ">", close);
  if (end == std::string::npos) return false;
  body = xml.substr(close + 1, end - close - 1);
  at = end;
  return true;
}

// The cells of the first sheet by reference ("A1", "C12"), numbers as the sheet stores them
// and shared strings resolved; empty when the file is not a workbook.
inline std::map<std::string, std::string> XlsxCells(const std::string& bytes) {
  std::map<std::string, std::string> cells;
  std::string sheet, sharedXml;
  if (!ZipMember(bytes, "xl/worksheets/sheet1.xml", sheet)) return cells;
  std::vector<std::string> shared;
  if (ZipMember(bytes, "xl/sharedStrings.xml", sharedXml)) {
    std::string attributes, item, text;
    for (size_t at = 0; NextElement(sharedXml, "si", at, attributes, item);) {
      size_t t = 0;
      shared.push_back(NextElement(item, "t", t, attributes, text) ? XmlUnescaped(text) : std::string());
    }
  }
  std::string attributes, body, value;
  for (size_t at = 0; NextElement(sheet, "c", at, attributes, body);) {
    const size_t ref = attributes.find("r=\"");
    if (ref == std::string::npos) continue;
    const std::string name = attributes.substr(ref + 3, attributes.find('"', ref + 3) - ref - 3);
    size_t v = 0;
    std::string valueAttributes;
    if (!NextElement(body, "v", v, valueAttributes, value)) continue;
    if (attributes.find("t=\"s\"") != std::string::npos) {
      const size_t index = std::stoul(value);
      cells[name] = index < shared.size() ? shared[index] : std::string();
    } else {
      cells[name] = value;
    }
  }
  return cells;
}

// The sheet reference of a cell: column 0 row 0 is "A1".
inline std::string CellReference(int col, int row) {
  std::string letters;
  for (int c = col + 1; c > 0; c = (c - 1) / 26) letters.insert(letters.begin(), static_cast<char>('A' + (c - 1) % 26));
  return letters + std::to_string(row + 1);
}
