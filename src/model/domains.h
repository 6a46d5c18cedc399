// Protein domains of peptides.
#pragma once

// Every peptide (from entry 1) whose first residue lies in a domain of its protein
// (first..last, both inclusive) gets that domain's name; of overlapping domains the last
// in the list wins. Only the first residue counts.
void AssignDomains();
