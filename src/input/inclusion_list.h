// Instrument inclusion lists: the precursors of the run's results written as a
// comma-separated list an instrument can target, the import of such a list, and the scan
// filter it sets while it is loaded (every peak-list load is filtered by it).
//
// File layout: a header line, then one row per precursor with twelve fields, m/z first,
// start and end of the time window in minutes in fields 7 and 8; CR LF line ends, '.'
// decimals; a field holding a comma, a double quote or a line break is written in double
// quotes (a quote doubled), and the import reads such fields back.
// InclusionList (model/globals.h) is 1-based: rows 1 to N in file order, element 0 blank.
// Two rows closer than 0.05 m/z count as one precursor.
#pragma once
#include <string>

// Writes the results whose score reaches the main window's "Min. score" (EIncMinScore)
// to fileName + ".csv", one row per result. Fewer than five results: logs an error and
// writes nothing. A file that cannot be written is reported and no half file is left.
void ExportInclusionList(const std::string& fileName);

// The text ExportInclusionList writes, for a given minimum score.
std::string InclusionListText(int minScore);

// Replaces InclusionList with the rows of fileName and sets InclusionListLoaded. All or
// nothing: a row that cannot be read (fewer than eight fields, a field 1, 7 or 8 that is
// not a number) stops the import with a message naming the file, line and reason, and
// leaves the earlier list and flag as they were. False when nothing was imported.
bool ImportInclusionList(const std::string& fileName);

// Marks every loaded MS/MS scan (MS level above 1) whose precursor m/z lies within 0.05
// of no row as ignored, and every other MS/MS scan as in use. MS1 scans are left alone.
void ApplyInclusionList();

// The number of loaded MS/MS scans in use after the filter; logged.
int CountIncludedScans();
