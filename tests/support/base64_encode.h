// Base64 encoding, for building mzXML peak data in tests and benchmarks.
#pragma once
#include <cstdint>
#include <string>

// Encodes bytes as Base64 with '=' padding, and an empty input gives an empty string.
inline std::string Base64(const std::string& bytes) {
  static const char* a = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  size_t i = 0;
  // Each full group of three bytes forms a 24-bit value, read as four 6-bit indices into the
  // alphabet.
  for (; i + 3 <= bytes.size(); i += 3) {
    // The uint8_t casts keep bytes of 128 and above from sign-extending into the higher bits.
    uint32_t v = uint32_t(uint8_t(bytes[i])) << 16 | uint32_t(uint8_t(bytes[i + 1])) << 8 | uint8_t(bytes[i + 2]);
    out += {a[v >> 18], a[(v >> 12) & 63], a[(v >> 6) & 63], a[v & 63]};
  }
  // One leftover byte gives two characters and "==", so "M" becomes "TQ==". Two leftover bytes
  // give three characters and "=".
  if (bytes.size() - i == 1) {
    uint32_t v = uint32_t(uint8_t(bytes[i])) << 16;
    out += {a[v >> 18], a[(v >> 12) & 63], '=', '='};
  } else if (bytes.size() - i == 2) {
    uint32_t v = uint32_t(uint8_t(bytes[i])) << 16 | uint32_t(uint8_t(bytes[i + 1])) << 8;
    out += {a[v >> 18], a[(v >> 12) & 63], a[(v >> 6) & 63], '='};
  }
  return out;
}
