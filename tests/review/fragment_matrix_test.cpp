// The fragment matrix: b ions by their number, y ions by L - n + 1, observed ones blue.
#include <gtest/gtest.h>

#include "review/form_fragment_matrix.h"
#include "review/spectrum_fixture.h"

namespace {

using FragmentMatrix = SpectrumTest;

TEST_F(FragmentMatrix, RowsPairBOfTheRowWithYFromTheOtherEnd) {
  const int r = AddResult(1, 20, 1, 1);  // MKPEP
  CurrentResult = r;
  AddFragment(200.125f, 1, "b", 2);
  CidFragment.observed[0] = true;
  AddFragment(100.5f, 2, "b", 2);
  AddFragment(70.0f, 3, "b", 2);
  AddFragment(300.25f, 1, "y", 2);
  AddFragment(180.0f, 1, "a", 2);
  AddFragment(190.0f, 1, "ob", 3);
  AddFragment(290.0f, 1, "*y", 1);
  AddFragment(999.0f, 1, "y", 9);  // beyond the peptide
  AddFragment(150.0f, 1, "c*", 2);
  TFormFragmentMatrix& m = *FormFragmentMatrix;
  m.PopulateMatrix();
  ui::StringGrid& g = m.SgFragmentMatrix;
  auto cell = [&](const char* header, int row) { return g.Cells(g.ColumnByHeader(header), row); };
  ASSERT_EQ(g.RowCount(), 6);
  EXPECT_EQ(cell("#b", 2), "2");
  EXPECT_EQ(cell("Residue", 2), "K");
  EXPECT_EQ(cell("#y", 2), "4");
  EXPECT_EQ(cell("b 1+", 2), "200.12") << "halves round to even";
  EXPECT_EQ(g.CellFontColor(g.ColumnByHeader("b 1+"), 2), ui::clBlue);
  EXPECT_EQ(cell("b 2+", 2), "100.5");
  EXPECT_EQ(g.CellFontColor(g.ColumnByHeader("b 2+"), 2), ui::clBlack);
  EXPECT_EQ(cell("y 1+", 4), "300.25") << "y2 of a 5-mer stands in row 4";
  EXPECT_EQ(cell("a", 2), "180");
  EXPECT_EQ(cell("bo", 3), "190");
  EXPECT_EQ(cell("y*", 5), "290");
  for (int row = 1; row < g.RowCount(); ++row)
    for (int col = 0; col < g.ColCount(); ++col) EXPECT_NE(g.Cells(col, row), "70") << "no charge 3";

  // A shorter peptide next: the rows follow it and the old values are gone.
  const int shorter = AddResult(1, 20, 2, 1);  // KAA
  CurrentResult = shorter;
  ClearFragments(CidFragment);
  m.PopulateMatrix();
  EXPECT_EQ(g.RowCount(), 4);
  EXPECT_EQ(cell("b 1+", 2), "");
  EXPECT_EQ(cell("Residue", 3), "A");

  // No peptide A: the grid stays as it is.
  ScanResults[shorter].PeptideAID = 0;
  g.SetCell(1, 1, "kept");
  m.PopulateMatrix();
  EXPECT_EQ(g.Cells(1, 1), "kept");
}

}  // namespace
