// The result views of the review windows as one set, for the reset before a new search:
// every grid, table, chart, strip and text that shows the results of a run.
#pragma once

// Empties them all: the result list's grids, cross-link candidate and hit tables, glyco
// tables and charts; the protein window's protein, peptide, scan and pre-filter tables
// and its XIC chart; the sequence view; the spectrum with its title and sequence lines,
// the peptide strips, the mass-error chart, the fragment matrix and the MS1 views. Reads
// Crosslinks, which the caller empties first, for the empty candidate table.
void ClearResultViews();
