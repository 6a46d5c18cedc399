#include "model/flanking_residues.h"

#include <cstdint>
#include <string>

#include "model/globals.h"

namespace {

// Up to `count` characters from 1-based position `from`; empty past the end.
std::string Copy(const std::string& s, int64_t from, int64_t count) {
  if (from < 1) from = 1;
  if (from > static_cast<int64_t>(s.size())) return {};
  return s.substr(static_cast<size_t>(from - 1), static_cast<size_t>(count));
}

void AssignToProtein(TProtein& protein) {
  if (protein.Name.empty()) return;
  for (TPeptide& p : protein.Peptides) {
    if (p.sequence.empty()) continue;
    p.PreThree = p.FirstRes >= 4 ? Copy(protein.Sequence, p.FirstRes - 3, 3) : std::string();
    p.PostThree = Copy(protein.Sequence, int64_t(p.FirstRes) + int64_t(p.sequence.size()), 3);
  }
}

}  // namespace

void AssignFlankingResidues(int threads) {
  const auto n = static_cast<int64_t>(Proteins.size());
  // A protein's list is short work: handed out in runs, so threads do not queue for the next.
#ifdef _OPENMP
#pragma omp parallel for schedule(dynamic, 32) num_threads(threads > 1 ? threads : 1) if (threads > 1)
#endif
  for (int64_t i = 0; i < n; ++i) AssignToProtein(Proteins[static_cast<size_t>(i)]);
}
