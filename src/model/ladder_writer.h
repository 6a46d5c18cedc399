// Writes the ions of a ladder into either of its two forms: the shared fragment list
// (Tfragment, what windows and matchers read) or a CompactLadder (what the search reads).
// The builders write through this one type, so both forms hold the same ions in the same
// order. A builder names the peptide, then each residue step, and writes the step's ions
// into a block it asks for and commits.
//
// Ladders are rebuilt for every candidate peptide of every scan, so the writer reuses the
// target's storage. A compact block is the compact arrays themselves: an ion is two
// stores, nothing is copied per ion but the peptide's text once per ladder. A list block
// is a scratch block whose ions the commit spells out into the list: a ladder that
// starts afresh writes over the previous entries in place (their strings keep their
// buffers) and cuts off what is left over; one that appends grows the arrays at the end.
// Fragment sequences cut off are kept, with their buffers, for the next ladder that
// grows the list (one spare store per thread), so a long run of ladders stops allocating.
//
// The target is consistent again when the writer finishes (Finish or the destructor). A
// Tfragment then has all of its arrays the same length, each new ion has observed False,
// the peptide's letter in ABC and zeros in the arrays no ladder fills; one whose arrays
// arrived with unequal lengths is cut to the shortest of them first.
#pragma once
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "model/compact_ladder.h"
#include "model/fragment.h"
#include "model/ion_series.h"
#include "model/peak_label.h"

// Room for the ions of one step. Add has no checks: the block was asked for enough room.
class IonBlock {
 public:
  // Slots past the room a block was asked for that a writer may scribble on.
  static constexpr size_t kSlack = 16;

  void Add(float mz, int z, IonSeries series) {
    assert(mz_ < end_);
    *mz_++ = mz;
    *ion_++ = StepZBits(z) | CompactLadder::SeriesBits(series);
  }

  // The next n ions, to be written in place; the slots up to `written` may be written
  // too (the block's slack), the ions after n are the next ones.
  struct Span {
    float* mz;
    uint64_t* ions;
  };
  Span Take(size_t n, size_t written) {
    assert(mz_ + written <= end_ + kSlack);
    const Span s{mz_, ion_};
    mz_ += n;
    ion_ += n;
    return s;
  }
  // The packed ion of this block's step at charge z, without its series.
  uint64_t StepZBits(int z) const { return CompactLadder::StepZBits(step_, z); }

 private:
  friend class LadderWriter;
  IonBlock(float* mz, uint64_t* ions, size_t room, uint32_t step) : mz_(mz), ion_(ions), end_(mz + room), step_(step) {}
  float* mz_ = nullptr;
  uint64_t* ion_ = nullptr;
  const float* end_ = nullptr;
  uint32_t step_ = 0;
};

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
  void NTerminalStep(int i, int ionMaxCharge) { Step(1, i, i, i, ionMaxCharge); }
  // The ions that follow hold residues j to the end.
  void CTerminalStep(int j, int ionMaxCharge) {
    const int n = static_cast<int>(peptide_.size());
    Step(j, n, n - j + 1, j, ionMaxCharge);
  }
  // Room for up to this many ions of the current step; Commit appends those added. A
  // list's blocks share one scratch store per thread: commit a block before asking for
  // the next. Inline for the compact form, which a search asks a million times a second.
  IonBlock Block(size_t ions) {
    if (next_ + ions + IonBlock::kSlack <= compactRoom_) return IonBlock(compactMz_ + next_, compactIons_ + next_, ions, step_);
    return BlockSlow(ions);
  }
  void Commit(const IonBlock& block) {
    if (compact_ != nullptr) {
      next_ = static_cast<size_t>(block.mz_ - compactMz_);
      return;
    }
    CommitToList(block);
  }
  void Finish();

 private:
  void Step(int first, int last, int count, int residue, int ionMaxCharge) {
    if (compact_ != nullptr) {
      step_ = static_cast<uint32_t>(compact_->steps.size());
      compact_->steps.push_back({peptideText_, first, last, count, residue, ionMaxCharge, letter_});
      return;
    }
    ListStep(first, last, count, residue, ionMaxCharge);
  }
  void ListStep(int first, int last, int count, int residue, int ionMaxCharge);
  IonBlock BlockSlow(size_t ions);
  void CommitToList(const IonBlock& block);
  void SizeCompact(size_t ions);

  Tfragment* list_ = nullptr;
  CompactLadder* compact_ = nullptr;
  size_t start_ = 0;         // first index this ladder writes
  size_t next_ = 0;          // index of the next ion
  size_t overwritable_ = 0;  // below this, list entries of an earlier ladder are written over
  bool finished_ = false;

  // The compact arrays while a ladder is written into them, and how many ions they hold.
  float* compactMz_ = nullptr;
  uint64_t* compactIons_ = nullptr;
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
