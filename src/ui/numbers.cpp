/*
 * Formats doubles by digit patterns and reads numbers from text, always with '.' as the point.
 * FormatFloat picks a pattern section by the value's sign and formats it through FormatSection,
 * which builds the text in one reserved string. FormatFloatPlain builds the same text through
 * snprintf and string edits. Reads trim blanks, skip a leading '+' and hand the rest to
 * from_chars. Strict reads demand that the whole text be consumed, while lenient reads keep the
 * leading number. The Edit reads raise InputError naming the edit, and ReadWhole saturates and
 * clamps per setting.
 */
#include "ui/numbers.h"

#include "ui/controls.h"
#include "ui/dispatch.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>
#include <vector>

namespace ui {

namespace {

// The positive, negative and zero sections of a pattern; sections past the third are
// never used. Grids format every cell through here, so no allocation.
struct Sections {
  std::array<std::string_view, 3> part;
  size_t count = 0;
};

Sections SplitSections(std::string_view pattern) {
  Sections out;
  size_t start = 0;
  // i runs up to size inclusive so the text after the last ';' becomes a section too; an empty
  // pattern yields one empty section, so part[0] always exists.
  for (size_t i = 0; i <= pattern.size() && out.count < out.part.size(); ++i) {
    if (i == pattern.size() || pattern[i] == ';') {
      out.part[out.count++] = pattern.substr(start, i - start);
      start = i + 1;
    }
  }
  return out;
}

bool IsPlaceholder(char c) { return c == '0' || c == '#' || c == '.' || c == ','; }

std::string FormatSectionPlain(std::string_view section, double value, bool writeSign) {
  // The prefix is the text before the first placeholder and the suffix the text after the last:
  // "$#.## kg" gives "$", "#.##", " kg".
  size_t first = 0;
  while (first < section.size() && !IsPlaceholder(section[first])) ++first;
  size_t last = section.size();
  while (last > first && !IsPlaceholder(section[last - 1])) --last;
  std::string_view prefix = section.substr(0, first);
  std::string_view suffix = section.substr(last);
  std::string_view core = section.substr(first, last - first);

  size_t point = core.find('.');
  std::string_view intPat = core.substr(0, point);
  std::string_view fracPat = point == std::string_view::npos ? std::string_view{} : core.substr(point + 1);

  bool group = intPat.find(',') != std::string_view::npos;
  int intMin = 0;
  bool seenZero = false;
  // Integer places count from the first '0' on: "#,#00" asks for 2 digits, "#.##" for none.
  for (char c : intPat) {
    if (c == '0') seenZero = true;
    if (seenZero && (c == '0' || c == '#')) ++intMin;
  }
  int fracMin = 0, fracMax = 0;
  // fracMax counts every decimal place and fracMin ends at the last '0': "#.0##" keeps 1 to 3
  // decimals.
  for (size_t i = 0; i < fracPat.size(); ++i) {
    if (fracPat[i] == '0' || fracPat[i] == '#') ++fracMax;
    if (fracPat[i] == '0') fracMin = fracMax;
  }

  char buf[400];
  // Rounds the magnitude to fracMax places; the sign is written separately after the prefix.
  std::snprintf(buf, sizeof buf, "%.*f", fracMax, std::fabs(value));
  std::string digits(buf);
  size_t dot = digits.find('.');
  std::string intDigits = digits.substr(0, dot);
  std::string fracDigits = dot == std::string::npos ? std::string{} : digits.substr(dot + 1);
  // Computed before trimming, so a negative that rounds to zero gets no sign: -0.0004 with "0.##"
  // gives "0".
  bool allZero = intDigits.find_first_not_of('0') == std::string::npos &&
                 fracDigits.find_first_not_of('0') == std::string::npos;
  // Trailing zeros go down to fracMin: 2.5 under "#.###" is printed "2.500" and ends as "2.5".
  while (static_cast<int>(fracDigits.size()) > fracMin && !fracDigits.empty() && fracDigits.back() == '0')
    fracDigits.pop_back();
  // A lone "0" vanishes when no '0' place asks for it, which gives ".984", and a zero becomes the
  // empty text.
  if (intDigits == "0" && intMin == 0) intDigits.clear();
  while (static_cast<int>(intDigits.size()) < intMin) intDigits.insert(intDigits.begin(), '0');
  // Groups from the right: 1234567 becomes "1,234,567".
  if (group && intDigits.size() > 3) {
    std::string grouped;
    int n = static_cast<int>(intDigits.size());
    for (int i = 0; i < n; ++i) {
      grouped += intDigits[static_cast<size_t>(i)];
      int left = n - 1 - i;
      if (left > 0 && left % 3 == 0) grouped += ',';
    }
    intDigits = grouped;
  }
  std::string number = intDigits;
  if (!fracDigits.empty()) {
    number += '.';
    number += fracDigits;
  }
  std::string out(prefix);
  if (writeSign && value < 0 && !allZero) out += '-';
  out += number;
  out += suffix;
  return out;
}

// What a section's placeholders ask for.
struct SectionLayout {
  std::string_view prefix, suffix;
  bool group = false;
  int intMin = 0, fracMin = 0, fracMax = 0;
};

// Parses a section exactly as FormatSectionPlain does, but keeps views into `section`, which must
// outlive the layout.
SectionLayout LayoutOf(std::string_view section) {
  SectionLayout l;
  size_t first = 0;
  while (first < section.size() && !IsPlaceholder(section[first])) ++first;
  size_t last = section.size();
  while (last > first && !IsPlaceholder(section[last - 1])) --last;
  l.prefix = section.substr(0, first);
  l.suffix = section.substr(last);
  const std::string_view core = section.substr(first, last - first);
  const size_t point = core.find('.');
  const std::string_view intPat = core.substr(0, point);
  const std::string_view fracPat = point == std::string_view::npos ? std::string_view{} : core.substr(point + 1);
  l.group = intPat.find(',') != std::string_view::npos;
  bool seenZero = false;
  for (char c : intPat) {
    if (c == '0') seenZero = true;
    if (seenZero && (c == '0' || c == '#')) ++l.intMin;
  }
  for (size_t i = 0; i < fracPat.size(); ++i) {
    if (fracPat[i] == '0' || fracPat[i] == '#') ++l.fracMax;
    if (fracPat[i] == '0') l.fracMin = l.fracMax;
  }
  return l;
}

// Grids format every number cell here: the digits come from to_chars, which rounds the
// exact binary value as printf does but without its multi-precision path, and the text is
// put together in one string.
std::string FormatSection(std::string_view section, double value, bool writeSign) {
  const SectionLayout l = LayoutOf(section);
  char buf[400];
  const double magnitude = std::fabs(value);
  std::string_view digits;
  // One place short of the buffer, as printf keeps one for the terminating zero.
  if (const auto r = std::to_chars(buf, buf + sizeof buf - 1, magnitude, std::chars_format::fixed, l.fracMax);
      r.ec == std::errc())
    digits = std::string_view(buf, static_cast<size_t>(r.ptr - buf));
  else
    return FormatSectionPlain(section, value, writeSign);  // longer than the buffer: as printf cuts it
  const size_t dot = digits.find('.');
  std::string_view intDigits = digits.substr(0, dot);
  std::string_view fracDigits = dot == std::string_view::npos ? std::string_view{} : digits.substr(dot + 1);
  const bool allZero = intDigits.find_first_not_of('0') == std::string_view::npos &&
                       fracDigits.find_first_not_of('0') == std::string_view::npos;
  while (static_cast<int>(fracDigits.size()) > l.fracMin && !fracDigits.empty() && fracDigits.back() == '0')
    fracDigits.remove_suffix(1);
  if (intDigits == "0" && l.intMin == 0) intDigits = {};
  // Zero padding is written in the loop instead of inserted: 7 under "000" gets pad 2 and becomes
  // "007".
  const size_t pad = static_cast<size_t>(std::max(0, l.intMin - static_cast<int>(intDigits.size())));
  const size_t intLength = pad + intDigits.size();
  // One comma per full group after the first: 7 digits give (7-1)/3 = 2, and 3 digits give none.
  const size_t commas = l.group && intLength > 3 ? (intLength - 1) / 3 : 0;
  std::string out;
  // An upper bound of prefix, sign, digits, commas, point, decimals and suffix, so the text is
  // allocated once.
  out.reserve(l.prefix.size() + 1 + intLength + commas + 1 + fracDigits.size() + l.suffix.size());
  out += l.prefix;
  if (writeSign && value < 0 && !allZero) out += '-';
  // A comma follows a digit when the digits still to come are a positive multiple of three.
  for (size_t i = 0; i < intLength; ++i) {
    out += i < pad ? '0' : intDigits[i - pad];
    const size_t left = intLength - 1 - i;
    if (commas > 0 && left > 0 && left % 3 == 0) out += ',';
  }
  if (!fracDigits.empty()) {
    out += '.';
    out += fracDigits;
  }
  out += l.suffix;
  return out;
}

std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r' || s.back() == '\n'))
    s.remove_suffix(1);
  return s;
}

// The longest prefix of s that reads as a number; false when there is none.
template <class T>
bool LeadingNumber(std::string_view s, T& out, const char*& end) {
  s = Trim(s);
  const char* b = s.data();
  const char* e = s.data() + s.size();
  // from_chars rejects a leading '+', so it is stepped over here; a '-' is left for from_chars.
  if (b != e && *b == '+') ++b;
  std::from_chars_result r;
  if constexpr (std::is_floating_point_v<T>)
    r = std::from_chars(b, e, out, std::chars_format::general);
  else
    r = std::from_chars(b, e, out);
  end = r.ptr;
  // False on no digits and on a value out of range; `end` marks where reading stopped.
  return r.ec == std::errc();
}

std::string EditLabel(const Edit& edit) {
  // Falls back to the control's name when it has no label.
  return edit.Label().empty() ? edit.Name() : edit.Label();
}

}  // namespace

