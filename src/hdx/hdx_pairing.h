// Pairing of identified reference (H) scans with deuterated (D) scans: the largest label
// mass every peptide can carry, the pairs themselves and each pair's private scan copies.
//
// Units: masses in Da, retention times in seconds. Index bases: HDXResults is 1-based
// (entry 0 stays blank), Scans and ScanResults are 1-based, Proteins is walked whole.
// A result's Protein/Peptide/scan pointers are taken as valid: they come from ScanResults.
#pragma once
#include <string>
#include <string_view>

#include "model/analysis_results.h"
#include "model/scan.h"

// The labelling settings of the HDX Lab, read once per analysis.
struct THDXLabelSettings {
  bool labelIntra = true;      // CbLabelIntra
  bool labelCterm = false;     // CbLabelCterm
  bool labelNterm = false;     // CbLabelNterm
  std::string residues = "X";  // Eresidues, upper-cased
  float labelMassDa = 1;       // EMassRange
  int maxLabels = 1;           // EMaxHDXlabels
};

struct THDXPairSettings {
  int timeframeSec = 45;  // Etimeframe
  int minRefScore = 30;   // EMinRefScore
};

// One candidate pair as the pairing hands it on.
struct THDXPairCandidate {
  int protein = 0;
  int peptide = 0;
  int hScan = 0;
  int dScan = 0;
  float deltaMassDa = 0;
  int deltaTimeSec = 0;
};

// Largest label mass of one peptide sequence. "X" counts every residue; named letters
// count positions 2 to n - 1, a letter named twice counting twice.
float MaxHDXLevelOf(std::string_view sequence, const THDXLabelSettings& settings);
// Sets MaxHDXLevel of every peptide of every protein.
void HDXallpeptides(const THDXLabelSettings& settings);

// HDXResults back to entry 0 only.
void ResetHDXResults();
// Appends one result built from the candidate; times come from Scans.
void AddHDXResult(const THDXPairCandidate& candidate);

// Appends every pair in reference-result order, deuterated scans in index order. Reaches
// the deuterated scans through an index by charge and retention.
void PairScans(const THDXPairSettings& settings);
// The same pairs by walking every scan for every reference: the test oracle.
void PairScansPlain(const THDXPairSettings& settings);

// Fills Hscan / DScan of every result from Scans: the header fields and every peak of the
// arrays the HDX steps and windows read (m/z, intensity, charge, peak and ion type, ion
// number, mono peak, average m/z, singleton); every other field of the copy stays zero or
// empty. Consecutive results of one reference result (the same H scan and peptide) share
// one H copy: the labelling gives it the same labels for each of them.
void CopyHscans();
void CopyDscans();
// The copy of one scan, written over `copy` (every field blank first) or returned.
void CopyHDXScan(const TScan& source, TScan& copy);
TScan CopyHDXScan(const TScan& source);
