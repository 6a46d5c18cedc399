#include "input/ms1_features.h"

// The feature detection fills this lookup; until then no scan has a feature.
int32_t PrecursorFeatureOfScan(int32_t) { return 0; }
