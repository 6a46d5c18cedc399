// The MS1-level steps of a search: theoretical peptides and cross-links against the MS1
// features and against the peaks of the MS1 scans, the report of those matches, the MS/MS
// results of each feature, and the quantities of proteins and of labelled cross-links.
//
// Units: m/z in Th, masses in Da; the m/z of a mass M at charge z is (M + z * HydrogenMass)
// / z in single precision. Index bases: MSPrecursors, MS1Results, ScanResults, Proteins and
// Crosslinks are 1-based; a feature's MSresult slots are 1..100 and its MSMSresults 1-based.
// The searches poll AbortSearch after each peptide or cross-link and keep what they found.
#pragma once
#include <cstdint>

#include "model/search_settings.h"

namespace ui {
class StringGrid;
}

// Appends one MS1 result; with a cross-link index other than 0 the proteins and peptides
// are those of the cross-link.
void AddMS1Result(int32_t protein, int32_t peptide, int32_t crosslink, int32_t scan, int32_t peak);

// Empties every feature's RP counter and slots, then records each peptide of the proteins
// accepted at level 1 (mass above 400, charges 1 to its maxcharge, at most 6) in the slots
// of every feature of its m/z and charge (or of charge 0). Slot 100 takes the last of more
// than 100 matches.
void SearchMS1Precursors(const MS1Settings& settings);
void SearchMS1PrecursorsPlain(const MS1Settings& settings);
// Each cross-link at charges 2 to the sum of its peptides' maxcharge, into the same slots.
void SearchMS1PrecursorsForCrosslinks(const MS1Settings& settings);

// Empties MS1Results, then for each peptide of the accepted proteins (mass above 400) at
// charges 1 to 6 and each MS1 scan appends the scan's first peak, in stored order, that is
// no isotope, has the charge (or none), a relative intensity above 10 and lies within
// tolerance; marks the peptide observedinMS1.
void SearchMS1Peptides(const MS1Settings& settings);
void SearchMS1PeptidesPlain(const MS1Settings& settings);

// MS2Result of each MS1 result: some MS/MS result has the MS1 scan as its scan's parent.
void MatchMS1ResultsToMSMS();

// The result window's MS1 result grid, installed by the window that holds it; the report
// fills it. Null (the report only logs) while no such window exists.
void SetMS1ResultsGrid(ui::StringGrid* grid);
ui::StringGrid* MS1ResultsGrid();
// The 18 headers of that grid; "XIC" stays empty.
const char* const* MS1ResultsHeaders();
inline constexpr int kMS1ResultsColumns = 18;
// One row per MS1 result with a protein, from row 2; row 1 stays empty.
void ReportMS1Results();

// Each feature's MSMSresults (the results of its MS/MS scans) and their best score.
void AssignResultsToPrecursors();
// XAA, XAB, XBA, XBB of every cross-link result: the Quant of the first feature at the
// m/z of each label combination whose retention range (widened by 60 s) holds the scan.
// Results on scans without a charge are left at 0.
void QuantifyLabelledCrosslinks(const MS1Settings& settings);
// Proteins' XIC and RelXIC from the feature of the precursor of each scored linear result.
void QuantifyProteins(const MS1Settings& settings);

// The search driver's MS1 steps after the cross-link and glyco searches, in its order:
// with includeMS1 the peptide search of the MS1 peaks and its report; with both residue
// sets loaded the labelled cross-links; then (after the log line " status: Carrying out an
// MS-level search") the feature searches and the MS/MS results of each feature. (QuantifyProteins runs earlier, after protein scoring.)
void RunMS1LevelSteps(const MS1Settings& settings);
