// The annotated protein format .mseq: FASTA whose entries may carry tagged, tab-separated
// annotation lines after the sequence:
//   \MOD   residue  name  mass  Y|N      (a defined modification; Y: variable)
//   \DOM   name  first  last             (a domain, residues inclusive)
//   \GLY   residue  link                 (a glycosylation site, link N, O or A)
//   \XLINK resA  resB                    (a disulfide bond)
// Plain FASTA is .mseq without annotation lines, so one reader serves both.
#pragma once
#include <string>
#include <vector>

#include "model/protein.h"

// Turns lines (trimmed, upper case, as FastaLines holds them) from `firstLine` on into
// proteins appended to Proteins (1-based); ProteinCount ends at the last protein.
// A line holding "#" is a comment unless it is a header or an annotation line that
// does not begin with "#". Sequence letters other than A..Z are dropped. Text before
// the first header belongs to no protein and is skipped, as is an annotation line
// whose numbers do not read; both are logged.
// Returns the number of proteins added.
int ImportProteinLines(const std::vector<std::string>& lines, size_t firstLine = 0);

// One protein in .mseq layout, lines ended by CR LF. Entries with residue 0 are not
// written (an unused grid row); a mass of 0 is written "0" so that it reads back.
std::string AnnotatedProteinText(const TProtein& protein);

// Writes the given proteins (indices into Proteins) as .mseq through a temporary file;
// false when the file could not be written (nothing is left behind then).
bool WriteAnnotatedProteins(const std::string& path, const std::vector<int>& proteins);
