// The predefined disulfide bonds of annotated proteins (their DefXlink residue pairs) as
// cross-link candidates of the pseudo cross-linker "Disulfide bond", which the cross-link
// evaluation scores like any other candidate.
//
// Lists: Proteins, Crosslinkers, Crosslinks and a protein's DefXlink are 1-based; residue
// numbers count from 1 in the protein sequence. Masses in Da, single precision.
#pragma once

inline constexpr float DisulfideBondMass = -2.0156f;

// Appends to Crosslinks (entry 0 stays blank) one candidate for every pair of peptides of
// a protein that cover the two residues of one of its pairs; a peptide covering both
// pairs with itself. The "Disulfide bond" entry of Crosslinkers is added when some protein
// has a pair, once: later calls reuse it. Logs one status line per pair.
void AddPredefinedDisulfideBonds();
