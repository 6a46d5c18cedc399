// Sequence utilities shared by digestion, decoys, fragment ladders and the protein
// windows. Sequences are one-letter residue codes, positions count from 1.
#pragma once
#include <optional>
#include <string>
#include <string_view>

// start + the number of 'R', 'K' and 'H' in the sequence.
int CountBasicResidues(std::string_view sequence, int start);

// The decoy scramble: a fixed permutation that deals the letters out from the middle,
// the right half's first letter first (1..8 becomes 5 4 6 3 7 2 8 1). For an odd length
// the last letter stays in place. Deterministic: the same text always gives the same
// scramble.
std::string ScrambleSequence(std::string_view text);

// Isoelectric point of a sequence: the first pH on a 0.01 grid from 0 at which the net
// charge (side chains of D, E, C, Y, H, K, R and both termini) is 0 or below. Stops at 14
// with the log line "Error: pH is higher than 14" and returns that pH.
float IsoelectricPoint(std::string_view sequence);
// The same without the log line, for any thread: empty where the one above would stop at 14.
std::optional<float> IsoelectricPointQuiet(std::string_view sequence);
// The same as a plain step loop, kept as the test oracle of the one above.
float IsoelectricPointPlain(std::string_view sequence);
// Sets pI of Proteins[protein] from its Sequence; an index outside 1..last does nothing.
void CalculatePI(int protein);

// Alignment distance: mismatch 1, gap 2 inside the alignment but 1 along the first row
// and column (an extra leading letter costs 1, an extra trailing letter 2). Letters
// compare case-sensitively. Either text empty gives the sum of the lengths.
// Time proportional to m * n, memory to the shorter length.
int NeedlemanWunschDistance(std::string_view a, std::string_view b);
