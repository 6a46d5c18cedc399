// Decoy proteins, so that false identifications can be counted: a reversed or scrambled
// copy of every protein that passed level 1, appended to Proteins (1-based) with isdecoy
// set and the name prefix "decoy_" or "Scrambled_". K and R swap places in every decoy.
// Decoys stay out of FastaLines: they are not part of the loaded protein text. A decoy
// carries its target's predefined modification sites, moved to the residues they became.
#pragma once
#include <string>
#include <string_view>

// From 1000 proteins on, the user is asked first; Cancel adds nothing.
void AddReversedDecoys();
void AddScrambledDecoys();

// A name the decoys are given: how a decoy is known where only its protein's name was
// kept, as in the spectral database. The prefixes are case-sensitive.
bool IsDecoyName(std::string_view proteinName);

// K becomes R and R becomes K, either case, upper case out; "!" becomes R.
std::string SwapLysineArginine(std::string_view sequence);
