// The de novo block lists (DenovoBlocksY, DenovoBlocksB, DenovoTrioBlocks): one entry per
// line of a block library, each with its fragment ladder at the current mass offset and
// the figures of the last scoring against a scan.
//
// A five-residue library has 2.5 million blocks; as Tdenovo records with their ladders
// that would be gigabytes. So the entries share one parsed library (sequences, masses,
// third fields) and keep their ladders and scoring figures in flat arrays, one value per
// block or per ion. Block(i) gives the Tdenovo record as the windows read it.
//
// Index bases: entries 0-based (the library's line k is entry k - 1; the last entry is
// the empty one after the last line). Ions 1-based: ion k of a block of n letters is the
// ion of k residues, k = 1..n; Tdenovo's ladder arrays have n + 1 entries, entry 0 empty.
// Units: Da and m/z.
#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "model/analysis_results.h"

// One parsed library file; never changed after parsing, so lists can share it.
struct DenovoLibrary {
  std::string letters;          // all block sequences back to back
  std::vector<uint32_t> start;  // block i is letters[start[i], start[i + 1]); size() + 1 entries
  std::vector<float> Mass;      // field 2: residue masses without water
  std::vector<int32_t> Z;       // field 3, not used

  size_t size() const { return Mass.size(); }
  std::string_view Sequence(size_t i) const {
    return std::string_view(letters).substr(start[i], start[i + 1] - start[i]);
  }
  // Appends one block (an empty sequence for a blank line).
  void Add(std::string_view sequence, float mass, int32_t z);
};

enum class LadderSeries : uint8_t { Y, B };

class DenovoBlockList {
 public:
  size_t size() const { return library_ ? library_->size() : 0; }
  bool empty() const { return size() == 0; }
  void clear() { *this = DenovoBlockList(); }
  // The library's entries, with no ladders, frequency 0 and no scoring figures.
  void Assign(std::shared_ptr<const DenovoLibrary> library);
  const std::shared_ptr<const DenovoLibrary>& Library() const { return library_; }

  std::string_view sequence(size_t i) const { return library_->Sequence(i); }
  int32_t residues(size_t i) const { return static_cast<int32_t>(library_->start[i + 1] - library_->start[i]); }
  float Mass(size_t i) const { return library_->Mass[i]; }
  int32_t Z(size_t i) const { return library_->Z[i]; }
  float Frequency(size_t i) const { return frequency_.empty() ? 0.f : frequency_[i]; }
  void SetFrequency(size_t i, float f);
  // Every block's frequency at once, in list order.
  void SetFrequencies(const std::vector<float>& frequencies);
  const std::vector<float>& Frequencies() const { return frequency_; }

  // Ladders. Building one sets its ions unobserved (ObservedIntensity -25, no match).
  void BuildLadder(size_t i, LadderSeries series, float massOffset);
  void BuildAllLadders(LadderSeries series, float massOffset);
  bool HasLadder(size_t i) const { return !built_.empty() && built_[i] != 0; }
  LadderSeries Series(size_t i) const { return static_cast<LadderSeries>(built_[i] - 1); }
  float IonMz(size_t i, int k) const { return mz_[Ion(i, k)]; }
  bool observed(size_t i, int k) const { return !ionFlags_.empty() && (ionFlags_[Ion(i, k)] & kObserved); }
  bool byconflict(size_t i, int k) const { return !ionFlags_.empty() && (ionFlags_[Ion(i, k)] & kConflict); }
  float ObservedIntensity(size_t i, int k) const {
    return observedIntensity_.empty() ? kNotFound : observedIntensity_[Ion(i, k)];
  }
  float ObservedMZ(size_t i, int k) const { return observedMz_.empty() ? 0.f : observedMz_[Ion(i, k)]; }
  // The ladder's m/z values of one block, ions 1..n in order (for readers of whole ladders).
  const float* IonMzs(size_t i) const { return mz_.data() + library_->start[i]; }

  // Scoring figures of the last scoring.
  int32_t fragmentstoto(size_t i) const { return hits_.empty() ? 0 : hits_[i]; }
  int64_t CumIntensity(size_t i) const { return cumIntensity_.empty() ? 0 : cumIntensity_[i]; }
  int32_t Score(size_t i) const { return score_.empty() ? 0 : score_[i]; }
  bool ConflictingBY(size_t i) const { return !conflicting_.empty() && conflicting_[i] != 0; }
  void SetBlockFigures(size_t i, int32_t hits, int64_t cumIntensity, int32_t score, bool conflicting);
  // Marks ion k found on a peak of this relative intensity and m/z; conflict marks it as
  // fallen on a y-labelled peak (a mark only a new ladder clears).
  void SetIonFound(size_t i, int k, float observedIntensity, float observedMz, bool conflict);

  // The record as the windows read it: the ladder arrays hold n + 1 entries (entry 0
  // empty) once a ladder was built, none before.
  Tdenovo Block(size_t i) const;

  static constexpr float kNotFound = -25.0f;  // ObservedIntensity of an ion not found

 private:
  static constexpr uint8_t kObserved = 1, kConflict = 2;
  size_t Ion(size_t i, int k) const { return library_->start[i] + static_cast<size_t>(k - 1); }
  void EnsureIonFigures();
  // Writes the m/z of block i's ions from the running mass `start`.
  void WriteLadder(size_t i, LadderSeries series, float start, const std::array<float, 256>& masses);
  void EnsureBlockFigures();

  std::shared_ptr<const DenovoLibrary> library_;
  std::vector<float> frequency_;
  std::vector<uint8_t> built_;  // per block: 0 no ladder, else 1 + LadderSeries
  std::vector<float> mz_;       // per ion, laid out as the library's letters
  // Per ion and per block; empty until a scoring writes them (every value at its default).
  std::vector<float> observedIntensity_, observedMz_;
  std::vector<uint8_t> ionFlags_;
  std::vector<int32_t> hits_, score_;
  std::vector<int64_t> cumIntensity_;
  std::vector<uint8_t> conflicting_;
};

// The y ladder's m/z of k residues at an offset, as one step of the running sum: starts at
// water of residue set A plus the offset, grows by each letter from the C-terminal end;
// sums in double, stored as float after each letter. The b ladder starts at the offset.
float DenovoLadderStart(LadderSeries series, float massOffset);
inline float DenovoLadderStep(float running, float residueMass) {
  return static_cast<float>(static_cast<double>(running) + static_cast<double>(residueMass));
}
float DenovoIonMz(float running);
