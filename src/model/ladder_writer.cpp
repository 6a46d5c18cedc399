/*
 * Handles LadderWriter's storage for both targets. For a Tfragment, blocks are written into a
 * per-thread scratch store, and CommitToList copies each ion into the list's parallel arrays.
 * Below overwritable_ it reuses the existing string buffers; above it, it draws on a per-thread
 * store of cut-off strings. For a CompactLadder, SizeCompact keeps raw pointers and the room they
 * offer, blocks point straight into the arrays, and Commit only moves next_. The state relies on
 * the call order: constructor, BeginPeptide, steps with Block and Commit, then Finish.
 */
#include "model/ladder_writer.h"

#include <algorithm>

namespace {

// Bounds what a thread keeps after a burst of long ladders.
constexpr size_t kMaxSpareSequences = 4096;
// This is the capacity of an empty string; a string whose capacity exceeds it holds a separately
// allocated buffer, the only kind worth keeping.
const size_t kLocalCapacity = std::string().capacity();

// Cut-off sequences that own a buffer, for the next ladder that grows a list.
std::vector<std::string>& SpareSequences() {
  thread_local std::vector<std::string> spare;
  return spare;
}

// Sequences beyond n move to the spare store; the list keeps its length until resized.
void KeepCutSequences(std::vector<std::string>& sequences, size_t n) {
  std::vector<std::string>& spare = SpareSequences();
  // Stops once the store holds kMaxSpareSequences; later strings, and short ones, are dropped by
  // the resize that follows.
  for (size_t i = n; i < sequences.size() && spare.size() < kMaxSpareSequences; ++i)
    if (sequences[i].capacity() > kLocalCapacity) spare.push_back(std::move(sequences[i]));
}

void AppendSequence(std::vector<std::string>& sequences, std::string_view text) {
  // Short texts fit the string's own buffer, so a spare buffer would gain nothing.
  if (text.size() > kLocalCapacity) {
    std::vector<std::string>& spare = SpareSequences();
    if (!spare.empty()) {
      sequences.push_back(std::move(spare.back()));
      spare.pop_back();
      // assign reuses the spare's buffer when it is large enough.
      sequences.back().assign(text);
      return;
    }
  }
  sequences.emplace_back(text);
}

template <typename... Arrays>
size_t Shortest(const Arrays&... arrays) {
  // The length of the shortest array, which is the prefix every array holds.
  return std::min({arrays.size()...});
}

template <typename... Arrays>
void Resize(size_t n, Arrays&... arrays) {
  (arrays.resize(n), ...);
}

// Where a list's blocks are written before the commit spells them out; one block is open
// at a time in a thread.
struct ListScratch {
  std::vector<float> mz;
  std::vector<uint64_t> ions;
};

ListScratch& Scratch() {
  thread_local ListScratch scratch;
  return scratch;
}

PeakLabel PeptideLabel(char letter) {
  // Built once; any letter other than B or C gets the A label.
  static const PeakLabel kA = "A", kB = "B", kC = "C";
  return letter == 'B' ? kB : letter == 'C' ? kC : kA;
}

}  // namespace

LadderWriter::LadderWriter(Tfragment& list, bool clear) : list_(&list) {
  Tfragment& l = list;
  if (clear) {
    // Only the arrays each ion writes are kept for writing over; Finish resets the rest.
    overwritable_ = Shortest(l.mz, l.Z, l.ion, l.count, l.ABC, l.sequence, l.IonMaxCharge);
    // The cut strings' buffers are saved before the resize destroys them.
    KeepCutSequences(l.sequence, overwritable_);
    Resize(overwritable_, l.mz, l.Z, l.ion, l.count, l.ABC, l.sequence, l.IonMaxCharge);
    start_ = 0;
  } else {
    // When appending, the list is cut to the prefix all fourteen arrays share, so the new ions
    // line up in every array.
    start_ = Shortest(l.mz, l.Z, l.ion, l.count, l.observed, l.Labelling, l.Ionoffset, l.ABC, l.sequence,
                      l.IonMaxCharge, l.ObservedIntensity, l.ObservedMZ, l.byconflict, l.CarriesXlink);
    KeepCutSequences(l.sequence, start_);
    Resize(start_, l.mz, l.Z, l.ion, l.count, l.observed, l.Labelling, l.Ionoffset, l.ABC, l.sequence,
           l.IonMaxCharge, l.ObservedIntensity, l.ObservedMZ, l.byconflict, l.CarriesXlink);
    overwritable_ = start_;
  }
  next_ = start_;
}

