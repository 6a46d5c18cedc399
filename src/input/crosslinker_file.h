// crosslinkers.txt: tagged records, each opened by a line that is exactly "<XL>". A tag
// ("<NAME>", "<MASS>", "<MASSA>", "<MASSB>", "<RESA>", "<RESB>", "<AMINE>",
// "<CLEAVABLE>", "<RI>") may stand anywhere in a line; its value is the text after it
// on that line, 25 characters at most. Fills `Crosslinkers` (1-based; masses in Da,
// reporter ions as m/z, each record's `ReporterIons` 1-based with element 0 = 0).
//
// Tags before the first "<XL>" belong to no record and are reported. A record with a
// mass or reporter ion that is not a number within ±10⁶, or with the name of an earlier
// record, is reported and left out, so no wrong mass reaches the search; residues other than letters or "*", and a record without
// "<MASS>", are reported and kept.
#pragma once
#include "input/definition_file.h"
#include "ui/grid.h"

void ReadCrosslinkerFile(const DefinitionFile& file);
// Lists `Crosslinkers` in the grid: header row, an empty row 1, entry i in row i + 1.
void ShowCrosslinkersIn(ui::StringGrid& grid);

// Reads crosslinkers.txt of the current working folder; a missing file is a message box
// and leaves the table as it was.
void LoadCrosslinkers();
void ShowCrosslinkers();
