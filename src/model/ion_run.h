// The ions of one residue step at one charge, computed together: the main series, whose
// m/z are ((mass + first) + second) / z from the step's running mass, then the
// satellites, (before + first) / z from the mass before the step's residue. Each series
// has its constant addends, so a ladder's inner loop is straight arithmetic over short
// fixed arrays instead of a branch per ion; the floats are those of computing each ion
// on its own.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>

#include "model/charge_divisor.h"
#include "model/ion_series.h"
#include "model/ladder_writer.h"

class IonRun {
 public:
  static constexpr size_t kGroup = 6;  // series per group at most

  // Appends a main series whose ions weigh (mass + first) + second.
  void Append(IonSeries series, double first, double second = 0.0);
  // Appends a satellite whose ions weigh before + first.
  void AppendSatellite(IonSeries series, double first);
  size_t size() const { return count_[0] + count_[1]; }

  // Writes the run's ions of charge z into the block, main series first, each group in
  // the order it was appended. mass and before include z protons.
  void Write(IonBlock& block, double mass, double before, const ChargeDivisor& divisor, int z) const;

 private:
  static constexpr size_t kSlots = 2 * kGroup;
  void Set(size_t group, IonSeries series, double first, double second);

  std::array<double, kSlots> first_{};
  std::array<double, kSlots> second_{};
  std::array<uint64_t, kSlots> seriesBits_{};
  std::array<size_t, 2> count_{};
};
