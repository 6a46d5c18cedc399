// Golden pairs: two fragment peaks of one MS/MS scan whose neutral masses add up to the
// precursor's neutral mass, a fragment and its complement, found singly or doubly charged.
//
// Scans and UniquePrecursors are 1-based; per-peak arrays are 1-based and element 0 holds
// no peak, so it opens no pair. GPMZA and GPMZB are 1-based with a blank element 0 once
// they hold a pair, and empty otherwise. Peaks labelled "isotope" take no part. Nothing is
// reported besides the log lines.
#pragma once
#include "model/scan.h"

// Every MS/MS scan not ignored: GoldenPairsCount, GPMZA and GPMZB from nothing.
void FindGoldenPairs();
// Every unique precursor: HighestGoldenPair, the largest GoldenPairsCount of its scans.
void SetHighestGoldenPairs();

// One scan; the Plain form compares every peak with every later one and is the oracle of
// the other, which looks the complements up by m/z.
void FindScanGoldenPairs(TScan& scan);
void FindScanGoldenPairsPlain(TScan& scan);
