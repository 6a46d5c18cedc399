// Isobaric peptides of the protein search space: every pair of peptides (more than four
// residues, mass above 100 Da) whose masses differ by at most 0.01 Da, listed from both
// sides. Reads Proteins (1-based) and their Peptides (1-based); a peptide with an empty
// sequence is never a candidate.
#pragma once
#include <cstdint>
#include <functional>
#include <vector>

// One partner found for one reference peptide: the partner's protein and peptide index.
struct IsobaricPartner {
  int32_t protein = 0;
  int32_t peptide = 0;
};

// Calls `partner(referenceProtein, referencePeptide, partner)` once per pair, the
// references in protein and peptide order and each reference's partners in protein and
// peptide order, and `proteinDone(protein)` after each reference protein. The candidates
// are found through a mass-sorted index.
void FindIsobaricPairs(const std::function<void(int, int, const IsobaricPartner&)>& partner,
                       const std::function<void(int)>& proteinDone);

// The same pairs by the plain double loop over all candidates; the index's oracle.
void FindIsobaricPairsPlain(const std::function<void(int, int, const IsobaricPartner&)>& partner,
                            const std::function<void(int)>& proteinDone);
