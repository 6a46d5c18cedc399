/*
 * Derives the protein windows' figures from the global Proteins list, whose protein and peptide
 * loops here all start at 1. PrepareListedProteins fills pI values and peptide counts of listed
 * proteins across threads. It wraps each protein's work in ParallelFailure::Run and calls Rethrow
 * after the loop. DropOrganism clears the include flags first and then has the excluded proteins'
 * results ignored. PeptideSequenceIndex keeps a hash-sorted table of peptide sequences that
 * rebuilds itself when Proteins moves or changes shape. CoverageColors, AddModificationColors and
 * CoveragePercent work on one per-residue colour vector.
 */
#include "review/protein_results.h"

#include <algorithm>
#include <optional>
#include <string_view>

#include "model/globals.h"
#include "model/parallel_failure.h"
#include "model/sequence_utils.h"
#include "shell/protein_purge.h"

bool ProteinListed(const TProtein& p) { return p.IncludeProtein || (p.Voskelscore > 20.0f && p.RelXIC > 5); }

// Example: 249.6 gets the first colour, 250 the second, and 500 or more white.
ui::Color ScoreCellColor(float score) {
  if (score < 250) return 0xC8C8FF;
  if (score < 500) return 0x329BFF;
  return 0xFFFFFF;
}

int PeptideCount(const TProtein& protein) {
  int n = 0;
  for (size_t k = 1; k < protein.Peptides.size(); ++k)
    if (!protein.Peptides[k].sequence.empty()) ++n;
  return n;
}

std::vector<int> PrepareListedProteins(int threads) {
  // The vector is sized like Proteins, so each iteration writes only its own slot i and no two
  // threads touch one element.
  std::vector<int> peptides(Proteins.size(), 0);
  const int64_t n = static_cast<int64_t>(Proteins.size());
  ParallelFailure failure;
#pragma omp parallel for schedule(dynamic, 16) num_threads(std::max(1, threads)) if (threads > 1)
  for (int64_t i = 1; i < n; ++i) {
    TProtein& p = Proteins[static_cast<size_t>(i)];
    if (!ProteinListed(p)) continue;
    failure.Run([&] {
      // A pI of 0 means not yet computed. When IsoelectricPointQuiet yields no value, the 0 stays.
      if (p.pI == 0)
        if (const std::optional<float> pI = IsoelectricPointQuiet(p.Sequence)) p.pI = *pI;
      peptides[static_cast<size_t>(i)] = PeptideCount(p);
    });
  }
  failure.Rethrow();
  return peptides;
}

void DropOrganism(const std::string& organism, bool keepOnly) {
  for (size_t p = 1; p < Proteins.size(); ++p)
    if ((Proteins[p].organism == organism) != keepOnly) {
      ForgetRunPurge(static_cast<int>(p));
      Proteins[p].IncludeProtein = false;
    }
  // This runs once after all flags are cleared, so results are filtered against the final set of
  // excluded proteins.
  IgnoreResultsOfExcludedProteins();
}

namespace {

// Different sequences can share a hash. Find compares the full text, so the hash only narrows the
// search.
uint64_t HashText(std::string_view text) {
  uint64_t h = 1469598103934665603ull;  // FNV-1a
  for (unsigned char c : text) h = (h ^ c) * 1099511628211ull;
  return h;
}

}  // namespace

uint64_t PeptideSequenceIndex::Shape() const {
  // Folds the protein count with each peptide-list size. Example: 3 entries whose proteins 1 and 2
  // hold 2 and 4 peptides give (3*31+2)*31+4 = 2949. Overflow wraps. Editing a sequence without
  // changing any size leaves the value unchanged.
  uint64_t shape = Proteins.size();
  for (size_t p = 1; p < Proteins.size(); ++p) shape = shape * 31 + Proteins[p].Peptides.size();
  return shape;
}

