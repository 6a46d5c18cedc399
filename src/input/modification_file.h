// modifications.txt: one modification per line, tab-separated: fixed flag, chemistry,
// target residue, terminal code, name, mass (Da), include flag, cross-linker dead-end
// flag and an optional peptide sequence filter. Empty columns are dropped by the tab
// splitter, so they shift the later fields; flags are set only by "Y".
//
// Fills `Modifications` (1-based) anew and appends one row per entry to the grid, below
// the rows it already has (the caller empties the grid on a reload). A line with fewer
// than the eight fields every record carries, a mass that is not a number within ±10⁶,
// a target that is not a residue pattern, or a modification given before (same name,
// target, terminal code and chemistry) is reported and skipped.
#pragma once
#include "input/definition_file.h"
#include "ui/grid.h"

void ReadModificationFile(const DefinitionFile& file, ui::StringGrid& grid);

// Reads modifications.txt of the data folder; a missing file is a message box.
void LoadModifications();
