#include "model/flanking_residues.h"

#include <string>

#include "model/globals.h"

namespace {

// Up to `count` characters from 1-based position `from`; empty past the end.
std::string Copy(const std::string& s, int64_t from, int64_t count) {
  if (from < 1) from = 1;
  if (from > static_cast<int64_t>(s.size())) return {};
  return s.substr(static_cast<size_t>(from - 1), static_cast<size_t>(count));
}

}  // namespace

void AssignFlankingResidues() {
  for (TProtein& protein : Proteins) {
    if (protein.Name.empty()) continue;
    for (TPeptide& p : protein.Peptides) {
      if (p.sequence.empty()) continue;
      p.PreThree = p.FirstRes >= 4 ? Copy(protein.Sequence, p.FirstRes - 3, 3) : std::string();
      p.PostThree = Copy(protein.Sequence, int64_t(p.FirstRes) + int64_t(p.sequence.size()), 3);
    }
  }
}
