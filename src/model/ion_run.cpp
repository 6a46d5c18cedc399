#include "model/ion_run.h"

#include <cassert>

void IonRun::Set(size_t group, IonSeries series, double first, double second) {
  assert(count_[group] < kGroup);
  const size_t slot = group * kGroup + count_[group]++;
  first_[slot] = first;
  second_[slot] = second;
  seriesBits_[slot] = CompactLadder::SeriesBits(series);
}

void IonRun::Append(IonSeries series, double first, double second) { Set(0, series, first, second); }

void IonRun::AppendSatellite(IonSeries series, double first) { Set(1, series, first, 0.0); }

void IonRun::Write(IonBlock& block, double mass, double before, const ChargeDivisor& divisor, int z) const {
  // Every slot is computed, used or not, so that the loops have a fixed length (and
  // vectorise); a group writes all of its slots and the next group's ions follow the
  // used ones, over the rest. The block's slack takes the last group's unused slots.
  std::array<double, kSlots> weight;
  for (size_t k = 0; k < kGroup; ++k) weight[k] = (mass + first_[k]) + second_[k];
  for (size_t k = kGroup; k < kSlots; ++k) weight[k] = (before + first_[k]) + second_[k];
  std::array<double, kSlots> mz;
  for (size_t k = 0; k < kSlots; ++k) mz[k] = weight[k] * divisor.Inverse();
  if (!divisor.Exact()) {
    uint32_t near = 0;
    for (size_t k = 0; k < kSlots; ++k) near |= ChargeDivisor::NearFloatRounding(mz[k]);
    if (near != 0)
      for (size_t k = 0; k < kSlots; ++k) mz[k] = weight[k] / divisor.Z();
  }
  std::array<uint64_t, kSlots> ions;
  const uint64_t stepZ = block.StepZBits(z);
  for (size_t k = 0; k < kSlots; ++k) ions[k] = stepZ | seriesBits_[k];
  for (size_t group = 0; group < 2; ++group) {
    const IonBlock::Span out = block.Take(count_[group], kGroup);
    for (size_t k = 0; k < kGroup; ++k) out.mz[k] = static_cast<float>(mz[group * kGroup + k]);
    for (size_t k = 0; k < kGroup; ++k) out.ions[k] = ions[group * kGroup + k];
  }
}
