// Pairs of loaded MS/MS scans: precursors of one charge whose neutral masses differ by a
// given amount (scan pairing), and scans whose average fragment m/z agree (scan
// similarity). Scans are read from Scans (1-based); only MS/MS scans take part, and for
// pairing only those with a positive precursor mass (every MS1 scan has mass 0).
// The indexed searches give the plain loops' pairs in the plain loops' order; the plain
// loops stay as their oracles.
#pragma once
#include <functional>
#include <vector>

enum class PairMode { AllScans, OneIdentified, BothIdentified };

struct PairingSettings {
  float delta = 0;      // expected mass of the second scan minus the first, Da
  float tolerance = 0;  // allowed deviation from it, Da
  PairMode mode = PairMode::AllScans;
  // The listing ends after the first scan whose partners take it past this many pairs;
  // that scan keeps all its pairs.
  int limit = 500;
};

struct ScanPair {
  int first = 0, second = 0;  // indices into Scans, first < second
  bool operator==(const ScanPair&) const = default;
};

// Called after the partners of each first scan; returning false ends the listing there.
using AfterFirstScan = std::function<bool()>;

std::vector<ScanPair> FindScanPairs(const PairingSettings& settings, const AfterFirstScan& after = {});
std::vector<ScanPair> FindScanPairsPlain(const PairingSettings& settings, const AfterFirstScan& after = {});

// Pairs of MS/MS scans of one charge whose AverageMZ differ by at most 0.1, by first scan
// and then second scan ascending. `after(i)` runs after each first scan i.
using AfterScan = std::function<void(int)>;
std::vector<ScanPair> FindSimilarScans(const AfterScan& after = {});
std::vector<ScanPair> FindSimilarScansPlain(const AfterScan& after = {});
