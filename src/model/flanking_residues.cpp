#include "model/flanking_residues.h"

#include <string>
#include <vector>

#include "model/globals.h"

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

}  // namespace

void AssignFlankingResidues() {
  for (TProtein& protein : Proteins) {
    if (protein.Name.empty()) continue;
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
}
