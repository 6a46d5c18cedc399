/*
 * Collects the ladder builders' inputs from the global protein list and residue sets, returning
 * null when an index points nowhere. It also reduces a sequence to the composition flags that gate
 * the loss series, by OR-ing one table entry per residue.
 */
#include "model/ladder_input.h"

#include <array>
#include <cstdint>

#include "model/globals.h"

const TPeptide* CurrentPeptideRecord() {
  // Index 0 is rejected, as is any index past the end: CurrentProtein 0 with three proteins gives
  // null.
  if (CurrentProtein < 1 || static_cast<size_t>(CurrentProtein) >= Proteins.size()) return nullptr;
  const std::vector<TPeptide>& peptides = Proteins[static_cast<size_t>(CurrentProtein)].Peptides;
  if (CurrentPeptide < 1 || static_cast<size_t>(CurrentPeptide) >= peptides.size()) return nullptr;
  return &peptides[static_cast<size_t>(CurrentPeptide)];
}

LadderPeptide MakeLadderPeptide(const TPeptide& peptide) {
  // The result is a view of the record's sequence and a pointer to its masses, so the record must
  // outlive the ladder built from it.
  return LadderPeptide{peptide.sequence, &peptide.ResMass};
}

const TresidueSet* LadderResidueSet(int set) {
  if (set < 0 || static_cast<size_t>(set) >= ResidueSets.size()) return nullptr;
  return &ResidueSets[static_cast<size_t>(set)];
}

namespace {

enum CompositionBit : uint8_t { kDEST = 1, kKNQR = 2, kCMO = 4, kITV = 8 };

// Residue letter to the flags it raises: a table, since random letters defeat a switch's
// branch prediction and every ladder looks at every residue.
constexpr std::array<uint8_t, 256> MakeCompositionTable() {
  std::array<uint8_t, 256> t{};
  for (unsigned char r : {'D', 'E', 'S'}) t[r] = kDEST;
  // T raises both the water-loss flag and the satellite flag.
  t['T'] = kDEST | kITV;
  for (unsigned char r : {'K', 'N', 'Q', 'R'}) t[r] = kKNQR;
  for (unsigned char r : {'C', 'O', 'M'}) t[r] = kCMO;
  for (unsigned char r : {'I', 'V'}) t[r] = kITV;
  return t;
}
constexpr std::array<uint8_t, 256> kCompositionBits = MakeCompositionTable();

}  // namespace

LadderComposition ComposeLadder(std::string_view sequence) {
  unsigned bits = 0;
  // The char is cast to unsigned char so letters above 127 index the table instead of going
  // negative; letters not in the table, lowercase included, add nothing.
  for (char r : sequence) bits |= kCompositionBits[static_cast<unsigned char>(r)];
  LadderComposition c;
  c.DEST = (bits & kDEST) != 0;
  c.KNQR = (bits & kKNQR) != 0;
  c.CMO = (bits & kCMO) != 0;
  c.ITV = (bits & kITV) != 0;
  return c;
}
