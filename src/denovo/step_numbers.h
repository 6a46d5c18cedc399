// The numbers of the de novo step grids: FormatFloat("#.##" or "#.###", x) without reading
// the pattern at each call, as a step writes about a million of them.
#pragma once
#include <string>

#include "ui/numbers.h"

// FormatFloat with `decimals` '#' after the point: what FormatFloatOrZero writes, save a
// zero, which stays an empty text.
inline std::string StepDecimals(int decimals, double x) {
  std::string text;
  ui::AppendDecimalsOrZero(text, decimals, x);
  if (text == "0") text.clear();
  return text;
}
