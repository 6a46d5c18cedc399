// The "Visible columns:" boxes: each shows or hides a group of columns of one grid.
#include <algorithm>

#include "review/form_overscan.h"

// Builds one entry per checkbox and hooks each box's click. The click handlers and clickOrder_
// keep the addresses of the elements of columnBoxes_, so the vector must not be reassigned or
// grown once this loop has run.
void TFormOverscan::WireColumnBoxes() {
  // Gives every listed header the same shown width. For example, at(50, {"AA set A", "AA set B"})
  // yields {("AA set A", 50), ("AA set B", 50)}.
  auto at = [](int width, std::initializer_list<const char*> headers) {
    std::vector<std::pair<std::string, int>> columns;
    for (const char* h : headers) columns.emplace_back(h, width);
    return columns;
  };
  // Appends b to a copy of a. This lets one box mix widths: CbXPeptideData gets four peptide
  // columns at 100, then six residue columns at 50.
  auto join = [](std::vector<std::pair<std::string, int>> a, const std::vector<std::pair<std::string, int>>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
  };
  ui::StringGrid* hi = &SgHiScoring;
  ui::StringGrid* mod = &StringgridModified;
  ui::StringGrid* xl = &stringgridCrossLinked;
  // Each entry names its own grid, so the same header text can appear on different grids. Some
  // cross-link headers sit under two boxes: "X-res CA", "C above cutoff" and "First res C" appear
  // both under CbProteinC (width 50) and under another box (width 100 or 50). For these, the box
  // clicked last decides the width. CbProteinC starts unchecked.
  columnBoxes_ = {
      {&CbIProtein, hi, at(100, {"Protein"})},
      {&CbIPeptide, hi, at(100, {"Peptide", "Peptide mass"})},
      {&CbIFile, hi, at(100, {"File", "Scan number", "Fragmentation mode", "Conditions"})},
      {&CbIMassError, hi, at(100, {"Mass error Da", "Mass error ppm"})},
      {&CbiFragmentData, hi, at(100, {"High b/c", "High y/z"})},
      {&CbIScore, hi, at(100, {"Score"})},
      {&CbIPrecursor, hi, at(100, {"Retention", "Precursor", "Prec. Charge", "Prec. mass", "Prec. Intensity"})},
      {&CbIFirstLast, hi, at(100, {"First residue", "Last residue"})},
      {&CbIPriorFollowing, hi, at(100, {"Previous AA", "Following AA"})},
      {&CBIVarious, hi, at(100, {"Notes", "Brutto formula"})},
      {&CbIResidueSet, hi, at(100, {"Residue set"})},

      {&CbMProtein, mod, at(100, {"Protein"})},
      {&CbMPeptideData, mod, at(100, {"Peptide", "Peptide mass"})},
      {&CbMFileAndScan, mod, at(100, {"File", "Scan number", "Fragmentation mode", "Conditions"})},
      {&CbMModificationData, mod, at(100, {"Modification", "Mod. mass", "Mod. res"})},
      {&CbMMassError, mod, at(100, {"Mass error Da", "Mass error ppm"})},
      {&CbMScore, mod, at(100, {"Score"})},
      {&CbMFragmentData, mod, at(100, {"High b/c", "High y/z", "Fragment gap"})},
      {&CbMPrecursorData, mod,
       at(100, {"Retention", "Precursor", "Prec. Charge", "Prec. mass", "Prec. Intensity"})},
      {&CbMFirstLastResidue, mod, at(100, {"First residue", "Last residue"})},
      {&CbMPriorFollowingResidue, mod, at(100, {"Previous AA", "Following AA"})},
      {&CbMVarious, mod, at(100, {"Notes", "Brutto formula"})},

      {&CbXProtein, xl, at(100, {"Protein A", "Protein B"})},
      {&CbXPeptideData, xl,
       join(at(100, {"Peptide A", "Peptide B", "Peptide A mass", "Peptide B mass"}),
            at(50, {"First res A", "First res B", "First res C", "Last res A", "Last res B", "Last res C"}))},
      {&CbXFileAndScan, xl, at(100, {"File", "Scan number", "Conditions"})},
      {&CbXModificationData, xl, at(100, {"Modifications", "Mod. mass"})},
      {&CbXMassError, xl, at(100, {"Mass error Da", "Mass error ppm"})},
      {&CbXScore, xl, at(100, {"Score"})},
      {&CbXPrecursorData, xl, at(100, {"Retention", "Precursor", "Charge", "Parent mass", "Parent Intensity"})},
      {&CbXResidues, xl, at(100, {"X-res A", "X-res B", "X-res CA", "X-res CB"})},
      {&CbXCutoff, xl, at(100, {"A above cutoff", "B above cutoff", "C above cutoff"})},
      {&CbProteinC, xl,
       at(50, {"Protein C", "Peptide C", "Peptide C mass", "X-res CA", "X-res CB", "C above cutoff", "First res C",
               "Last res C"})},
      {&CbXother, xl, at(100, {"Crosslinker", "Notes", "Formula", "Fragmentation", "Avg intensity"}), true},
      {&CbResidueSet, xl, at(50, {"AA set A", "AA set B", "AA set C"})},
      {&CbDomains, xl, at(50, {"Pep A domain", "Pep B domain", "Pep C domain"})},
  };
  // Each click moves its box to the end of clickOrder_. The list then holds every box clicked so
  // far exactly once, oldest first.
  for (const ColumnBox& group : columnBoxes_)
    group.box->OnClick = [this, &group] {
      // The box's earlier entry is dropped first, so clicking it twice never leaves a duplicate.
      clickOrder_.erase(std::remove(clickOrder_.begin(), clickOrder_.end(), &group), clickOrder_.end());
      clickOrder_.push_back(&group);
      ColumnBoxClick(group);
    };
}

// Sets the width from the box's current state: each listed column gets its own width when checked,
// and 0 when unchecked.
void TFormOverscan::ColumnBoxClick(const ColumnBox& group) {
  bool shown = group.box->Checked();
  for (const auto& [header, width] : group.columns) {
    // Columns are found by header text because users can move them. A header the grid lacks
    // returns a negative index and is skipped.
    int col = group.grid->ColumnByHeader(header);
    if (col >= 0) group.grid->SetColWidth(col, shown ? width : 0);
  }
  // The last column has no header, so it is addressed by position and shown at a fixed 100. Only
  // CbXother sets lastColumn.
  if (group.lastColumn) group.grid->SetColWidth(group.grid->ColCount() - 1, shown ? 100 : 0);
}
