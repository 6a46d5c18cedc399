/*
 * Decides whether two peptides of one protein lie end to end, a setting that can keep them from
 * being linked, by reading peptide start positions and lengths from the global Proteins table.
 */
#include "crosslink/neighbour_peptides.h"

#include "model/globals.h"

bool IsNeighbourPeptide(const CrosslinkSettings& settings, int proteinA, int peptideA, int proteinB, int peptideB) {
  if (!settings.noNeighbours || proteinA < 1 || peptideA < 1 || proteinB < 1 || peptideB < 1) return false;
  if (proteinA != proteinB || static_cast<size_t>(proteinA) >= Proteins.size()) return false;
  const auto& peptides = Proteins[static_cast<size_t>(proteinA)].Peptides;
  if (static_cast<size_t>(peptideA) >= peptides.size() || static_cast<size_t>(peptideB) >= peptides.size()) return false;
  const TPeptide& a = peptides[static_cast<size_t>(peptideA)];
  const TPeptide& b = peptides[static_cast<size_t>(peptideB)];
  const int lengthA = static_cast<int>(a.sequence.size()), lengthB = static_cast<int>(b.sequence.size());
  // A at 10 with length 5 ends at 14, so B must begin at 15; the test is also made with A and B
  // swapped.
  return b.FirstRes == a.FirstRes + lengthA || a.FirstRes == b.FirstRes + lengthB;
}
