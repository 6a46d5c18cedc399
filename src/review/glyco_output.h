// The glyco result grids of the result list window: the glycopeptides with enough anchor
// peaks and oxonium ions (ResultGridGlyco) and every released glycan (SgFreeGlycan).
// Columns are found by their header text; row 1 of both grids stays empty.
//
// Reads GlycoResults (1-based), FreeGlycanResults (0-based), Scans, MGFFiles, Proteins and
// GlycanTemplates; an index outside its list leaves the cells that need it empty.
#pragma once
#include <cstdint>
#include <string>

void OutputGlycoResults(int reqAnchors, int reqOxonium);
void OutputFreeGlycanResults();

// Seconds as "125Sec / 02:05 min.".
std::string GlycoRetentionText(int32_t seconds);
