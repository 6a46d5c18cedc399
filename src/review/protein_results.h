// What the protein windows compute from the global lists: which proteins are listed and
// in what colour, dropping an organism from the results, the peptides that share a
// sequence, and the coverage colours of a protein's sequence.
//
// Index bases: Proteins, their Peptides, ScanResults and Scans are 1-based.
#pragma once
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "model/protein.h"
#include "ui/controls.h"

// A protein is listed when it is included, or scores above 20 with a relative XIC above 5.
bool ProteinListed(const TProtein& protein);
// The colour of the score cell, from the stored (unrounded) score.
ui::Color ScoreCellColor(float score);
// Peptides 1 and up that hold a sequence (a digest leaves a blank entry at the end).
int PeptideCount(const TProtein& protein);
// For the protein list, on `threads` threads: the pI of every listed protein that has none
// (0) yet, except one that would stop at pH 14, left for the list's own loop to log in
// order; and the peptide count of every listed protein, by protein index (0 where not
// listed).
std::vector<int> PrepareListedProteins(int threads);

// Excludes every protein of `organism` (keepOnly: of every other organism) and ignores the
// results whose protein A is excluded; each scan counts its ignored results off `matched`,
// so a scan another protein's result still uses stays matched.
void DropOrganism(const std::string& organism, bool keepOnly);

// (protein, peptide) of every peptide of every protein from 1 on whose sequence equals
// `sequence`, in protein order and list order. The index is built on first use and again
// whenever the protein list has changed shape; every hit is checked against the text.
class PeptideSequenceIndex {
 public:
  std::vector<std::pair<int, int>> Find(const std::string& sequence);
  void Invalidate() { built_ = false; }

 private:
  struct Entry {
    uint64_t hash;
    int32_t protein, peptide;
  };
  void Build();
  uint64_t Shape() const;
  std::vector<Entry> entries_;
  const void* data_ = nullptr;
  uint64_t shape_ = 0;
  bool built_ = false;
};

// Sequence view colours.
inline constexpr ui::Color kCoveredColor = 0x008000;
inline constexpr ui::Color kCrosslinkedColor = 0xF0CAA6;
inline constexpr ui::Color kModifiedCoveredColor = 0x2222B2;
inline constexpr ui::Color kModifiedUncoveredColor = 0x808080;
inline constexpr ui::Color kPotentialModColor = 0x00A5FF;

// One colour per residue of the protein (clDefault: not coloured) for the peptides that
// count as covering: more than one residue and at least minObservations observations,
// or seen in a cross-link. Later peptides overwrite earlier ones.
std::vector<ui::Color> CoverageColors(const TProtein& protein, int minObservations);
// The modification sites drawn over the coverage colours.
void AddModificationColors(const TProtein& protein, std::vector<ui::Color>& colors);
// Percentage of the residues that are coloured as covered.
double CoveragePercent(const std::vector<ui::Color>& colors);
