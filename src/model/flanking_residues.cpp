#include "model/flanking_residues.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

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
  const size_t n = Proteins.size();
  if (threads <= 1 || n < 2) {
    for (TProtein& protein : Proteins) AssignToProtein(protein);
    return;
  }
  // Threads of this call alone, not a pool that outlives it: a lasting thread would keep
  // the heap it took over, and the expansion's workers after it would start new ones.
  // A protein's list is short work, so the proteins are handed out in runs.
  constexpr size_t kRun = 32;
  std::atomic<size_t> next{0};
  auto work = [&] {
    for (size_t begin; (begin = next.fetch_add(kRun)) < n;)
      for (size_t i = begin; i < std::min(n, begin + kRun); ++i) AssignToProtein(Proteins[i]);
  };
  std::vector<std::thread> helpers;
  for (int t = 1; t < threads; ++t) helpers.emplace_back(work);
  work();
  for (std::thread& t : helpers) t.join();
}
