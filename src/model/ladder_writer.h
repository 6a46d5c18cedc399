// Writes the ions of a ladder into a fragment list. Ladders are rebuilt for every
// candidate peptide of every scan, so the writer reuses the list's storage: a ladder
// that starts afresh writes over the previous entries in place (their strings keep their
// buffers) and cuts off what is left over; one that appends grows the arrays at the end.
// Fragment sequences cut off are kept, with their buffers, for the next ladder that grows
// the list (one spare store per thread), so a long run of ladders stops allocating.
//
// The list is consistent again when the writer finishes (Finish or the destructor): all
// of its arrays have the same length, each new ion has observed False, ABC "A" and zeros
// in the arrays no ladder fills. A list whose arrays arrived with unequal lengths is cut
// to the shortest of them first.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>

#include "model/fragment.h"
#include "model/peak_label.h"

class LadderWriter {
 public:
  // clear: the ladder replaces what the list holds; otherwise it follows it.
  LadderWriter(Tfragment& list, bool clear);
  ~LadderWriter() { Finish(); }
  LadderWriter(const LadderWriter&) = delete;
  LadderWriter& operator=(const LadderWriter&) = delete;

  // Room for this many more ions, so that a ladder grows its arrays at most once.
  void Reserve(size_t ions);
  void Add(float mz, int z, PeakLabel label, int count, int ionMaxCharge, std::string_view sequence);
  void Finish();

 private:
  Tfragment& list_;
  size_t start_ = 0;        // first index this ladder writes
  size_t next_ = 0;         // index of the next ion
  size_t overwritable_ = 0;  // below this, entries of an earlier ladder are written over
  bool finished_ = false;
};
