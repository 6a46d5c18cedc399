// The ion series a fragment ladder writes, as one byte: the compact ladder stores the
// byte and derives the label text from it; the shared fragment list stores the label.
// Several series share a label ("SO2" on both sides, "x" as the +45.0 series and as the
// satellite); the byte keeps them apart.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>

#include "model/peak_label.h"

enum class IonSeries : uint8_t {
  B, A, OB, StarB, SO2, LossOB,             // N-terminal main series and losses
  Y, X, OY, StarY, LossOY,                  // C-terminal; X is the +45.0 "x" series
  D, Imm, ImmIT, V, W, XSatellite,          // satellites of either side
  CStar, CPrime, CDoublePrime,              // ETD N-terminal
  ZStar, ZPrime, ZDoublePrime,              // ETD C-terminal
};
constexpr int kIonSeriesCount = static_cast<int>(IonSeries::ZDoublePrime) + 1;

// "b", "a", "ob", "*b", "SO2", "EX: loss of O from b", "y", "x", ...: entry i is the
// label of series i.
const std::array<PeakLabel, kIonSeriesCount>& IonSeriesLabels();
inline PeakLabel IonSeriesLabel(IonSeries series) { return IonSeriesLabels()[static_cast<size_t>(series)]; }

// Satellites are numbered by the residue their step adds, counted from the N-terminus;
// every other series by the residues the fragment holds.
constexpr bool CountsByResidue(IonSeries series) {
  return series >= IonSeries::D && series <= IonSeries::XSatellite;
}
