// Program-wide run state that the data-model utilities read.
#pragma once
#include <cstdint>

// Mass of the hydrogen atom, the charge carrier: m/z = (M + z * HydrogenMass) / z.
inline constexpr float HydrogenMass = 1.007825f;

// Lowest mean peak intensity of a usable scan; copied from the main window when a search
// starts, so it is 0 until the first search.
inline int32_t IntensityCutoff = 0;
