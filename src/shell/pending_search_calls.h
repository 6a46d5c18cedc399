// Calls of the search run into parts of the program that are not built yet: each does
// nothing until its part defines it and this definition is removed.
#pragma once

// Scan labels and precursor tools.
void AnnotateImmonium();
void CorrectPrecursors();

// Steps that a ticked option asks for but that do not exist yet; the run says so once.
inline constexpr bool kPrecursorCorrectionBuilt = false;
