// The observations behind the cross-link heat maps: residue headers of an axis, the groups
// of cross-link results that fall on one residue pair, the dead-end results that mark a
// residue, and the per-condition counts of the conditions table.
//
// Index bases: Scans, Proteins, ScanResults, Crosslinks and UniqueCrosslinks 1-based
// (element 0 blank); MGFFiles and Conditions 0-based; residue numbers 1-based in their
// protein. A result whose scan, protein or candidate index names no entry is passed over.
// The hashed operations keep a plain loop beside them as the test oracle; both give the
// same groups in the same order.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "ui/controls.h"

// The residue headers of one axis: position 1 the protein's N-terminus, then every residue
// whose letter occurs in `xa` or `xb`. Empty when no residue matches (the N-terminus too).
std::vector<std::string> AxisHeaders(const std::string& sequence, const std::string& xa, const std::string& xb);

// The highest index in Proteins whose Name is `name`; -1 when none.
int LastProteinNamed(const std::string& name);

// One cell group of the observed map. ResA/ResB: the residues of side A and B of its first
// result; RowRes/ColRes: the residues as drawn (the row and the column header number).
struct TheatmapEntry {
  int ResA = 0;
  int ResB = 0;
  std::vector<int> ResultPointers;  // into ScanResults: the first result, then ascending
  int RowRes = 0;
  int ColRes = 0;
  bool operator==(const TheatmapEntry&) const = default;
};

// What a fill reads, taken from the window once.
struct HeatmapFill {
  int proteinColumns = 0;  // FormP1Pointer
  int proteinRows = 0;     // FormP2Pointer
  bool byScore = true;     // RbByScore; else the fragment count is the cut-off
  int cutoff = 1;          // TrackFragCutoff
  // By FileID: the file's "Include" box. Read by the score fills only; a file beyond the
  // list counts as excluded.
  std::vector<char> fileIncluded;
  bool Intra() const { return proteinColumns == proteinRows; }
};

// Results of the two axis proteins on the two axes (one on each side when they differ),
// passing the cut-off and, by score, from an included file, grouped by residue pair in
// either orientation, each group in the order of its first result.
std::vector<TheatmapEntry> GroupHeatmapResults(const HeatmapFill& fill);
std::vector<TheatmapEntry> GroupHeatmapResultsPlain(const HeatmapFill& fill);

// True while result `index` still is a cross-link of the entry's proteins and residues:
// a list made from an older search names nothing else.
bool HeatmapEntryHolds(const TheatmapEntry& entry, const HeatmapFill& fill, int index);

// Cell colours of a count: white below the minimum, then light, mid and deep red.
ui::Color HeatmapCellColor(int value, int minObservations);

// The peptide spans of the linear results of the two axis proteins with score at least
// `cutoff` and a "6BS3" or "BS2G" modification: one pass over the results serves both axes.
struct DeadEndSpan {
  int protein = 0;
  int64_t first = 0, last = 0;  // residues of peptide A
};
std::vector<DeadEndSpan> DeadEndSpans(int proteinColumns, int proteinRows, int cutoff);
// Per residue 0..length of `protein`, the number of those spans that cover the residue.
std::vector<int> DeadEndCoverage(const std::vector<DeadEndSpan>& spans, int protein);
// The plain count of one residue, as the oracle.
int DeadEndCountPlain(int protein, int residue, int cutoff);

// The conditions table's observations of unique cross-link u (1..last), between proteins
// pa and pb in either order: results with score at least `cutoff`, ResultGroup 5, the
// unique cross-link's condition, proteins and residues in either orientation. Element 0
// unused; a unique cross-link of other proteins counts 0.
std::vector<int> CountConditionObservations(int pa, int pb, int cutoff);
std::vector<int> CountConditionObservationsPlain(int pa, int pb, int cutoff);