void PeptideSequenceIndex::Build() {
  entries_.clear();
  for (size_t p = 1; p < Proteins.size(); ++p) {
    const auto& peptides = Proteins[p].Peptides;
    for (size_t k = 1; k < peptides.size(); ++k)
      entries_.push_back({HashText(peptides[k].sequence), static_cast<int32_t>(p), static_cast<int32_t>(k)});
  }
  // Sorting by hash, then protein, then peptide makes equal hashes one run in protein and list
  // order, which is the order Find returns.
  std::sort(entries_.begin(), entries_.end(), [](const Entry& a, const Entry& b) {
    if (a.hash != b.hash) return a.hash < b.hash;
    if (a.protein != b.protein) return a.protein < b.protein;
    return a.peptide < b.peptide;
  });
  // The buffer address detects a reallocated or replaced Proteins even when the shape happens to
  // match.
  data_ = Proteins.data();
  shape_ = Shape();
  built_ = true;
}

std::vector<std::pair<int, int>> PeptideSequenceIndex::Find(const std::string& sequence) {
  // Builds lazily: on the first call, after Invalidate, or when the buffer or shape differs;
  // otherwise the stored entries are reused.
  if (!built_ || data_ != Proteins.data() || shape_ != Shape()) Build();
  const uint64_t h = HashText(sequence);
  // lower_bound finds the start of the hash run. The loop walks that run and keeps only entries
  // whose text equals `sequence`.
  auto first = std::lower_bound(entries_.begin(), entries_.end(), h, [](const Entry& e, uint64_t v) { return e.hash < v; });
  std::vector<std::pair<int, int>> hits;
  for (auto e = first; e != entries_.end() && e->hash == h; ++e)
    if (Proteins[e->protein].Peptides[e->peptide].sequence == sequence) hits.emplace_back(e->protein, e->peptide);
  return hits;
}

std::vector<ui::Color> CoverageColors(const TProtein& protein, int minObservations) {
  const int length = static_cast<int>(protein.Sequence.size());
  // Residue r (1-based) lives at slot r - 1.
  std::vector<ui::Color> colors(static_cast<size_t>(length), ui::clDefault);
  for (size_t k = 1; k < protein.Peptides.size(); ++k) {
    const TPeptide& pep = protein.Peptides[k];
    const int size = static_cast<int>(pep.sequence.size());
    if (!((size > 1 && pep.Extra.Get().observations >= minObservations) || pep.Extra.Get().ObservedAsCrossLinked)) continue;
    const ui::Color c = pep.Extra.Get().ObservedAsCrossLinked ? kCrosslinkedColor : kCoveredColor;
    // FirstRes is 1-based and the range is clipped to the sequence. Example: FirstRes 3, size 4,
    // length 5 gives from 2 and to min(6, 5) = 5, so slots 2 to 4.
    const int from = std::max(pep.FirstRes - 1, 0), to = std::min(pep.FirstRes - 1 + size, length);
    for (int i = from; i < to; ++i) colors[static_cast<size_t>(i)] = c;
  }
  return colors;
}

void AddModificationColors(const TProtein& protein, std::vector<ui::Color>& colors) {
  // Any value other than 0, 1 or 2 repeats the colour of the previous modified residue, starting
  // from black.
  ui::Color previous = ui::clBlack;
  for (size_t i = 1; i < protein.ResidueModified.size(); ++i) {
    const uint8_t value = protein.ResidueModified[i];
    if (value == 0) continue;
    ui::Color c = previous;
    if (value == 1) {
      // ResidueCovered may be shorter than ResidueModified, and a residue with no entry counts as
      // uncovered.
      const bool covered = i < protein.ResidueCovered.size() && protein.ResidueCovered[i];
      c = covered ? kModifiedCoveredColor : kModifiedUncoveredColor;
    } else if (value == 2) {
      c = kPotentialModColor;
    }
    previous = c;
    // ResidueModified is indexed from 1 and colors from 0. Sites past the end of colors are
    // dropped.
    if (i - 1 < colors.size()) colors[i - 1] = c;
  }
}

double CoveragePercent(const std::vector<ui::Color>& colors) {
  // An empty vector returns 0 rather than dividing by zero.
  if (colors.empty()) return 0;
  // Only the two coverage colours count. A residue overdrawn by AddModificationColors no longer
  // counts, since every modification colour differs from both.
  const auto covered = std::count_if(colors.begin(), colors.end(),
                                     [](ui::Color c) { return c == kCoveredColor || c == kCrosslinkedColor; });
  return 100.0 * static_cast<double>(covered) / static_cast<double>(colors.size());
}
