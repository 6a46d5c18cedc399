#include "model/denovo_blocks.h"

#include <array>

#include "model/residues.h"
#include "model/settings.h"

namespace {

// Residue masses of set A by byte, so a ladder walk is one load per letter. Read afresh
// for every build: the user may recalculate or edit the set between two steps.
std::array<float, 256> LetterMasses() {
  std::array<float, 256> masses{};
  for (int c = 0; c < 256; ++c) masses[static_cast<size_t>(c)] = ResidueMass(static_cast<char16_t>(c), 0);
  return masses;
}

}  // namespace

void DenovoLibrary::Add(std::string_view sequence, float mass, int32_t z) {
  if (start.empty()) start.push_back(0);
  letters.append(sequence);
  start.push_back(static_cast<uint32_t>(letters.size()));
  Mass.push_back(mass);
  Z.push_back(z);
}

float DenovoLadderStart(LadderSeries series, float massOffset) {
  if (series == LadderSeries::B) return massOffset;
  const double water = ResidueSets.empty() ? 0.0 : ResidueSets[0].water;
  return static_cast<float>(water + static_cast<double>(massOffset));
}

float DenovoIonMz(float running) {
  return static_cast<float>(static_cast<double>(running) + static_cast<double>(HydrogenMass));
}

void DenovoBlockList::Assign(std::shared_ptr<const DenovoLibrary> library) {
  // Emptied but not released: the next library of the run, mostly the same one at a new
  // offset, is built into the memory the last one held.
  library_ = std::move(library);
  for (auto* v : {&frequency_, &mz_, &observedIntensity_, &observedMz_}) v->clear();
  for (auto* v : {&built_, &ionFlags_, &conflicting_}) v->clear();
  hits_.clear();
  score_.clear();
  cumIntensity_.clear();
}

void DenovoBlockList::SetFrequencies(const std::vector<float>& frequencies) {
  frequency_.assign(frequencies.begin(), frequencies.end());
  frequency_.resize(size(), 0.f);
}

void DenovoBlockList::SetFrequency(size_t i, float f) {
  if (frequency_.empty()) frequency_.assign(size(), 0.f);
  frequency_[i] = f;
}

void DenovoBlockList::EnsureIonFigures() {
  if (!ionFlags_.empty()) return;
  const size_t ions = library_->letters.size();
  observedIntensity_.assign(ions, kNotFound);
  observedMz_.assign(ions, 0.f);
  ionFlags_.assign(ions, 0);
}

void DenovoBlockList::EnsureBlockFigures() {
  if (!hits_.empty()) return;
  hits_.assign(size(), 0);
  score_.assign(size(), 0);
  cumIntensity_.assign(size(), 0);
  conflicting_.assign(size(), 0);
}

void DenovoBlockList::BuildLadder(size_t i, LadderSeries series, float massOffset) {
  if (built_.empty()) {
    built_.assign(size(), 0);
    mz_.assign(library_->letters.size(), 0.f);
  }
  WriteLadder(i, series, DenovoLadderStart(series, massOffset), LetterMasses());
  built_[i] = static_cast<uint8_t>(1 + static_cast<int>(series));
  if (!ionFlags_.empty())
    for (size_t k = library_->start[i]; k < library_->start[i + 1]; ++k) {
      observedIntensity_[k] = kNotFound;
      observedMz_[k] = 0.f;
      ionFlags_[k] = 0;
    }
}

void DenovoBlockList::WriteLadder(size_t i, LadderSeries series, float start, const std::array<float, 256>& masses) {
  const std::string_view s = sequence(i);
  float* out = mz_.data() + library_->start[i];
  const size_t n = s.size();
  float running = start;
  for (size_t k = 0; k < n; ++k) {
    // y ions grow from the C-terminal letter, b ions from the N-terminal one.
    const char letter = series == LadderSeries::Y ? s[n - 1 - k] : s[k];
    running = DenovoLadderStep(running, masses[static_cast<unsigned char>(letter)]);
    out[k] = DenovoIonMz(running);
  }
}

void DenovoBlockList::BuildAllLadders(LadderSeries series, float massOffset) {
  // A fresh build leaves every ion unobserved: the per-ion figures go back to their
  // default. The buffers keep their memory, so a new offset refills them in place.
  observedIntensity_.clear();
  observedMz_.clear();
  ionFlags_.clear();
  if (!library_) return;
  const std::array<float, 256> masses = LetterMasses();
  built_.assign(size(), static_cast<uint8_t>(1 + static_cast<int>(series)));
  mz_.resize(library_->letters.size());
  const float start = DenovoLadderStart(series, massOffset);
  for (size_t i = 0; i < size(); ++i) WriteLadder(i, series, start, masses);
}

void DenovoBlockList::SetBlockFigures(size_t i, int32_t hits, int64_t cumIntensity, int32_t score, bool conflicting) {
  EnsureBlockFigures();
  hits_[i] = hits;
  cumIntensity_[i] = cumIntensity;
  score_[i] = score;
  conflicting_[i] = conflicting ? 1 : 0;
}

void DenovoBlockList::SetIonFound(size_t i, int k, float observedIntensity, float observedMz, bool conflict) {
  EnsureIonFigures();
  const size_t ion = Ion(i, k);
  observedIntensity_[ion] = observedIntensity;
  observedMz_[ion] = observedMz;
  // A conflict stays marked until the ladder is built again, as a later match on an
  // unlabelled peak does not clear it.
  ionFlags_[ion] |= static_cast<uint8_t>(kObserved | (conflict ? kConflict : 0));
}

Tdenovo DenovoBlockList::Block(size_t i) const {
  Tdenovo b;
  b.sequence = std::string(sequence(i));
  b.residues = residues(i);
  b.Mass = Mass(i);
  b.Z = Z(i);
  b.Frequency = Frequency(i);
  b.fragmentstoto = fragmentstoto(i);
  b.CumIntensity = CumIntensity(i);
  b.Score = Score(i);
  b.ConflictingBY = ConflictingBY(i);
  if (!HasLadder(i)) return b;
  const int n = b.residues;
  const bool y = Series(i) == LadderSeries::Y;
  Tfragment& f = b.DenovoFragment;
  const size_t len = static_cast<size_t>(n) + 1;
  f.mz.assign(len, 0.f);
  f.Z.assign(len, 0);
  f.ion.assign(len, PeakLabel());
  f.count.assign(len, 0);
  f.observed.assign(len, false);
  f.ObservedIntensity.assign(len, 0.f);
  f.ObservedMZ.assign(len, 0.f);
  f.byconflict.assign(len, false);
  if (y) f.sequence.assign(len, std::string());
  static const PeakLabel yLabel("Y"), bLabel("B");
  for (int k = 1; k <= n; ++k) {
    const size_t e = static_cast<size_t>(k);
    f.mz[e] = IonMz(i, k);
    f.Z[e] = 1;
    f.ion[e] = y ? yLabel : bLabel;
    f.count[e] = k;
    f.observed[e] = observed(i, k);
    f.ObservedIntensity[e] = ObservedIntensity(i, k);
    f.ObservedMZ[e] = ObservedMZ(i, k);
    f.byconflict[e] = byconflict(i, k);
    if (y) f.sequence[e] = b.sequence.substr(static_cast<size_t>(n - k));
  }
  return b;
}
