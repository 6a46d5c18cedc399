// Run preparation: the passes over the loaded scans that turn a fresh load into a prepared
// run (precursor filters, precursor labels, precursor statistics, sample conditions, the
// file report and the figures the hints are made of), and the level-1 coverage of a
// protein. The main window runs them in their order (TFormMain::LoadSelectedFiles) and
// shows what they return.
//
// Index bases: Scans is 1-based (element 0 is never a scan); per-peak arrays are 1-based;
// MGFFiles is 0-based (entry i is file i); Conditions is 0-based. Masses in Da, m/z in Th.
// Nothing here reads a control: the settings come as values.
#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// The dismissal hints of the filters have been shown; both false again after a reset.
extern bool ChargeHintShown;
extern bool PeakHintShown;
extern int32_t ConditionCount;  // entries of Conditions

// The eight filter boxes of the precursor window: the charge classes 1+, 2+, 3+ and any
// other charge; the peak classes 0-9, 10-49, 50-99 and any other count.
struct TPrecursorFilterSettings {
  std::array<bool, 4> charge{true, true, true, true};  // CbZ1, CbZ2, Cbz3, CbZ4
  std::array<bool, 4> peaks{true, true, true, true};   // CbPeak1 .. CbPeak4
};

// flagZIgnore of every scan from its charge class; logs the count and, once until a
// reset, shows the dismissal hint when more than 24 % of the scans are dismissed.
void CheckPArentCharges(const TPrecursorFilterSettings& filters);
// flagFragIgnore from the peak-count class, with its log block and its once-only hint.
void CheckPArentPeaks(const TPrecursorFilterSettings& filters);
// Logs a hint when more than 75 % of the scans hold 8 peaks or fewer.
void CheckPoorFragmentation();
// MaxPrecursorCharge and MaxFragmentCharge := the highest precursor charge (at least 0),
// logged; returned for the window to show.
int32_t FindHighestPrecursorCharge();
// Conditions from the grid's "Conditions" texts (one per file row, nullopt when the grid
// has no such column), logged; then every scan's ConditionNumber from its file's text.
void ReadSampleConditions(const std::optional<std::vector<std::string>>& conditionTexts);

// Labels the peaks at the precursor m/z and at the precursor of every charge 1 to the
// scan's own ("Precursor", "Prec (m/z)z+") within toleranceMz, inclusive, and sets
// FlagStrongPrecursor when such a peak is above twice the scan's average intensity.
void AnnotatePrecursor(float toleranceMz);
// MinParentMass, MaxParentMass (masses above 100 Da count for the minimum),
// MaxPrecursorIntensity and AvgPrecursorIntensity of the loaded scans, logged.
void findminmaxprecursors();

// The numbered charge hints (1 to 3) that hold for a histogram of precursor charges
// (entry c - 1 counts charge c), in the order they are tested.
std::vector<int> ChargeHintRules(const std::array<int32_t, 10>& histogram);
const char* ChargeHintText(int rule);
// The "Status of files in this run:" block of the log: per file its kept scans and how
// many of them are MS1, MS2 and MS3 scans.
void LogFileReport();
// Scans whose precursor is their strongest peak, of all loaded scans, and its rounded
// share in percent.
struct TPrecursorDominance {
  int32_t strong = 0;
  int32_t scans = 0;
  int32_t percent = 0;
};
TPrecursorDominance CountStrongPrecursors();
// MSPrecursors back to its blank element 0 and every scan's MSprecursorPointer to 0, so
// no feature of an earlier load points into the scans of this one.
void ClearMS1Features();

// ResidueCoverage (percent, -1 for an empty sequence) and AvgPepLength of WorkProtein from
// its peptides 1 to the last.
void CalculateLevel1Coverage();
