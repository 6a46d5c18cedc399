// The residues around each peptide in its protein, for the result reports.
#pragma once

// For every named protein: PreThree := the three residues before the peptide (empty when
// it starts at residue 1, 2 or 3); PostThree := up to three residues after it (fewer near
// the protein's end, empty after it). Blank entries of the peptide lists are skipped.
// With more than one thread the proteins are shared out among them; each protein's
// peptides are written by one thread, so the result is the same for any count.
void AssignFlankingResidues(int threads = 1);
