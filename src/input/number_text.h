// Number reads of peak-list text, shared by the MGF and mzXML readers. '.' is the decimal
// mark; a comma reads as a point, so files written with a decimal comma load too.
// Strict reads take the whole text (blanks and tabs around it allowed) and refuse
// anything else, infinities and NaN included, so a bad value never becomes a number.
#pragma once
#include <charconv>
#include <cmath>
#include <cstring>
#include <string>
#include <string_view>

namespace peaktext {

inline bool IsBlank(char c) { return c == ' ' || c == '\t'; }

inline std::string_view Trim(std::string_view s) {
  while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
  return s;
}

template <class T>
bool ParseReal(std::string_view s, T& out) {
  s = Trim(s);
  if (!s.empty() && s.front() == '+') s.remove_prefix(1);
  if (s.empty()) return false;
  T v{};
  auto r = std::from_chars(s.data(), s.data() + s.size(), v, std::chars_format::general);
  if (r.ptr != s.data() + s.size()) {
    // A comma stops the read short: read the text once more with points for commas.
    char buf[64];
    if (s.size() > sizeof buf || !std::memchr(s.data(), ',', s.size())) return false;
    for (size_t i = 0; i < s.size(); ++i) buf[i] = s[i] == ',' ? '.' : s[i];
    r = std::from_chars(buf, buf + s.size(), v, std::chars_format::general);
    if (r.ptr != buf + s.size()) return false;
  }
  if (r.ec != std::errc() || !std::isfinite(v)) return false;
  out = v;
  return true;
}

inline bool ParseFloat(std::string_view s, float& out) { return ParseReal(s, out); }
inline bool ParseDouble(std::string_view s, double& out) { return ParseReal(s, out); }

// Strict whole number.
inline bool ParseInt(std::string_view s, int& out) {
  s = Trim(s);
  if (!s.empty() && s.front() == '+') s.remove_prefix(1);
  if (s.empty()) return false;
  int v = 0;
  auto r = std::from_chars(s.data(), s.data() + s.size(), v);
  if (r.ec != std::errc() || r.ptr != s.data() + s.size()) return false;
  out = v;
  return true;
}

// Lenient: blanks skipped, an optional sign, the digits up to the first other character;
// 0 when there are none (so "2+" and "2" both give 2).
inline int LeadingInt(std::string_view s) {
  s = Trim(s);
  if (!s.empty() && s.front() == '+') s.remove_prefix(1);
  int v = 0;
  auto r = std::from_chars(s.data(), s.data() + s.size(), v);
  return r.ec == std::errc() ? v : 0;
}

// A charge as peak lists write it: blanks and a leading "+" skipped, the digits, then
// anything but a minus ("2", "2+", "+2" and "2+ and 3+" give 2; no digits give 0). False
// for a negative charge ("2-", "-2") and for digits beyond the 32-bit range, which a
// lenient read would turn into some other number.
inline bool LeadingCharge(std::string_view s, int& out) {
  s = Trim(s);
  if (!s.empty() && s.front() == '+') s.remove_prefix(1);
  int v = 0;
  auto r = std::from_chars(s.data(), s.data() + s.size(), v);
  if (r.ec == std::errc::result_out_of_range || v < 0) return false;
  if (r.ec != std::errc()) v = 0;
  std::string_view rest = Trim(s.substr(static_cast<size_t>(r.ptr - s.data())));
  if (!rest.empty() && rest.front() == '-') return false;
  out = v;
  return true;
}

// A double in single precision; beyond its range the value becomes an infinity (a plain
// conversion would be undefined there).
inline float ToSingle(double v) {
  if (std::fabs(v) > 3.4028234663852886e38) return v > 0 ? HUGE_VALF : -HUGE_VALF;
  return static_cast<float>(v);
}

// The shortest plain text that reads back to the same float ("100.1", not
// "100.099998474121"), as files and log lines show it.
inline std::string FloatText(float x) {
  char buf[64];
  auto r = std::to_chars(buf, buf + sizeof buf, x, std::chars_format::fixed);
  return std::string(buf, r.ptr);
}

}  // namespace peaktext
