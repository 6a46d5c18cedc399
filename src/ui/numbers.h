// Number formatting and reading with '.' as decimal separator whatever the locale.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace ui {

class Edit;

// Formats x by a digit pattern: '0' a digit always written, '#' a digit written only where
// the value has one, '.' the decimal point, ',' anywhere in the integer part groups
// thousands. "#.###" writes 0.984 as ".984" and 2.5 as "2.5", and a value that rounds to
// zero as an empty text (the program's readers take an empty number as 0); "0.##" writes
// at least the digit 0. A pattern with ';' has sections positive;negative;zero.
std::string FormatFloat(std::string_view pattern, double x);
// The same through printf and plain string steps: the form FormatFloat must agree with.
std::string FormatFloatPlain(std::string_view pattern, double x);
// As FormatFloat, but a zero is written "0": for files whose every number field must hold
// a number (files the program reads back, instrument lists).
std::string FormatFloatOrZero(std::string_view pattern, double x);

// FormatFloatOrZero("#.###...", x) with `decimals` '#' after the point, appended to `out`
// without allocating: for writers of millions of numbers (peak lists).
void AppendDecimalsOrZero(std::string& out, int decimals, double x);

// Rounds to the nearest integer, ties to the even neighbour (2.5 -> 2, 3.5 -> 4).
int64_t Round(double x);

// Shortest text that reads back to the same float ("10", "0.1", "57.021464").
std::string FloatToStr(double x);
std::string IntToStr(int64_t x);

// Strict reads: the whole text (blanks around it allowed) must be a number.
bool TryStrToFloat(std::string_view text, double& out);
bool TryStrToInt(std::string_view text, int64_t& out);
// Lenient read: the leading number of the text, 0 when there is none ("12abc" -> 12).
double ValFloat(std::string_view text);
int64_t ValInt(std::string_view text);
// As the lenient read, but the default where the text is not a whole number.
double StrToFloatDef(std::string_view text, double def);
int64_t StrToIntDef(std::string_view text, int64_t def);

// Strict reads of an edit: a bad text raises InputError naming the edit's caption.
double ReadFloat(const Edit& edit);
int64_t ReadInt(const Edit& edit);

// A whole-number setting: the values it may take and how its text is read. A setting is
// read once for a use, and every step of that use works with the one value.
struct WholeNumber {
  enum class Text {
    Strict,     // the whole text a number within the range, else InputError naming the caption
    Leading,    // the leading digits, 0 when none; brought into the range
    OrDefault,  // `def` when the text is not a whole number; brought into the range
  };
  int64_t min = 0;
  int64_t max = 0;
  Text text = Text::Strict;
  int64_t def = 0;
};
// Digits beyond 64 bits count as the far end of the range, never as a wrapped number.
int64_t ReadWhole(const Edit& edit, const WholeNumber& setting);

}  // namespace ui
