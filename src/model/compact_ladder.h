// A fragment ladder laid out for the search: the same ions in the same order as the
// shared fragment list, but each ion is its m/z (in an array of its own, for scanning)
// and eight bytes (residue step, charge, series). What every ion of a residue step shares
// (the fragment's residues, its number, its highest charge, its peptide) is kept once per
// step; the label and the sequence text are derived when asked, never copied per ion.
//
// Ions are 0-based in the order the ladder builder appended them, as in CidFragment.
// Residue positions are 1-based in the fragment's peptide. m/z in thomson.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "model/ion_series.h"
#include "model/peak_label.h"

struct CompactLadder {
  // The ions of one residue step of one peptide.
  struct Step {
    uint32_t text = 0;  // where the peptide's residue 1 sits in residues
    int32_t first = 0;  // the fragment holds residues first..last
    int32_t last = 0;
    int32_t count = 0;    // residues in the fragment: the main series' ion number
    int32_t residue = 0;  // the residue the step added: the satellites' number
    int32_t ionMaxCharge = 0;
    char peptide = 'A';  // "A", "B" or "C"
  };
  // An ion in eight bytes: bits 0-31 its step, 32-47 its charge, 48-55 its series.
  static constexpr uint64_t StepZBits(uint32_t step, int z) { return step | uint64_t{static_cast<uint16_t>(z)} << 32; }
  static constexpr uint64_t SeriesBits(IonSeries series) { return uint64_t{static_cast<uint8_t>(series)} << 48; }
  static constexpr uint32_t StepIndex(uint64_t ion) { return static_cast<uint32_t>(ion); }
  static constexpr int ZOf(uint64_t ion) { return static_cast<uint16_t>(ion >> 32); }
  static constexpr IonSeries SeriesOf(uint64_t ion) { return static_cast<IonSeries>(static_cast<uint8_t>(ion >> 48)); }

  std::vector<float> mz;
  std::vector<uint64_t> ions;  // parallel to mz
  std::vector<Step> steps;
  std::string residues;  // the sequences of the peptides, one after the other

  size_t size() const { return mz.size(); }
  bool empty() const { return mz.empty(); }
  const Step& StepOf(size_t i) const { return steps[StepIndex(ions[i])]; }
  int Z(size_t i) const { return ZOf(ions[i]); }
  IonSeries Series(size_t i) const { return SeriesOf(ions[i]); }
  int Count(size_t i) const {
    const Step& s = StepOf(i);
    return CountsByResidue(Series(i)) ? s.residue : s.count;
  }
  int IonMaxCharge(size_t i) const { return StepOf(i).ionMaxCharge; }
  char Peptide(size_t i) const { return StepOf(i).peptide; }
  PeakLabel Label(size_t i) const { return IonSeriesLabel(Series(i)); }
  // The fragment's residues; valid until the ladder is rebuilt.
  std::string_view Sequence(size_t i) const;
};

// Empties every array; the storage stays for the next ladder.
void ClearCompactLadder(CompactLadder& ladder);
