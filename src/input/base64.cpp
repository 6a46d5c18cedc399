/*
 * Decodes Base64 text through a 256-entry table that maps each alphabet character to its 6-bit
 * value, blanks and line breaks to kSkip and every other byte to kBad. Aligned groups of four
 * plain characters are decoded in one step; anything else goes through a bit accumulator one
 * character at a time, and the final length and padding decide whether the text is accepted.
 */
#include "input/base64.h"

#include <array>
#include <cstdint>

namespace {

// Both markers have the top two bits set, which no 6-bit value has, so the single 0xC0 mask test
// in the fast path catches a blank, a bad byte or '=' in any of the four characters.
constexpr uint8_t kSkip = 0xFE, kBad = 0xFF;

constexpr std::array<uint8_t, 256> MakeTable() {
  std::array<uint8_t, 256> t{};
  for (auto& v : t) v = kBad;
  const char* alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  for (uint8_t i = 0; i < 64; ++i) t[static_cast<uint8_t>(alphabet[i])] = i;
  t[' '] = t['\t'] = t['\r'] = t['\n'] = kSkip;
  return t;
}
constexpr auto kTable = MakeTable();

}  // namespace

bool DecodeBase64(std::string_view text, std::string& out) {
  // Three bytes per four characters plus slack for a trailing partial group; the string is cut to
  // the bytes actually written before returning.
  out.resize(text.size() / 4 * 3 + 3);
  char* o = out.data();
  uint32_t acc = 0;
  int bits = 0;
  size_t i = 0;
  const size_t n = text.size();
  int padding = 0;
  while (i < n) {
    // Four clean characters at a time where the text allows it; wrapped lines and the
    // padding go one character at a time.
    if (bits == 0 && i + 4 <= n) {
      uint8_t a = kTable[static_cast<uint8_t>(text[i])], b = kTable[static_cast<uint8_t>(text[i + 1])],
              c = kTable[static_cast<uint8_t>(text[i + 2])], d = kTable[static_cast<uint8_t>(text[i + 3])];
      if (!((a | b | c | d) & 0xC0) && !padding) {
        uint32_t v = (uint32_t{a} << 18) | (uint32_t{b} << 12) | (uint32_t{c} << 6) | d;
        *o++ = static_cast<char>(v >> 16);
        *o++ = static_cast<char>(v >> 8);
        *o++ = static_cast<char>(v);
        i += 4;
        continue;
      }
    }
    const char ch = text[i++];
    if (ch == '=') {
      ++padding;
      continue;
    }
    uint8_t v = kTable[static_cast<uint8_t>(ch)];
    if (v == kSkip) continue;
    // Any character other than '=' or a blank after padding has begun is refused.
    if (v == kBad || padding) {
      out.clear();
      return false;
    }
    acc = (acc << 6) | v;
    bits += 6;
    // Example: "TQ==" gives T = 19, then Q = 16, so acc = 1232 and bits = 12; the byte 1232 >> 4 =
    // 77 is written and the 4 low bits left over are dropped.
    if (bits >= 8) {
      bits -= 8;
      *o++ = static_cast<char>(acc >> bits);
      acc &= (1u << bits) - 1;
    }
  }
  out.resize(static_cast<size_t>(o - out.data()));
  // A group of one character leaves 6 bits: no Base64 text ends like that.
  if (bits >= 6 || padding > 2) {
    out.clear();
    return false;
  }
  return true;
}
