/*
 * Fills a string grid with one row per residue of the current result's peptide A, then places each
 * CID fragment's m/z in the column for its ion type and charge. ColumnOf turns an ion name and
 * charge into a column header and reports whether the ion is numbered from the C-terminus and
 * whether its cell gets a colour. PopulateMatrix follows CurrentResult to the peptide sequence,
 * writes the three index columns, then writes the fragments. Row 0 is the header row, so residue k
 * sits in row k.
 */
#include "review/form_fragment_matrix.h"

#include <string>
#include <vector>

#include "model/globals.h"
#include "ui/numbers.h"

namespace {

// Columns are found by header text, so every string ColumnOf returns must match one of these
// exactly.
const std::vector<std::string> kHeaders = {"# Res in protein", "#b", "Immonium", "a", "a*", "ao",  "b*", "bo",
                                           "b 1+", "b 2+", "Residue", "y 1+", "y 2+", "yo", "y*", "#y"};

// Index 0 is rejected because the arrays are read as 1-based, with slot 0 unused.
bool ValidIndex(int i, size_t size) { return i > 0 && static_cast<size_t>(i) < size; }

// The column header of a fragment, empty when the matrix has no place for it; fromC says
// the ion is counted from the C-terminus.
std::string ColumnOf(const std::string& ion, int z, bool& fromC, bool& coloured) {
  fromC = false;
  coloured = true;
  // The first two characters pick out the loss variants, such as an ion named "ob..." or "*b...".
  // A name shorter than two characters gives a shorter prefix, which matches none of them.
  const std::string two = ion.substr(0, 2);
  if (ion == "a" && z == 1) {
    coloured = false;
    return "a";
  }
  // A b ion with a charge other than 1 or 2 gets no column.
  if (ion == "b") return z == 1 ? "b 1+" : z == 2 ? "b 2+" : "";
  if (two == "ob" && z == 1) return "bo";
  if (two == "*b" && z == 1) return "b*";
  // Every ion not placed above reports fromC as true, including ions that end up with no column.
  fromC = true;
  if (ion == "y") return z == 1 ? "y 1+" : z == 2 ? "y 2+" : "";
  if (two == "oy" && z == 1) return "yo";
  if (two == "*y" && z == 1) return "y*";
  return "";
}

}  // namespace

TFormFragmentMatrix::TFormFragmentMatrix() : ui::Form("FormFragmentMatrix", "Fragment Matrix", 639, 369) {
  SgFragmentMatrix.SetHeaders(kHeaders);
  SgFragmentMatrix.RowSelect = true;
}

void TFormFragmentMatrix::PopulateMatrix() {
  // Each guard returns without touching the grid, so the previous result's rows stay shown.
  if (!ValidIndex(CurrentResult, ScanResults.size())) return;
  const TScanResult& r = ScanResults[static_cast<size_t>(CurrentResult)];
  if (!ValidIndex(r.ProteinAID, Proteins.size())) return;
  const auto& peptides = Proteins[static_cast<size_t>(r.ProteinAID)].Peptides;
  if (!ValidIndex(r.PeptideAID, peptides.size())) return;
  const std::string_view s = peptides[static_cast<size_t>(r.PeptideAID)].sequence.str();
  const int length = static_cast<int>(s.size());
  ui::StringGrid& g = SgFragmentMatrix;
  // Rows from 1 onward are cleared, and the header row 0 is kept.
  g.ClearRows(1, g.RowCount() - 1);
  // The row count is the header plus one row per residue. An empty sequence leaves only the
  // header.
  g.SetRowCount(length + 1);
  const int colB = g.ColumnByHeader("#b"), colResidue = g.ColumnByHeader("Residue"), colY = g.ColumnByHeader("#y");
  for (int row = 1; row <= length; ++row) {
    if (colB >= 0) g.SetCell(colB, row, std::to_string(row));
    if (colResidue >= 0) g.SetCell(colResidue, row, std::string(1, s[static_cast<size_t>(row - 1)]));
    // #y counts from the other end. With a sequence of length 10, row 1 shows 10 and row 10 shows
    // 1.
    if (colY >= 0) g.SetCell(colY, row, std::to_string(length - row + 1));
  }
  for (int k = 0; k < FragmentCount(CidFragment); ++k) {
    const size_t i = static_cast<size_t>(k);
    bool fromC = false, coloured = true;
    const std::string header = ColumnOf(CidFragment.ion[i], CidFragment.Z[i], fromC, coloured);
    const int col = header.empty() ? -1 : g.ColumnByHeader(header);
    const int n = CidFragment.count[i];
    // Fragments with no column, or with an ion number outside 1..length, are skipped.
    if (col < 0 || n < 1 || n > length) continue;
    // A C-terminal ion goes to the row whose #y equals its number. With length 10, y3 goes to row
    // 8.
    const int row = fromC ? length - n + 1 : n;
    g.SetCell(col, row, ui::FormatFloat("#.##", CidFragment.mz[i]));
    // The a 1+ cells are not coloured and keep the grid's default font colour.
    if (coloured) g.SetCellFontColor(col, row, CidFragment.observed[i] ? ui::clBlue : ui::clBlack);
  }
}
