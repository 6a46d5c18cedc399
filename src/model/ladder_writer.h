// Writes the ions of a ladder into either of its two forms: the shared fragment list
// (Tfragment, what windows and matchers read) or a CompactLadder (what the search reads).
// The builders write through this one type, so both forms hold the same ions in the same
// order. A builder names the peptide, then each residue step, then the step's ions.
//
// Ladders are rebuilt for every candidate peptide of every scan, so the writer reuses the
// target's storage. Into a Tfragment, a ladder that starts afresh writes over the
// previous entries in place (their strings keep their buffers) and cuts off what is left
// over; one that appends grows the arrays at the end. Fragment sequences cut off are
// kept, with their buffers, for the next ladder that grows the list (one spare store per
// thread), so a long run of ladders stops allocating. The compact form copies nothing per
// ion: the peptide's text once per ladder, the step once per step.
//
// The target is consistent again when the writer finishes (Finish or the destructor). A
// Tfragment then has all of its arrays the same length, each new ion has observed False,
// the peptide's letter in ABC and zeros in the arrays no ladder fills; one whose arrays
// arrived with unequal lengths is cut to the shortest of them first.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "model/compact_ladder.h"
#include "model/fragment.h"
#include "model/ion_series.h"
#include "model/peak_label.h"

class LadderWriter {
 public:
  // clear: the ladder replaces what the target holds; otherwise it follows it.
  LadderWriter(Tfragment& list, bool clear);
  LadderWriter(CompactLadder& ladder, bool clear);
  ~LadderWriter() { Finish(); }
  LadderWriter(const LadderWriter&) = delete;
  LadderWriter& operator=(const LadderWriter&) = delete;

  // Room for this many more ions, so that a ladder grows its arrays at most once.
  void Reserve(size_t ions);
  // The peptide whose steps follow, and its letter: 'A', 'B' or 'C'.
  void BeginPeptide(std::string_view sequence, char letter = 'A');
  // The ions that follow hold the first i residues.
  void NTerminalStep(int i, int ionMaxCharge);
  // The ions that follow hold residues j to the end.
  void CTerminalStep(int j, int ionMaxCharge);
  void Add(float mz, int z, IonSeries series) {
    if (next_ < compactRoom_) {
      compactMz_[next_] = mz;
      compactIons_[next_] = CompactLadder::Ion{step_, static_cast<uint16_t>(z), series};
      ++next_;
      return;
    }
    AddSlow(mz, z, series);
  }
  void Finish();

 private:
  void Step(int first, int last, int count, int residue, int ionMaxCharge);
  void AddSlow(float mz, int z, IonSeries series);
  void AddToList(float mz, int z, IonSeries series);
  void SizeCompact(size_t ions);

  Tfragment* list_ = nullptr;
  CompactLadder* compact_ = nullptr;
  size_t start_ = 0;         // first index this ladder writes
  size_t next_ = 0;          // index of the next ion
  size_t overwritable_ = 0;  // below this, list entries of an earlier ladder are written over
  bool finished_ = false;

  // The compact arrays' storage while the ladder is written; below compactRoom_ an ion
  // is two stores.
  float* compactMz_ = nullptr;
  CompactLadder::Ion* compactIons_ = nullptr;
  size_t compactRoom_ = 0;

  std::string_view peptide_;
  uint32_t peptideText_ = 0;
  char letter_ = 'A';
  PeakLabel letterLabel_;
  uint32_t step_ = 0;
  // The current step as the list's entries spell it out.
  std::string_view fragment_;
  int count_ = 0;
  int residue_ = 0;
  int ionMaxCharge_ = 0;
};
