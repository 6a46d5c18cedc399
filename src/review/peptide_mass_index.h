// The peptides of every protein sorted by mass, so that the peptides near one precursor
// mass are found without visiting the whole search space. Built once per search or
// change of the protein list; a lookup hands out a slightly wider window than asked and
// the caller's own test decides each peptide.
//
// Proteins and their Peptides are 1-based (element 0 unused).
#pragma once
#include <cstdint>
#include <vector>

struct PeptideRef {
  int32_t protein = 0, peptide = 0;
};

class PeptideMassIndex {
 public:
  void Build();
  // True when the protein list is not the one the index was built from (other proteins,
  // other peptide lists or other sizes).
  bool Stale() const;
  void Invalidate() { built_ = false; }

  // The peptides whose mass may lie within halfWidthDa of massDa, in list order (protein,
  // then peptide).
  void Window(double massDa, double halfWidthDa, std::vector<PeptideRef>& out) const;

 private:
  uint64_t Fingerprint() const;

  std::vector<float> mass_;
  std::vector<PeptideRef> ref_;
  uint64_t fingerprint_ = 0;
  bool built_ = false;
};
