/*
 * Builds and queries a mass-sorted list of references to the peptides of Proteins. Build collects
 * every peptide whose mass is not NaN, sorts them by mass and copies the masses into a parallel
 * float array. Window binary-searches that array and returns the matching references re-sorted by
 * protein and peptide. Stale compares a fingerprint of list addresses and sizes taken at build
 * time.
 */
#include "review/peptide_mass_index.h"

#include <algorithm>
#include <cmath>
#include <numeric>

#include "model/globals.h"

uint64_t PeptideMassIndex::Fingerprint() const {
  // The lists' places and sizes: a new digest or another protein list changes them.
  uint64_t h = 1469598103934665603ull;
  // A xor-then-multiply hash over each list's data pointer and size, which change when a list is
  // reallocated or replaced.
  auto mix = [&h](uint64_t v) { h = (h ^ v) * 1099511628211ull; };
  mix(reinterpret_cast<uintptr_t>(Proteins.data()));
  mix(Proteins.size());
  for (const TProtein& p : Proteins) {
    mix(reinterpret_cast<uintptr_t>(p.Peptides.data()));
    mix(p.Peptides.size());
  }
  return h;
}

bool PeptideMassIndex::Stale() const { return !built_ || Fingerprint() != fingerprint_; }

void PeptideMassIndex::Build() {
  ref_.clear();
  for (size_t p = 1; p < Proteins.size(); ++p) {
    const auto& peptides = Proteins[p].Peptides;
    for (size_t e = 1; e < peptides.size(); ++e)
      // A NaN mass matches nothing and would break the sort.
      if (!std::isnan(peptides[e].mass)) ref_.push_back({static_cast<int32_t>(p), static_cast<int32_t>(e)});
  }
  auto massOf = [](const PeptideRef& r) {
    return Proteins[static_cast<size_t>(r.protein)].Peptides[static_cast<size_t>(r.peptide)].mass;
  };
  // The stable sort keeps peptides of equal mass in protein, then peptide, order.
  std::stable_sort(ref_.begin(), ref_.end(), [&](const PeptideRef& a, const PeptideRef& b) { return massOf(a) < massOf(b); });
  mass_.resize(ref_.size());
  for (size_t k = 0; k < ref_.size(); ++k) mass_[k] = massOf(ref_[k]);
  fingerprint_ = Fingerprint();
  built_ = true;
}

void PeptideMassIndex::Window(double massDa, double halfWidthDa, std::vector<PeptideRef>& out) const {
  out.clear();
  // A negative or NaN half-width, or a NaN mass, gives an empty result.
  if (!(halfWidthDa >= 0) || std::isnan(massDa)) return;
  // The widening grows with mass: at 2000 Da it is 0.001 + 0.00001 × 2000 = 0.021 Da on each side.
  const double slack = 1e-3 + 1e-5 * std::fabs(massDa);
  const double lo = massDa - halfWidthDa - slack, hi = massDa + halfWidthDa + slack;
  auto it = std::lower_bound(mass_.begin(), mass_.end(), lo, [](float m, double v) { return m < v; });
  for (size_t k = static_cast<size_t>(it - mass_.begin()); k < mass_.size() && mass_[k] <= hi; ++k) out.push_back(ref_[k]);
  std::sort(out.begin(), out.end(), [](const PeptideRef& a, const PeptideRef& b) {
    return a.protein != b.protein ? a.protein < b.protein : a.peptide < b.peptide;
  });
}