std::string FormatFloat(std::string_view pattern, double x) {
  // NaN and infinity are written before any section is chosen, so the pattern never sees them.
  if (std::isnan(x)) return "NAN";
  if (std::isinf(x)) return x > 0 ? "INF" : "-INF";
  Sections sections = SplitSections(pattern);
  // The negative section gets no minus, because the section carries its own marks: "0;(0)" writes
  // -5 as "(5)".
  if (sections.count >= 2 && x < 0) return FormatSection(sections.part[1], x, false);
  // Only an exact zero takes the zero section; 0.0001 that rounds to zero still uses the first.
  if (sections.count >= 3 && x == 0) return FormatSection(sections.part[2], x, false);
  return FormatSection(sections.part[0], x, true);
}

std::string FormatFloatPlain(std::string_view pattern, double x) {
  if (std::isnan(x)) return "NAN";
  if (std::isinf(x)) return x > 0 ? "INF" : "-INF";
  Sections sections = SplitSections(pattern);
  if (sections.count >= 2 && x < 0) return FormatSectionPlain(sections.part[1], x, false);
  if (sections.count >= 3 && x == 0) return FormatSectionPlain(sections.part[2], x, false);
  return FormatSectionPlain(sections.part[0], x, true);
}

std::string FormatFloatOrZero(std::string_view pattern, double x) {
  std::string text = FormatFloat(pattern, x);
  return text.empty() ? "0" : text;
}

