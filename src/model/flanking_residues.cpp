#include "model/flanking_residues.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "model/globals.h"
#include "model/parallel_failure.h"
#include "model/worker_thread.h"

namespace {

// Up to `count` characters from 1-based position `from`; empty past the end.
std::string Copy(const std::string& s, int64_t from, int64_t count) {
  if (from < 1) from = 1;
  if (from > static_cast<int64_t>(s.size())) return {};
  return s.substr(static_cast<size_t>(from - 1), static_cast<size_t>(count));
}

// The flank texts of one protein by residue position, made once and shared by every
// peptide that starts (or ends) there: a semi-specific digest and the modified copies
// put many peptides on each position.
class FlankTexts {
 public:
  explicit FlankTexts(const std::string& sequence) : sequence_(sequence), texts_(sequence.size() + 2) {}
  // The text at `from` (1-based), the first three of Copy's characters.
  const SharedText& At(int64_t from) {
    if (from < 1) from = 1;
    if (from > static_cast<int64_t>(sequence_.size())) return none_;
    SharedText& text = texts_[static_cast<size_t>(from)];
    if (text.empty()) text = Copy(sequence_, from, 3);
    return text;
  }

 private:
  const std::string& sequence_;
  std::vector<SharedText> texts_;
  SharedText none_;
};

void AssignToProtein(TProtein& protein) {
  if (protein.Name.empty()) return;
  FlankTexts flanks(protein.Sequence);
  for (TPeptide& p : protein.Peptides) {
    if (p.sequence.empty()) continue;
    if (p.FirstRes >= 4) {
      p.PreThree = flanks.At(int64_t(p.FirstRes) - 3);
    } else {
      p.PreThree.clear();
    }
    p.PostThree = flanks.At(int64_t(p.FirstRes) + int64_t(p.sequence.size()));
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
  ParallelFailure failure;
  auto work = [&] {
    for (size_t begin; (begin = next.fetch_add(kRun)) < n;)
      failure.Run([&] {
        for (size_t i = begin; i < std::min(n, begin + kRun); ++i) AssignToProtein(Proteins[i]);
      });
  };
  std::vector<std::unique_ptr<WorkerThread>> helpers;
  for (int t = 1; t < threads; ++t) helpers.push_back(std::make_unique<WorkerThread>(work));
  work();
  helpers.clear();
  failure.Rethrow();
}
