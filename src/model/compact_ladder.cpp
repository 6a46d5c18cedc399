/*
 * Derives a fragment's sequence from its residue step, and empties a ladder so it can be reused.
 */
#include "model/compact_ladder.h"

std::string_view CompactLadder::Sequence(size_t i) const {
  const Step& s = StepOf(i);
  // Residues are 1-based, so text 40, first 3, last 5 gives offset 42 and length 3.
  return std::string_view(residues).substr(s.text + static_cast<size_t>(s.first) - 1,
                                           static_cast<size_t>(s.last - s.first + 1));
}

void ClearCompactLadder(CompactLadder& ladder) {
  ladder.mz.clear();
  ladder.ions.clear();
  ladder.steps.clear();
  ladder.residues.clear();
}
