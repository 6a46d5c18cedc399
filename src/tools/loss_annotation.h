// Peak pairs inside MS/MS scans labelled by their mass spacing, without a peptide: the
// loss groups of fragments.txt, one custom spacing, phospho losses from the precursor and
// repeating spacings (polymer-like ladders). Each tool labels peaks ("Canno", "-H3PO4",
// "-HPO3", "-" + step) and appends notes or results without a peptide (group 6 or 7).
//
// Index bases: Scans, ScanResults 1-based; a scan's peaks 1..n; LossGroups 0-based
// ("Peptide" first). m/z in thomson, spacings and masses in Da. A peak takes part in a
// pair when its intensity is above the scan's AverageIntensity and it is not labelled
// "isotope". Results are appended with CurrentProtein and CurrentPeptide at -1, and both
// are given back their values afterwards.
//
// The fragment-group and pattern searches come in two forms with the same effects: the
// plain loops (the oracle of the tests) and the indexed ones the windows run.
#pragma once
#include <cstdint>
#include <functional>
#include <string>

// Called after each searched scan with its index; may pump window messages.
using ScanProgress = std::function<void(int scan)>;

struct FragmentGroupSettings {
  float toleranceMz = 0.4f;      // EAnnotateTolerance
  int64_t minFragments = 10;     // EminAnnoFrag
  bool skipAssigned = true;      // CbSKipAssigned1
};

// Pairs whose spacing times the lower peak's charge matches an ion of a selected loss
// group (LossGroups[g].Selected); a scan of at least minFragments such pairs is named
// after its best group: its results get " + " + name, a scan without results gets one.
void AnnotateFragmentGroupsPlain(const FragmentGroupSettings& settings, const ScanProgress& progress = {});
void AnnotateFragmentGroupsIndexed(const FragmentGroupSettings& settings, const ScanProgress& progress = {});

struct CustomSpacingSettings {
  float toleranceMz = 0.4f;   // EAnnotateTolerance
  int64_t minFragments = 10;  // EminAnnoFrag
  bool skipAssigned = true;   // CbSKipAssigned1
  float spacingMz = 0;        // EcustomFragment
  std::string name = "custom";  // EcustomFragName
};

// Pairs of one spacing (no charge factor): both annotations replaced.
void AnnotateCustomSpacing(const CustomSpacingSettings& settings);

// Results of a modification strictly between 79 and 81 Da: the precursor's peaks after loss of
// H3PO4 or HPO3 are labelled and named in the result's note.
void AnnotatePhosphoLosses();

struct PatternSettings {
  float loDa = 43.8f;          // ELO
  float hiDa = 44.2f;          // EHI
  float incrementDa = 0.1f;    // EINC
  float toleranceDa = 0.02f;   // ETol
  int64_t minStepMatches = 2;  // EMinStepmatches
  int64_t minScanMatches = 10; // EMinScanMatches
  bool skipAssigned = true;    // CbSkipAssigned
};

// Scans in which many peak pairs share one spacing of the steps lo, lo + inc, ... <= hi
// get a "Repetitive peak-pattern" result (group 7) and their matched peaks the label
// "-" + step. Each step pairs an upper peak with its first lower peak in peak order.
void FindRepeatingPatternsPlain(const PatternSettings& settings, const ScanProgress& progress = {});
void FindRepeatingPatternsIndexed(const PatternSettings& settings, const ScanProgress& progress = {});
