// The ranges of the main window's whole-number settings, one per kind, so that every
// reader of an edit brings it into the same range; each reader keeps its own way of
// reading the text (strict, leading digits, or a default).
#pragma once
#include "ui/numbers.h"

namespace setting_range {

// Scores, counts and cut-offs: far beyond any run, and no sum of two leaves int.
inline constexpr ui::WholeNumber kCount{-1000000, 1000000};
// Charges: the ladders loop over every charge up to the limit.
inline constexpr ui::WholeNumber kCharge{0, 100};
// Charges added to the highest precursor charge, held as the settings page holds them.
inline constexpr ui::WholeNumber kChargeOverhead{-1000, 1000};
// Peptide lengths in residues.
inline constexpr ui::WholeNumber kLength{0, 100000};
// Intensities compared with whole numbers.
inline constexpr ui::WholeNumber kIntensity{-2000000000, 2000000000};
// Retention windows in whole seconds.
inline constexpr ui::WholeNumber kSeconds{-1000000, 1000000};

// The range read another way.
constexpr ui::WholeNumber As(ui::WholeNumber range, ui::WholeNumber::Text text, int64_t def = 0) {
  range.text = text;
  range.def = def;
  return range;
}

}  // namespace setting_range
