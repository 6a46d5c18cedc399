// MS1 precursor features: lookups of the feature that quantifies an MS/MS precursor.
#pragma once
#include <cstdint>

// Index into MSPrecursors of the feature at the scan's precursor m/z in its parent MS1
// scan; 0 when there is none.
int32_t PrecursorFeatureOfScan(int32_t scan);
