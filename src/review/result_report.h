// The report of the linear (not cross-linked) results into the main result grids 1 to 4:
// which result goes to which grid, and the text, format and colour of every cell.
//
// Reads ScanResults (1-based, up to ResultCount), Scans, MGFFiles, Proteins and
// MSPrecursors. A result's protein or peptide is read only when its index is 1 or more and
// inside its list; otherwise the cells that need it stay as the column table says.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "input/ms1_features.h"
#include "model/protein.h"
#include "model/search_settings.h"
#include "ui/controls.h"
#include "ui/grid.h"
#include "ui/numbers.h"

// Helpers the reports share.
// The entry of a list, or null when the index is outside it.
template <class T>
const T* ListEntry(const std::vector<T>& list, int32_t index) {
  return index >= 0 && static_cast<size_t>(index) < list.size() ? &list[static_cast<size_t>(index)] : nullptr;
}
std::string FileNameOnly(const std::string& path);
// Appends the remark unless the note already carries it: a report runs again after every
// change of the result set.
void AddRemarkOnce(SharedText& note, const std::string& remark);

// The cells of one report row, each written into the column the report found for its
// field; a field whose column the grid lacks (-1) is skipped. The target is the grid or a
// block of rows filled aside.
template <class Columns, class Target = ui::StringGrid>
class ReportRowCells {
 public:
  ReportRowCells(Target& grid, const Columns& columns, int row) : grid_(grid), columns_(columns), row_(row) {}
  void Set(typename Columns::Field f, const std::string& text) const {
    if (columns_[f] >= 0) grid_.SetCell(columns_[f], row_, text);
  }
  void Set(typename Columns::Field f, const SharedText& text) const {
    if (columns_[f] >= 0) grid_.SetCell(columns_[f], row_, std::string(text));
  }
  void Number(typename Columns::Field f, const char* pattern, double x) const {
    if (columns_[f] >= 0) grid_.SetCell(columns_[f], row_, ui::FormatFloat(pattern, x));
  }
  void Int(typename Columns::Field f, int64_t x) const {
    if (columns_[f] >= 0) grid_.SetCell(columns_[f], row_, ui::IntToStr(x));
  }

 private:
  Target& grid_;
  const Columns& columns_;
  int row_;
};

struct LinearReportOptions {
  double hiScore = 10;
  double minScore = 3;
  bool selectedProteinOnly = false;  // list only the results of currentProtein
  int32_t currentProtein = 0;
  MS1Settings ms1;  // finds the MS1 feature behind the "XIC" column
};

// Results below the high score move to group 1 for good (groups 4, 6, 7 and cross-links
// excepted), and those also below the minimum score are ignored from then on.
// Any thread count gives the same.
void RegroupLinearResults(double hiScore, double minScore, int threads = 1);

// The grid (1 to 4) a linear result is listed in, or 0 when it is listed nowhere.
int LinearResultGrid(const TScanResult& result, const LinearReportOptions& options);

// Appends one row per listed result to ResultGrids 1 to 4 in result order. After every
// result that is not skipped outright, the progress bar moves to its index and pending
// window messages run. With more than one thread the rows' cells are worked out on worker
// threads and written into the grids here, in result order: the grids, the stored notes
// and the steps are those of one thread.
void ListLinearResults(const LinearReportOptions& options, ui::ProgressBar* progress, int threads = 1);

// The columns of one grid that the linear report fills, found by header once per report.
class LinearReportColumns {
 public:
  enum Field {
    ResultID, ScanID, ProteinAID, PeptideAID, ResultNumber, Score, RelScore, TestScore, Fragments, Conditions,
    File, ScanNumber, Protein, Peptide, Domain, PeptideMass, Modification, ModMass, ModRes, MassErrorDa,
    MassErrorPpm, Notes, FirstResidue, LastResidue, HighBC, HighYZ, Retention, Precursor, PrecCharge, PrecMass,
    PrecIntensity, RelHitIntensity, RelMissIntensity, SNR, BruttoFormula, PreviousAA, FollowingAA,
    FragmentationMode, ResidueSet, XIC, FieldCount
  };
  explicit LinearReportColumns(const ui::StringGrid& grid);
  int operator[](Field f) const { return columns_[f]; }  // -1: the grid has no such column

 private:
  std::array<int, FieldCount> columns_;
};

// Writes the cells of `result` (index resultIndex) into row `row`, adding the remarks of the
// stored note first.
// features may be null: "XIC" then reads "N/a".
void WriteLinearResultRow(ui::StringGrid& grid, const LinearReportColumns& columns, int row, int32_t resultIndex,
                          TScanResult& result, const ResultPrecursorFeatures* features);
// The same cells written into row `row` of a block filled aside.
void WriteLinearResultRow(ui::StringGrid::RowBlock& rows, const LinearReportColumns& columns, int row,
                          int32_t resultIndex, TScanResult& result, const ResultPrecursorFeatures* features);
