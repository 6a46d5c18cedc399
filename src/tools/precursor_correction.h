// Charge and pre-peak correction of the MS/MS scans no result explains. Each recomputes a
// scan's neutral precursor mass under another assumption (another charge and an isotope
// offset, or a reported m/z one isotope step below the monoisotopic peak), looks for
// peptides of that mass and accepts the assumption when a peptide's fragment ladder is
// confirmed by enough labelled peaks; an accepted scan gets its corrected precursor
// fields, matched 5, and one data-mined result (group 7) per confirming peptide.
//
// Reads Scans (1-based; every element is visited, element 0 is never eligible),
// Proteins with their Peptides (every element of each list), MGFFiles (0-based) and
// MaxFragmentCharge. Masses in Da, m/z in thomson. Candidates come from a mass-sorted
// index of the peptides, in protein-then-peptide order, and are first counted on compact
// ladders against m/z-sorted peaks; the plain loop over every peptide with whole ladders
// stays beside it as the test oracle, with the same scans, results and globals after.
#pragma once
#include <cstdint>
#include <functional>

struct PrecursorCorrectionSettings {
  float tolDa = 0.05f;       // ErecalcTolerance (the pre-peak step: 0.03)
  int32_t minFragments = 5;  // ERecalcFragments (the pre-peak step: EminFragments)
  int32_t maxIsotope = 2;    // ERecalcIsotopes
  bool customFragmentation = false;  // the main window's CbCustomFragmentation
  bool indexed = true;       // false: the plain loop (the oracle)
};

// Called after each scan the loop steps over, with its index (progress and messages).
using CorrectionStep = std::function<void(int64_t scan)>;

// The candidate neutral mass of charge z and isotope offset n, in single precision:
// (m/z - n/z) * z - z * HydrogenMass, z * HydrogenMass rounded to single first.
float ChargeCandidateMass(float mz, int z, int n);
// The pre-peak m/z, m/z + 1/z, and its neutral mass.
float PrePeakMz(float mz, int z);
float PrePeakMass(float correctedMz, int z);

// Every eligible scan: charges 1 to MaxFragmentCharge but its own, offsets 0 to
// maxIsotope, until one (z, n) was accepted; every peptide within tolDa of that mass
// with enough hits gives a result noted "Z<z0>-><z> isotope: <n>". A scan nothing
// confirms keeps its charge.
void CorrectChargesOfScans(const PrecursorCorrectionSettings& settings, const CorrectionStep& step);
// Every eligible scan of positive charge: the mass of m/z + 1/z within 0.03 Da; results
// noted "Pre-peak correction". Scans of charge 0 or less are passed without a step.
void CorrectPrePeaksOfScans(const PrecursorCorrectionSettings& settings, const CorrectionStep& step);

// No search result, no ignore flag, MS/MS.
bool CorrectableScan(int64_t scan);