void AppendDecimalsOrZero(std::string& out, int decimals, double x) {
  // Non-finite values and decimals outside 0..15 take the general path; a negative count gives the
  // pattern "#.".
  if (!std::isfinite(x) || decimals < 0 || decimals > 15) {
    out += FormatFloatOrZero("#." + std::string(static_cast<size_t>(std::max(decimals, 0)), '#'), x);
    return;
  }
  // to_chars with a precision rounds the exact binary value as printf does.
  char buf[400];
  // 400 places hold any finite double: the largest has 309 integer digits, plus the point and at
  // most 15 decimals.
  auto r = std::to_chars(buf, buf + sizeof buf, std::fabs(x), std::chars_format::fixed, decimals);
  const char* begin = buf;
  const char* end = r.ptr;
  // Only with decimals is there a point to stop the trim; with none, 100 must keep its zeros.
  if (decimals > 0) {
    while (end[-1] == '0') --end;
    if (end[-1] == '.') --end;
  }
  // A value that rounds to zero writes "0" with no sign, as -0.0001 with 3 decimals does.
  if (end - begin == 1 && *begin == '0') {
    out += '0';
    return;
  }
  if (*begin == '0') ++begin;  // "#." writes no leading zero: ".984"
  // The sign is added after the leading zero is dropped, so -0.5 is written "-.5".
  if (x < 0) out += '-';
  out.append(begin, end);
}

int64_t Round(double x) {
  if (std::isnan(x)) return 0;
  // The bounds sit just inside int64's range of about 9.223e18, so the cast below never overflows.
  if (x >= 9.2e18) return std::numeric_limits<int64_t>::max();
  if (x <= -9.2e18) return std::numeric_limits<int64_t>::min();
  // rint rounds as nearbyint does (ties to even) but compiles inline instead of saving the
  // floating-point environment; the passes over every peak of a run round millions of values.
  return static_cast<int64_t>(std::rint(x));
}