LadderWriter::LadderWriter(CompactLadder& ladder, bool clear) : compact_(&ladder) {
  if (clear) {
    // The ion arrays keep their length to be written over: growing them again would
    // zero what the ladder is about to write.
    ladder.steps.clear();
    ladder.residues.clear();
    start_ = 0;
  } else {
    start_ = Shortest(ladder.mz, ladder.ions);
    Resize(start_, ladder.mz, ladder.ions);
  }
  next_ = start_;
  // Sets the raw pointers and the room. After a clear, the room is the arrays' old length, so the
  // first blocks write in place without a resize.
  SizeCompact(start_);
}

void LadderWriter::SizeCompact(size_t ions) {
  CompactLadder& c = *compact_;
  // The arrays only grow. A resize may move the data, so the pointers are taken again afterwards.
  if (c.mz.size() < ions) c.mz.resize(ions);
  if (c.ions.size() < ions) c.ions.resize(ions);
  compactMz_ = c.mz.data();
  compactIons_ = c.ions.data();
  // Room is the shorter array's length, so no block runs past either array.
  compactRoom_ = Shortest(c.mz, c.ions);
}

void LadderWriter::Reserve(size_t ions) {
  const size_t n = next_ + ions;
  if (compact_ != nullptr) {
    // The compact form grows at once, with slack past the last ion for blocks that write beyond
    // their room.
    SizeCompact(n + IonBlock::kSlack);
    return;
  }
  Tfragment& l = *list_;
  // Returns early when mz, ABC and observed already have the capacity; otherwise every array is
  // reserved to n.
  if (l.mz.capacity() >= n && l.ABC.capacity() >= n && l.observed.capacity() >= n) return;
  l.mz.reserve(n);
  l.Z.reserve(n);
  l.ion.reserve(n);
  l.count.reserve(n);
  l.observed.reserve(n);
  l.Labelling.reserve(n);
  l.Ionoffset.reserve(n);
  l.ABC.reserve(n);
  l.sequence.reserve(n);
  l.IonMaxCharge.reserve(n);
  l.ObservedIntensity.reserve(n);
  l.ObservedMZ.reserve(n);
  l.byconflict.reserve(n);
  l.CarriesXlink.reserve(n);
}

void LadderWriter::BeginPeptide(std::string_view sequence, char letter) {
  peptide_ = sequence;
  letter_ = letter;
  if (compact_ != nullptr) {
    // Steps refer to the peptide by its offset in residues, whose text is appended once per
    // ladder.
    peptideText_ = static_cast<uint32_t>(compact_->residues.size());
    compact_->residues.append(sequence);
  } else {
    letterLabel_ = PeptideLabel(letter);
  }
}

void LadderWriter::ListStep(int first, int last, int count, int residue, int ionMaxCharge) {
  // first and last are 1-based and inclusive: first 2 and last 4 give substr(1, 3), residues 2 to
  // 4.
  fragment_ = peptide_.substr(static_cast<size_t>(first - 1), static_cast<size_t>(last - first + 1));
  count_ = count;
  residue_ = residue;
  ionMaxCharge_ = ionMaxCharge;
}

IonBlock LadderWriter::BlockSlow(size_t ions) {
  if (compact_ != nullptr) {
    // Reached when the inline path finds too little room: the arrays grow until the block and its
    // slack fit, then the block points into them in place.
    SizeCompact(next_ + ions + IonBlock::kSlack);
    return IonBlock(compactMz_ + next_, compactIons_ + next_, ions, step_);
  }
  ListScratch& scratch = Scratch();
  if (scratch.mz.size() < ions + IonBlock::kSlack) {
    scratch.mz.resize(ions + IonBlock::kSlack);
    scratch.ions.resize(ions + IonBlock::kSlack);
  }
  // Every list block starts at the front of the scratch store, which is why each block must be
  // committed before the next is asked for.
  return IonBlock(scratch.mz.data(), scratch.ions.data(), ions, step_);
}

