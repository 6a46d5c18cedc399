// The report of the cross-linked results (peptide pairs and triples) into the result list:
// high-scoring ones into stringgridCrossLinked (grid 5), the others down to the minimum
// score into SgMassMatch (grid 2), the text and colour of every cell.
//
// Reads ScanResults (1-based, up to ResultCount), Scans, MGFFiles, Proteins, Crosslinks,
// Crosslinkers and MSPrecursors; an index outside its list reads a blank record. A listed
// result without peptide A or B is skipped with a log line.
#pragma once
#include <array>
#include <cstdint>

#include "model/protein.h"
#include "ui/grid.h"

struct XlinkReportOptions {
  double hiScore = 10;
  double minScore = 3;
  bool annotateReporterIons = true;  // CbAnnotateXRI: fills "Reporter ions"
  // Rows of both grids together. A search with more listable results than this lists the
  // highest-scoring ones (at an equal score the lower index) and logs how many were left
  // out: far more rows than anyone reads would only exhaust memory.
  int32_t maxRows = 200000;
};

// The grid (5 or 2) a result is listed in, or 0 when it is listed nowhere. A cross-link
// result's group plays no part, and there is no protein filter.
int XlinkResultGrid(const TScanResult& result, const XlinkReportOptions& options);

// Appends one row per listed cross-link result to ResultGrids 5 and 2 in result order, at
// most options.maxRows of them. Grids are not cleared (the caller does) and window messages do not run. Any thread
// count gives the same.
void ListXlinkResults(const XlinkReportOptions& options, int threads = 1);

// The columns of one grid that the cross-link report fills, found by header once per report.
class XlinkReportColumns {
 public:
  enum Field {
    ResultID, ScanID, ProteinAID, PeptideAID, ProteinBID, PeptideBID, ProteinCID, PeptideCID, ResultNumber, Score,
    Fragments, FragmentsA, FragmentsB, File, Conditions, ScanNumber, ProteinA, PeptideA, ProteinC, PeptideC,
    ProteinB, PeptideB, PeptideAMass, PeptideCMass, PeptideBMass, ParentMass, MassErrorDa, MassErrorPpm,
    Modifications, ModMass, Notes, Retention, Precursor, Charge, ParentIntensity, Formula, Fragmentation, XResA,
    XResB, XResCA, XResCB, AvgIntensity, ReporterIons, AAboveCutoff, BAboveCutoff, CAboveCutoff, Crosslinker,
    AASetA, AASetB, AASetC, PepADomain, PepBDomain, PepCDomain, FirstResA, FirstResB, FirstResC, LastResA,
    LastResB, LastResC, XIC, Neighbouring, GoldenPairs, CumulatedIntensity, SetsDiffer, SNR, LinearPeptideIons,
    FieldCount
  };
  explicit XlinkReportColumns(const ui::StringGrid& grid);
  int operator[](Field f) const { return columns_[f]; }  // -1: the grid has no such column

 private:
  std::array<int, FieldCount> columns_;
};

// Writes the cells of cross-link result `result` (index resultIndex) into row `row`; the
// remarks enter the stored note once, and only when the grid has a "Notes" column.
void WriteXlinkResultRow(ui::StringGrid& grid, const XlinkReportColumns& columns, int row, int32_t resultIndex,
                         TScanResult& result, const XlinkReportOptions& options);