std::string FloatToStr(double x) {
  char buf[64];
  // Fifteen significant digits, with %g dropping trailing zeros and using an exponent for very
  // large or small values.
  std::snprintf(buf, sizeof buf, "%.15g", x);
  return buf;
}

std::string IntToStr(int64_t x) { return std::to_string(x); }

bool TryStrToFloat(std::string_view text, double& out) {
  std::string_view t = Trim(text);
  if (t.empty()) return false;
  const char* end = nullptr;
  double v = 0;
  // The number must reach the end of the trimmed text, so "12abc" and "1e" fail and leave out
  // unchanged.
  if (!LeadingNumber(t, v, end) || end != t.data() + t.size()) return false;
  out = v;
  return true;
}

bool TryStrToInt(std::string_view text, int64_t& out) {
  std::string_view t = Trim(text);
  if (t.empty()) return false;
  const char* end = nullptr;
  int64_t v = 0;
  if (!LeadingNumber(t, v, end) || end != t.data() + t.size()) return false;
  out = v;
  return true;
}

double ValFloat(std::string_view text) {
  const char* end = nullptr;
  double v = 0;
  // Trailing text is ignored; text with no number, or a number out of range, reads as 0.
  return LeadingNumber(text, v, end) ? v : 0.0;
}

int64_t ValInt(std::string_view text) {
  const char* end = nullptr;
  int64_t v = 0;
  return LeadingNumber(text, v, end) ? v : 0;
}

double StrToFloatDef(std::string_view text, double def) {
  double v;
  return TryStrToFloat(text, v) ? v : def;
}

int64_t StrToIntDef(std::string_view text, int64_t def) {
  int64_t v;
  return TryStrToInt(text, v) ? v : def;
}

double ReadFloat(const Edit& edit) {
  double v;
  if (!TryStrToFloat(edit.Text(), v))
    throw InputError("'" + edit.Text() + "' is not a valid number for \"" + EditLabel(edit) + "\"");
  return v;
}

int64_t ReadInt(const Edit& edit) {
  int64_t v;
  if (!TryStrToInt(edit.Text(), v))
    throw InputError("'" + edit.Text() + "' is not a valid whole number for \"" + EditLabel(edit) + "\"");
  return v;
}

namespace {

// The leading whole number of `text`, as the lenient and strict reads see it, saturated at
// the ends of int64 when it has more digits than fit. `whole` tells whether nothing but
// blanks follows it.
bool SaturatedLeadingInt(std::string_view text, int64_t& out, bool& whole) {
  const std::string_view t = Trim(text);
  const char* b = t.data();
  const char* e = t.data() + t.size();
  if (b != e && *b == '+') ++b;
  // from_chars leaves `out` untouched on overflow, so the sign decides which end it saturates to.
  const bool negative = b != e && *b == '-';
  const std::from_chars_result r = std::from_chars(b, e, out);
  // Only text without digits is not a number; `whole` is then left as the caller set it.
  if (r.ec == std::errc::invalid_argument) return false;
  if (r.ec == std::errc::result_out_of_range)
    out = negative ? std::numeric_limits<int64_t>::min() : std::numeric_limits<int64_t>::max();
  // Trailing blanks were trimmed, so "12 " is whole while "12x" is not.
  whole = r.ptr == e;
  return true;
}

}  // namespace

int64_t ReadWhole(const Edit& edit, const WholeNumber& setting) {
  int64_t v = 0;
  bool whole = false;
  const bool number = SaturatedLeadingInt(edit.Text(), v, whole);
  switch (setting.text) {
    case WholeNumber::Text::Strict:
      if (!number || !whole)
        throw InputError("'" + edit.Text() + "' is not a valid whole number for \"" + EditLabel(edit) + "\"");
      // Strict never clamps: with the range 1..10, "12" raises rather than becoming 10.
      if (v < setting.min || v > setting.max)
        throw InputError("'" + edit.Text() + "' is out of range for \"" + EditLabel(edit) + "\": it must lie between " +
                         IntToStr(setting.min) + " and " + IntToStr(setting.max));
      return v;
    case WholeNumber::Text::Leading:
      // "12abc" reads 12 and "abc" reads 0, and the clamp below may still lift 0 to min.
      if (!number) v = 0;
      break;
    case WholeNumber::Text::OrDefault:
      // `def` replaces any text with trailing matter, and is itself clamped below.
      if (!number || !whole) v = setting.def;
      break;
  }
  // std::clamp needs min <= max; a saturated overflow ends at the nearer bound.
  return std::clamp(v, setting.min, setting.max);
}

}  // namespace ui
