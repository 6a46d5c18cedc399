// The elemental formula of a peptide sequence as report text.
#pragma once
#include <string>
#include <string_view>

// " C(c) H(h) O(o) N(n) S(s)": atom counts of the free residues of set A minus one water
// per peptide bond (n - 1 for n characters, unknown letters included; they add no atoms).
// An element with count 0 or below is left out.
std::string ElementalFormula(std::string_view sequence);
