// Passes over the loaded scans and results: charge check, low-intensity filter and the
// signal-to-noise ratio of results. They work on Scans (1-based) and ScanResults
// (1-based, results 1..ResultCount) and report through the log only.
//
// Peaks are read through the scan's per-peak arrays (1-based); an annotation array shorter
// than mz (a scan no step has annotated) counts as empty for the peaks it does not reach.
#pragma once
#include <vector>

struct TScan;

// Raises the charge of scans whose last fragment lies more than 25 Da above the neutral
// precursor mass, up to three times; the second and third raise are noted in the title.
void CheckCharges();

// Mean intensity of a scan's peaks with RelativeIntensity > 10, not "isotope", m/z > 200;
// 0 when none qualifies. Needs RelativeIntensity filled.
float ScanAverageIntensity(const TScan& s);

// MGFFiles indices whose scans the cut-off spares, as the user chose at the load; emptied
// with the run state.
extern std::vector<int> LowIntensityKeptFiles;

// Marks scans whose mean peak intensity is below IntensityCutoff as ignored, except the
// scans of the files in LowIntensityKeptFiles. Scans already ignored for any reason are
// left untouched.
void SkipLowIntensityScans();

// A file of which the cut-off would skip a tenth of the scans or more: its scans (all of
// them), how many the cut-off would skip, and the lowest and highest mean intensity of
// those, so a user sees how far below the cut-off they lie.
struct TLowIntensityFile {
  int fileId;  // index into MGFFiles
  int scans;
  int wouldSkip;
  float skippedLow;
  float skippedHigh;
};
// Such files, in the order of their first scan; none while IntensityCutoff is 0. Changes
// no scan.
std::vector<TLowIntensityFile> FilesMuchBelowIntensityCutoff();

// Noise level and SNR of every linear result (noise peaks: RelativeIntensity > 5) and of
// every cross-link result (RelativeIntensity > 10). Noise is the mean RelativeIntensity
// of the peaks with no ion assigned, not "isotope", above m/z 250. A scan with no such
// peak has no measurable noise: the result keeps the neutral SNR 1 and a miss intensity 0.
void CalculateSNR();
void CalculateCrosslinkSNR();

// The pieces of CalculateSNR, for a step that walks the scans and results anyway: the
// log line it opens with; whether it sets a result's SNR (a result of the kind asked for,
// naming a scan); a scan's noise peaks (RelativeIntensity above threshold); and the
// result's miss intensity and SNR from them.
struct TScanResult;
struct ScanNoise {
  double sum = 0;
  int count = 0;
};
void LogCalculatingSNR();
bool CountsForSNR(const TScanResult& r, bool crosslinks);
ScanNoise NoiseOfScan(const TScan& s, int threshold);
void SetResultSNR(TScanResult& result, const ScanNoise& n);
