/*
 * Finds every pair of candidate peptides whose masses lie within 0.01 Da, in two forms that make
 * the same calls in the same order. Candidates lists each candidate once in protein-then-peptide
 * order and keeps its list position as order. The indexed form sorts a copy by mass, takes a mass
 * slice around each reference with lower_bound, keeps what passes the exact pair test, and sorts
 * those partners by order. Both walk Proteins from 1 and report every protein, whether it has
 * candidates or not.
 */
#include "tools/isobaric_peptides.h"

#include <algorithm>
#include <cmath>

#include "model/globals.h"

namespace {

constexpr double kIsobaricWindowDa = 0.01;
// The index window is a little wider than the pair test, whose difference is rounded to
// single precision; the test itself decides.
constexpr double kIndexSlackDa = 1e-6;

bool IsCandidate(const TPeptide& p) { return p.mass > 100 && p.sequence.size() > 4; }

bool IsIsobaric(float a, float b) {
  // The difference is taken in double, then rounded to single precision before the comparison,
  // which the index slack allows for.
  const float difference = static_cast<float>(std::fabs(static_cast<double>(a) - static_cast<double>(b)));
  return difference <= kIsobaricWindowDa;
}

struct Candidate {
  float mass;
  int32_t protein;
  int32_t peptide;
  int32_t order;  // place in protein and peptide order
};

// order equals the element's position in the returned list, so inOrder[order] finds a partner
// again.
std::vector<Candidate> Candidates() {
  std::vector<Candidate> list;
  for (size_t l = 1; l < Proteins.size(); ++l) {
    const auto& peptides = Proteins[l].Peptides;
    for (size_t m = 1; m < peptides.size(); ++m)
      if (IsCandidate(peptides[m]))
        list.push_back({peptides[m].mass, static_cast<int32_t>(l), static_cast<int32_t>(m),
                        static_cast<int32_t>(list.size())});
  }
  return list;
}

}  // namespace

void FindIsobaricPairs(const std::function<void(int, int, const IsobaricPartner&)>& partner,
                       const std::function<void(int)>& proteinDone) {
  const std::vector<Candidate> inOrder = Candidates();
  std::vector<Candidate> byMass = inOrder;
  std::sort(byMass.begin(), byMass.end(), [](const Candidate& a, const Candidate& b) {
    return a.mass != b.mass ? a.mass < b.mass : a.order < b.order;
  });
  std::vector<int32_t> found;
  // next walks inOrder only once: candidates are grouped by ascending protein, so the inner loop
  // takes exactly protein j's candidates and stops at the first of a later protein.
  size_t next = 0;
  for (size_t j = 1; j < Proteins.size(); ++j) {
    for (; next < inOrder.size() && inOrder[next].protein == static_cast<int32_t>(j); ++next) {
      const Candidate& ref = inOrder[next];
      // Example: a reference of 1500.0 gives the slice 1499.989999 to 1500.010001; each candidate
      // inside it still has to pass IsIsobaric.
      const double low = ref.mass - kIsobaricWindowDa - kIndexSlackDa;
      const double high = ref.mass + kIsobaricWindowDa + kIndexSlackDa;
      auto it = std::lower_bound(byMass.begin(), byMass.end(), low,
                                 [](const Candidate& c, double mass) { return c.mass < mass; });
      found.clear();
      for (; it != byMass.end() && it->mass <= high; ++it)
        if (it->order != ref.order && IsIsobaric(ref.mass, it->mass)) found.push_back(it->order);
      // Sorting by order puts the partners in protein and peptide order, the order the plain loop
      // calls them in.
      std::sort(found.begin(), found.end());
      for (int32_t order : found)
        partner(ref.protein, ref.peptide, {inOrder[order].protein, inOrder[order].peptide});
    }
    proteinDone(static_cast<int>(j));
  }
}

void FindIsobaricPairsPlain(const std::function<void(int, int, const IsobaricPartner&)>& partner,
                            const std::function<void(int)>& proteinDone) {
  for (size_t j = 1; j < Proteins.size(); ++j) {
    const auto& refs = Proteins[j].Peptides;
    for (size_t k = 1; k < refs.size(); ++k) {
      if (!IsCandidate(refs[k])) continue;
      for (size_t l = 1; l < Proteins.size(); ++l) {
        const auto& others = Proteins[l].Peptides;
        for (size_t m = 1; m < others.size(); ++m) {
          if (!IsCandidate(others[m]) || (l == j && m == k)) continue;
          if (IsIsobaric(refs[k].mass, others[m].mass))
            partner(static_cast<int>(j), static_cast<int>(k), {static_cast<int32_t>(l), static_cast<int32_t>(m)});
        }
      }
    }
    proteinDone(static_cast<int>(j));
  }
}
