/*
 * Turns colours into stored text and back by searching one sixteen-entry table in both directions,
 * with a dollar sign and hexadecimal digits for any value the table lacks.
 */
#include "ui/color_names.h"

#include <array>
#include <cctype>
#include <charconv>
#include <cstdio>

namespace ui {

namespace {

struct NamedColor {
  Color color;
  std::string_view name;
};

constexpr std::array<NamedColor, 16> kNamedColors{{
    {clBlack, "clBlack"},
    {clMaroon, "clMaroon"},
    {clGreen, "clGreen"},
    {clOlive, "clOlive"},
    {clNavy, "clNavy"},
    {clPurple, "clPurple"},
    {clTeal, "clTeal"},
    {clGray, "clGray"},
    {clSilver, "clSilver"},
    {clRed, "clRed"},
    {clLime, "clLime"},
    {clYellow, "clYellow"},
    {clBlue, "clBlue"},
    {clFuchsia, "clFuchsia"},
    {clAqua, "clAqua"},
    {clWhite, "clWhite"},
}};

bool SameTextNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  return true;
}

}  // namespace

std::string ColorToText(Color color) {
  for (const auto& named : kNamedColors)
    if (named.color == color) return std::string(named.name);
  char buf[16];
  // A value not in the table, e.g. 0x00102030, becomes "$00102030": always eight zero-padded
  // upper-case digits.
  std::snprintf(buf, sizeof buf, "$%08X", static_cast<unsigned>(color));
  return buf;
}

std::optional<Color> TextToColor(std::string_view text) {
  for (const auto& named : kNamedColors)
    if (SameTextNoCase(text, named.name)) return named.color;
  // Names are tried first, so "clred" is found whatever its case; the length check allows "$" plus
  // one to eight digits, which fits 32 bits.
  if (text.size() < 2 || text.size() > 9 || text.front() != '$') return std::nullopt;
  Color value = 0;
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data() + 1, end, value, 16);
  // from_chars stops at the first character that is not a hexadecimal digit, so requiring ptr to
  // reach the end rejects trailing text such as "$12G".
  if (ec != std::errc() || ptr != end) return std::nullopt;
  return value;
}

}  // namespace ui
