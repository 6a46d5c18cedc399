/*
 * Builds a formula text by adding up the atom counts of each letter's residue from the first
 * residue set, then removing one water for each peptide bond.
 */
#include "model/elemental_formula.h"

#include <cstdint>

#include "model/residues.h"

std::string ElementalFormula(std::string_view sequence) {
  int64_t c = 0, h = 0, o = 0, n = 0, s = 0;
  if (!ResidueSets.empty()) {
    const auto& table = ResidueSets[0].Residue;
    for (char letter : sequence) {
      // Only entries 1..20 with a one-letter SLN can match, and the first match wins.
      for (size_t i = 1; i <= 20 && i < table.size(); ++i) {
        const TResidue& r = table[i];
        if (r.SLN.size() == 1 && r.SLN[0] == letter) {
          c += r.C, h += r.H, o += r.O, n += r.N, s += r.S;
          break;
        }
      }
    }
  }
  // Example: "GA" has one bond, so one O and two H are subtracted from the summed residue counts.
  const int64_t bonds = static_cast<int64_t>(sequence.size()) - 1;
  o -= bonds;
  h -= 2 * bonds;
  std::string text;
  auto part = [&](const char* element, int64_t count) {
    if (count > 0) text += std::string(" ") + element + "(" + std::to_string(count) + ")";
  };
  part("C", c);
  part("H", h);
  part("O", o);
  part("N", n);
  part("S", s);
  return text;
}
