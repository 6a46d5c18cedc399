#include "ui/xml_text.h"

#include <cstdint>

namespace ui {

namespace {

// Length of the well-formed UTF-8 sequence at text[i] and its code point; 0 when the
// bytes there are not one (stray continuation byte, overlong form, surrogate, cut off).
size_t DecodeUtf8(std::string_view text, size_t i, uint32_t& cp) {
  const auto byte = [&](size_t k) { return static_cast<unsigned char>(text[k]); };
  const unsigned char b0 = byte(i);
  size_t len = 0;
  uint32_t min = 0;
  if (b0 < 0x80) {
    cp = b0;
    return 1;
  } else if ((b0 & 0xE0) == 0xC0) {
    len = 2, cp = b0 & 0x1F, min = 0x80;
  } else if ((b0 & 0xF0) == 0xE0) {
    len = 3, cp = b0 & 0x0F, min = 0x800;
  } else if ((b0 & 0xF8) == 0xF0) {
    len = 4, cp = b0 & 0x07, min = 0x10000;
  } else {
    return 0;
  }
  if (i + len > text.size()) return 0;
  for (size_t k = 1; k < len; ++k) {
    if ((byte(i + k) & 0xC0) != 0x80) return 0;
    cp = (cp << 6) | (byte(i + k) & 0x3F);
  }
  if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
  return len;
}

bool XmlAllows(uint32_t cp) {
  if (cp < 0x20) return cp == 0x9 || cp == 0xA || cp == 0xD;
  return cp != 0xFFFE && cp != 0xFFFF;
}

// Calls allowed(code point, its bytes) for each character XML 1.0 can carry and
// refused() for each one it cannot and for each byte that is not well-formed UTF-8.
template <class Allowed, class Refused>
void ForEachXmlCharacter(std::string_view text, Allowed&& allowed, Refused&& refused) {
  size_t i = 0;
  while (i < text.size()) {
    uint32_t cp = 0;
    const size_t len = DecodeUtf8(text, i, cp);
    if (len > 0 && XmlAllows(cp))
      allowed(cp, text.substr(i, len));
    else
      refused();
    i += len > 0 ? len : 1;
  }
}

}  // namespace

std::string XmlEscape(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  ForEachXmlCharacter(
      text,
      [&](uint32_t cp, std::string_view bytes) {
        switch (cp) {
          case '&': out += "&amp;"; break;
          case '<': out += "&lt;"; break;
          case '>': out += "&gt;"; break;
          case '"': out += "&quot;"; break;
          case '\'': out += "&apos;"; break;
          case '\t': out += "&#9;"; break;
          case '\n': out += "&#10;"; break;
          case '\r': out += "&#13;"; break;
          default: out.append(bytes);
        }
      },
      [] {});
  return out;
}

std::string XmlCharacters(std::string_view text, std::string_view replacement) {
  std::string out;
  out.reserve(text.size());
  ForEachXmlCharacter(
      text, [&](uint32_t, std::string_view bytes) { out.append(bytes); }, [&] { out.append(replacement); });
  return out;
}

}  // namespace ui