void LadderWriter::CommitToList(const IonBlock& block) {
  const ListScratch& scratch = Scratch();
  // The block's mz pointer moved one slot per Add, so its distance from the scratch front is the
  // number of ions added.
  const auto added = static_cast<size_t>(block.mz_ - scratch.mz.data());
  Tfragment& l = *list_;
  const size_t end = next_ + added;
  // Array by array: the arrays grow to the block's end at once, then each is filled in
  // one loop. Sequences below overwritable_ keep their buffers.
  if (end > l.mz.size()) Resize(end, l.mz, l.Z, l.ion, l.count, l.ABC, l.IonMaxCharge);
  // sequence is not among the resized arrays: entries below overwritable_ are overwritten and the
  // rest are appended one at a time, so its length keeps pace with i.
  for (size_t i = next_; i < end; ++i) {
    if (i < overwritable_)
      l.sequence[i].assign(fragment_);
    else
      AppendSequence(l.sequence, fragment_);
  }
  const float* mz = scratch.mz.data();
  const uint64_t* ions = scratch.ions.data();
  const auto& labels = IonSeriesLabels();
  for (size_t k = 0; k < added; ++k) {
    const size_t i = next_ + k;
    const IonSeries series = CompactLadder::SeriesOf(ions[k]);
    l.mz[i] = mz[k];
    l.Z[i] = CompactLadder::ZOf(ions[k]);
    l.ion[i] = labels[static_cast<size_t>(series)];
    // Series that count by residue get the step's residue number, the others its fragment length:
    // for C-terminal step j = 2 of 5 residues that is 2 or 4.
    l.count[i] = CountsByResidue(series) ? residue_ : count_;
  }
  const auto from = static_cast<std::ptrdiff_t>(next_), to = static_cast<std::ptrdiff_t>(end);
  // ABC and IonMaxCharge take one value per step, so they are filled in bulk.
  std::fill(l.ABC.begin() + from, l.ABC.begin() + to, letterLabel_);
  std::fill(l.IonMaxCharge.begin() + from, l.IonMaxCharge.begin() + to, ionMaxCharge_);
  next_ = end;
}

void LadderWriter::Finish() {
  // Runs once, because the destructor calls it again after an explicit Finish.
  if (finished_) return;
  finished_ = true;
  const size_t n = next_;
  if (compact_ != nullptr) {
    Resize(n, compact_->mz, compact_->ions);
    // A room of 0 sends any later Block away from the inline path.
    compactRoom_ = 0;
    return;
  }
  Tfragment& l = *list_;
  KeepCutSequences(l.sequence, n);
  Resize(n, l.mz, l.Z, l.ion, l.count, l.observed, l.Labelling, l.Ionoffset, l.ABC, l.sequence,
         l.IonMaxCharge, l.ObservedIntensity, l.ObservedMZ, l.byconflict, l.CarriesXlink);
  // Only the new ions are zeroed; entries before start_ from an earlier ladder keep their values.
  const auto from = static_cast<std::ptrdiff_t>(start_);
  std::fill(l.observed.begin() + from, l.observed.end(), false);
  std::fill(l.Labelling.begin() + from, l.Labelling.end(), 0.0f);
  std::fill(l.Ionoffset.begin() + from, l.Ionoffset.end(), 0);
  std::fill(l.ObservedIntensity.begin() + from, l.ObservedIntensity.end(), 0.0f);
  std::fill(l.ObservedMZ.begin() + from, l.ObservedMZ.end(), 0.0f);
  std::fill(l.byconflict.begin() + from, l.byconflict.end(), false);
  std::fill(l.CarriesXlink.begin() + from, l.CarriesXlink.end(), false);
}
