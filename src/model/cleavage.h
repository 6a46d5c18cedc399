// Cleavage rules of the selected proteases and the pieces a rule-based digest cuts.
//
// Positions: a sequence of L residues has L + 1 cut flags, 0..L; flag d means a cut
// between residue d and d + 1 (1-based residues). Pieces are 1-based, both ends inclusive.
#pragma once
#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

#include "model/definitions.h"

struct CleavageRules {
  // Indexed by the residue's byte; letters are case-sensitive.
  std::array<bool, 256> cutAfter{};    // P_1: cut right of the residue
  std::array<bool, 256> cutBefore{};   // P1: cut left of the residue
  std::array<bool, 256> cancelRight{}; // PX1: no cut when the residue stands right of it
  std::array<bool, 256> cancelLeft{};  // PX_1: no cut when the residue stands left of it
};

// The rules of all given proteases together: a residue belongs to a set when any entry of
// any protease names it.
CleavageRules MergeCleavageRules(const std::vector<const Tprotease*>& proteases);

struct CutMask {
  std::vector<uint8_t> flag;  // 0..L
  int sites = 0;              // cut-after and cut-before matches before cancelling
};
CutMask MakeCutMask(std::string_view sequence, const CleavageRules& rules);

struct CleavagePiece {
  int first = 0;   // first residue, 1-based
  int last = 0;    // last residue, inclusive
  int missed = 0;  // missed cleavages
};

// Pieces with 0..maxMissed missed cleavages, by round, then by start. A piece starts at
// the sequence start or after a cut and ends at a cut or at the sequence end: the end is
// a boundary like any cut, so the last pieces get missed cleavages like the others.
// Calls `take` for each piece; an empty sequence has none.
template <typename Take>
void ForEachCleavagePiece(const CutMask& mask, int maxMissed, Take&& take);

// The same pieces by walking the mask from every start; the reference for the above.
std::vector<CleavagePiece> CleavagePiecesPlain(const CutMask& mask, int maxMissed);

// --- implementation ---

template <typename Take>
void ForEachCleavagePiece(const CutMask& mask, int maxMissed, Take&& take) {
  const int length = static_cast<int>(mask.flag.size()) - 1;
  if (length <= 0) return;
  // Boundaries after the start: every inner cut, then the end. The start of piece i is
  // the sequence start for i = 0 and boundary i - 1 otherwise.
  std::vector<int> boundary;
  for (int d = 1; d < length; ++d)
    if (mask.flag[d]) boundary.push_back(d);
  boundary.push_back(length);
  const int count = static_cast<int>(boundary.size());
  const int rounds = maxMissed < count - 1 ? maxMissed : count - 1;
  for (int j = 0; j <= rounds; ++j)
    for (int i = 0; i + j < count; ++i) take(CleavagePiece{i == 0 ? 1 : boundary[i - 1] + 1, boundary[i + j], j});
}
