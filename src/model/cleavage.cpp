/*
 * Turns protease residue sets into per-position cut flags and lists the digest pieces between them
 * by walking the mask from every start. MakeCutMask flags every cut-after and cut-before site,
 * then clears flags whose right or left neighbour cancels them; CleavagePiecesPlain reads only
 * that mask.
 */
#include "model/cleavage.h"

namespace {

void Mark(std::array<bool, 256>& set, const std::vector<std::string>& entries) {
  for (const std::string& e : entries)
    for (char c : e) set[static_cast<unsigned char>(c)] = true;
}

}  // namespace

CleavageRules MergeCleavageRules(const std::vector<const Tprotease*>& proteases) {
  CleavageRules rules;
  for (const Tprotease* p : proteases) {
    Mark(rules.cutAfter, p->P_1);
    Mark(rules.cutBefore, p->P1);
    Mark(rules.cancelRight, p->PX1);
    Mark(rules.cancelLeft, p->PX_1);
  }
  return rules;
}

CutMask MakeCutMask(std::string_view s, const CleavageRules& rules) {
  const size_t length = s.size();
  CutMask mask;
  mask.flag.assign(length + 1, 0);
  auto at = [&](size_t d) { return static_cast<unsigned char>(s[d - 1]); };  // 1-based
  for (size_t d = 1; d <= length; ++d) {
    if (rules.cutAfter[at(d)]) {
      mask.flag[d] = 1;
      ++mask.sites;
    }
    if (rules.cutBefore[at(d)]) {
      mask.flag[d - 1] = 1;
      ++mask.sites;
    }
  }
  // Example: with K and R cutting after and P cancelling on the right, KPR sets flags 1 and 3, and
  // P at 2 clears flag 1.
  for (size_t d = 1; d + 1 <= length; ++d)
    if (mask.flag[d] && rules.cancelRight[at(d + 1)]) mask.flag[d] = 0;
  // This pass starts at 1, so a flag at 0 from a cut-before on residue 1 is never cleared.
  for (size_t d = 1; d <= length; ++d)
    if (mask.flag[d] && rules.cancelLeft[at(d)]) mask.flag[d] = 0;
  return mask;
}

std::vector<CleavagePiece> CleavagePiecesPlain(const CutMask& mask, int maxMissed) {
  std::vector<CleavagePiece> pieces;
  const int length = static_cast<int>(mask.flag.size()) - 1;
  for (int j = 0; j <= maxMissed; ++j) {
    for (int p = 0; p < length; ++p) {
      if (p != 0 && !mask.flag[p]) continue;
      int count = 0;
      for (int d = p + 1; d <= length; ++d) {
        if (mask.flag[d] || d == length) ++count;
        if (count > j) {
          pieces.push_back({p + 1, d, j});
          break;
        }
      }
    }
  }
  return pieces;
}
