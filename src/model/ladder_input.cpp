#include "model/ladder_input.h"

#include "model/globals.h"

const TPeptide* CurrentPeptideRecord() {
  if (CurrentProtein < 1 || static_cast<size_t>(CurrentProtein) >= Proteins.size()) return nullptr;
  const std::vector<TPeptide>& peptides = Proteins[static_cast<size_t>(CurrentProtein)].Peptides;
  if (CurrentPeptide < 1 || static_cast<size_t>(CurrentPeptide) >= peptides.size()) return nullptr;
  return &peptides[static_cast<size_t>(CurrentPeptide)];
}

LadderPeptide MakeLadderPeptide(const TPeptide& peptide) {
  return LadderPeptide{peptide.sequence, std::span<const float>(peptide.ResMass)};
}

const TresidueSet* LadderResidueSet(int set) {
  if (set < 0 || static_cast<size_t>(set) >= ResidueSets.size()) return nullptr;
  return &ResidueSets[static_cast<size_t>(set)];
}

LadderComposition ComposeLadder(std::string_view sequence) {
  LadderComposition c;
  for (char r : sequence) {
    switch (r) {
      case 'D': case 'E': case 'S': c.DEST = true; break;
      case 'T': c.DEST = true; c.ITV = true; break;
      case 'K': case 'N': case 'Q': case 'R': c.KNQR = true; break;
      case 'C': case 'O': case 'M': c.CMO = true; break;
      case 'I': case 'V': c.ITV = true; break;
      default: break;
    }
  }
  return c;
}
