#include "model/ladder_writer.h"

#include <algorithm>

namespace {

const PeakLabel kPeptideA = "A";

// Bounds what a thread keeps after a burst of long ladders.
constexpr size_t kMaxSpareSequences = 4096;
const size_t kLocalCapacity = std::string().capacity();

// Cut-off sequences that own a buffer, for the next ladder that grows a list.
std::vector<std::string>& SpareSequences() {
  thread_local std::vector<std::string> spare;
  return spare;
}

// Sequences beyond n move to the spare store; the list keeps its length until resized.
void KeepCutSequences(std::vector<std::string>& sequences, size_t n) {
  std::vector<std::string>& spare = SpareSequences();
  for (size_t i = n; i < sequences.size() && spare.size() < kMaxSpareSequences; ++i)
    if (sequences[i].capacity() > kLocalCapacity) spare.push_back(std::move(sequences[i]));
}

void AppendSequence(std::vector<std::string>& sequences, std::string_view text) {
  if (text.size() > kLocalCapacity) {
    std::vector<std::string>& spare = SpareSequences();
    if (!spare.empty()) {
      sequences.push_back(std::move(spare.back()));
      spare.pop_back();
      sequences.back().assign(text);
      return;
    }
  }
  sequences.emplace_back(text);
}

template <typename... Arrays>
size_t Shortest(const Arrays&... arrays) {
  return std::min({arrays.size()...});
}

template <typename... Arrays>
void Resize(size_t n, Arrays&... arrays) {
  (arrays.resize(n), ...);
}

}  // namespace

LadderWriter::LadderWriter(Tfragment& list, bool clear) : list_(list) {
  Tfragment& l = list_;
  if (clear) {
    // Only the arrays each ion writes are kept for writing over; Finish resets the rest.
    overwritable_ = Shortest(l.mz, l.Z, l.ion, l.count, l.sequence, l.IonMaxCharge);
    KeepCutSequences(l.sequence, overwritable_);
    Resize(overwritable_, l.mz, l.Z, l.ion, l.count, l.sequence, l.IonMaxCharge);
    start_ = 0;
  } else {
    start_ = Shortest(l.mz, l.Z, l.ion, l.count, l.observed, l.Labelling, l.Ionoffset, l.ABC, l.sequence,
                      l.IonMaxCharge, l.ObservedIntensity, l.ObservedMZ, l.byconflict, l.CarriesXlink);
    KeepCutSequences(l.sequence, start_);
    Resize(start_, l.mz, l.Z, l.ion, l.count, l.observed, l.Labelling, l.Ionoffset, l.ABC, l.sequence,
           l.IonMaxCharge, l.ObservedIntensity, l.ObservedMZ, l.byconflict, l.CarriesXlink);
    overwritable_ = start_;
  }
  next_ = start_;
}

void LadderWriter::Reserve(size_t ions) {
  Tfragment& l = list_;
  const size_t n = next_ + ions;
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

void LadderWriter::Add(float mz, int z, PeakLabel label, int count, int ionMaxCharge,
                       std::string_view sequence) {
  Tfragment& l = list_;
  if (next_ < overwritable_) {
    l.mz[next_] = mz;
    l.Z[next_] = z;
    l.ion[next_] = label;
    l.count[next_] = count;
    l.sequence[next_].assign(sequence);
    l.IonMaxCharge[next_] = ionMaxCharge;
  } else {
    l.mz.push_back(mz);
    l.Z.push_back(z);
    l.ion.push_back(label);
    l.count.push_back(count);
    AppendSequence(l.sequence, sequence);
    l.IonMaxCharge.push_back(ionMaxCharge);
  }
  ++next_;
}

void LadderWriter::Finish() {
  if (finished_) return;
  finished_ = true;
  Tfragment& l = list_;
  const size_t n = next_;
  KeepCutSequences(l.sequence, n);
  Resize(n, l.mz, l.Z, l.ion, l.count, l.observed, l.Labelling, l.Ionoffset, l.ABC, l.sequence,
         l.IonMaxCharge, l.ObservedIntensity, l.ObservedMZ, l.byconflict, l.CarriesXlink);
  const auto from = static_cast<std::ptrdiff_t>(start_);
  std::fill(l.observed.begin() + from, l.observed.end(), false);
  std::fill(l.Labelling.begin() + from, l.Labelling.end(), 0.0f);
  std::fill(l.Ionoffset.begin() + from, l.Ionoffset.end(), 0);
  std::fill(l.ObservedIntensity.begin() + from, l.ObservedIntensity.end(), 0.0f);
  std::fill(l.ObservedMZ.begin() + from, l.ObservedMZ.end(), 0.0f);
  std::fill(l.byconflict.begin() + from, l.byconflict.end(), false);
  std::fill(l.CarriesXlink.begin() + from, l.CarriesXlink.end(), false);
  std::fill(l.ABC.begin() + from, l.ABC.end(), kPeptideA);
}
