// Scan deconvolution: one scan's fragment peaks grouped into isotope clusters of their own
// (apart from the load's deisotoping), each cluster replaced by one singly charged peak at
// its monoisotopic m/z carrying the summed cluster intensity, and the MGF block of the
// result.
//
// Peak arrays are 1-based (entry 0 holds no peak), parallel, as in TScan. Units: m/z in
// thomson; the isotope spacing tested is 1/z, not the neutron mass.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "model/peak_label.h"
#include "model/scan.h"

struct TDeconScan {
  float precursor = 0;
  float PrecursorIntensity = 0;
  int32_t charge = 0;  // the scan's numcharge
  std::string title;
  std::string finnegan;
  std::vector<float> mz;
  std::vector<float> intensity;
  std::vector<bool> peakKeep;        // monoisotopic and unclustered peaks
  std::vector<int32_t> peakCharge;   // charge of the cluster; 0 = none
  std::vector<PeakLabel> peaktype;   // "mono", "isotope" or empty (a singleton)
  std::vector<bool> PeakUsed;        // belongs to a cluster
  std::vector<int32_t> PeakParent;   // an isotope's monoisotopic peak; 0 otherwise
};

// The window's settings, read once per export.
struct DeconSettings {
  double isotopeToleranceMz = 0.1;  // allowed deviation of a spacing from 1/z
  double monoIntensityRatio = 7;    // first isotope at most this many times its mono
  double isotopeIntensityRatio = 3; // a later isotope at most this many times the previous
  bool dismissSingletons = true;
  bool skipZ1 = true;
  bool exportIsotopes = false;
};

// The scan's precursor, title, scan number and peaks, with no grouping yet.
void CopyDeconScan(const TScan& scan, TDeconScan& work);

// Groups the peaks into clusters. Start peaks are taken in order; up to 20 following
// peaks are examined, to the scan's last; a spacing above 5.1 ends the look-ahead.
void DeisotopeDeconScan(TDeconScan& work, const DeconSettings& settings);

// The deconvoluted peaks (mz and intensity only) in ascending m/z, equal m/z in the
// order of the peaks they come from.
void BuildDeconvolutedScan(const TDeconScan& work, bool dismissSingletons, TDeconScan& out);

// The block of one deconvoluted scan: the precursor as singly charged, "CHARGE=1+",
// "SCANS=" the scan's own number text, one "m/z<TAB>intensity" line per peak (each
// followed by two synthetic isotope lines when asked), CR LF lines, an empty line after.
void AppendDeconvolutedBlock(std::string& out, const TScan& scan, const TDeconScan& decon, bool exportIsotopes);
