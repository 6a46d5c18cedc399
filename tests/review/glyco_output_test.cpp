/*
 * Checks the glycopeptide result list and the released-glycan list that the output functions write
 * into the result window's grids. SetUp loads the sample search and adds two glycan templates of
 * mass 1216.5, the second a modified copy of the first that carries modification 1 (Acetyl,
 * 42.25), plus a placeholder at index 0 of each list. AddGlyco appends a result on scan 2, protein
 * 1, peptide 2 and keeps slot 0 of GlycoResults free. Each test fills the results, calls the
 * output function and then reads cells by their column header, so column order does not matter.
 */
#include <gtest/gtest.h>

#include <string>

#include "model/globals.h"
#include "result_fixture.h"
#include "review/form_overscan.h"
#include "review/glyco_output.h"

namespace {

class GlycoOutputTest : public ProgramTest {
 protected:
  void SetUp() override {
    ProgramTest::SetUp();
    LoadSampleSearch();
    GlycanTemplates.assign(3, TglycanTemplate{});
    GlycanTemplates[1].name = "HexNAc(2)Hex(5)";
    GlycanTemplates[1].mass = 1216.5f;
    GlycanTemplates[2].name = "HexNAc(2)Hex(5) (+mod)";
    GlycanTemplates[2].mass = 1216.5f;
    GlycanTemplates[2].Modification = 1;
    GlycanTemplates[2].ParentTemplate = 1;
    GlycanModifications.assign(2, TGlycanmodification{});
    GlycanModifications[1].Name = "Acetyl";
    GlycanModifications[1].Mass = 42.25f;
  }
  // The returned reference is used straight away, before the next push_back can move GlycoResults.
  static TGlyresult& AddGlyco(int anchors, int oxonia, int glycan = 1) {
    if (GlycoResults.empty()) GlycoResults.resize(1);
    TGlyresult r;
    r.Scan = 2;
    r.Protein = 1;
    r.Peptide = 2;
    r.Residue = 8;
    r.Glycan = glycan;
    r.anchors = anchors;
    r.Oxonia = oxonia;
    r.notes = "Strong anchors";
    r.anchorintensity = 250;
    GlycoResults.push_back(r);
    return GlycoResults.back();
  }
  static std::string Cell(const ui::StringGrid& grid, const std::string& header, int row) {
    return grid.Cells(grid.ColumnByHeader(header), row);
  }
};

// With minimums of 2 anchors and 2 oxonia, (1,3) fails on anchors and (2,1) fails on oxonia, so
// only results 3 and 4 are listed. The glycan mass is 1216.5 + 42.25 = 1258.75. The Notes ratio
// 2.5 is anchorintensity 250 over the scan's average 100, and an average of 0 gives n/a. Retention
// 602 s is 10:02.
TEST_F(GlycoOutputTest, ListsResultsWithEnoughAnchorsAndOxonia) {
  Scans[2].AverageIntensity = 100;
  AddGlyco(1, 3);
  AddGlyco(2, 1);
  AddGlyco(2, 2, 2).obsWOglycan = true;
  AddGlyco(3, 5);
  OutputGlycoResults(2, 2);
  const ui::StringGrid& grid = FormOverscan->ResultGridGlyco;
  ASSERT_EQ(grid.RowCount(), 4);
  // Row 1 is left blank, and the results start at row 2.
  EXPECT_EQ(grid.Cells(0, 1), "");
  EXPECT_EQ(Cell(grid, "ResultID", 2), "3");
  EXPECT_EQ(Cell(grid, "ResultID", 3), "4");
  EXPECT_EQ(Cell(grid, "Glycan", 2), "HexNAc(2)Hex(5) (+mod)");
  EXPECT_EQ(Cell(grid, "Glycan mass", 2), "1258.75");
  EXPECT_EQ(Cell(grid, "Peptide", 2), "TIDER");
  EXPECT_EQ(Cell(grid, "Notes", 2), "Strong anchors / 2.5");
  EXPECT_EQ(Cell(grid, "Retention", 2), "602Sec / 10:02 min.");
  EXPECT_EQ(Cell(grid, "obs w/o glycan ?", 2), "Y");
  EXPECT_EQ(Cell(grid, "obs w/o glycan ?", 3), "N");
  EXPECT_EQ(Cell(grid, "Last residue", 2), "10");

  Scans[2].AverageIntensity = 0;
  OutputGlycoResults(2, 2);  // a second output replaces the rows
  ASSERT_EQ(grid.RowCount(), 4);
  EXPECT_EQ(Cell(grid, "Notes", 2), "Strong anchors / n/a");
}

// Entry shows the zero-based list index, so the first free glycan reads "0". Modification 0 leaves
// its cell empty, while 1 shows Acetyl.
TEST_F(GlycoOutputTest, EveryFreeGlycanFromRowTwo) {
  GlycanModifiers.assign(2, TglycanModifier{});
  GlycanModifiers[1].Name = "2-AB";
  for (int i = 0; i < 2; ++i) {
    TFreeGlycanResult r;
    r.ScanID = 1 + i;
    r.GlycanID = 1 + i;
    r.Modifier = 1;
    r.Modification = i;
    r.TotalScore = i;
    FreeGlycanResults.push_back(r);
  }
  OutputFreeGlycanResults();
  const ui::StringGrid& grid = FormOverscan->SgFreeGlycan;
  EXPECT_EQ(grid.RowCount(), 5);
  EXPECT_EQ(Cell(grid, "Entry", 1), "");
  EXPECT_EQ(Cell(grid, "Entry", 2), "0");
  EXPECT_EQ(Cell(grid, "Entry", 3), "1");
  EXPECT_EQ(Cell(grid, "Modifier", 2), "2-AB");
  EXPECT_EQ(Cell(grid, "Modification", 2), "");
  EXPECT_EQ(Cell(grid, "Modification", 3), "Acetyl");
  EXPECT_EQ(Cell(grid, "Scan", 3), "1002");
  EXPECT_EQ(Cell(grid, "Total score", 2), "0");
}

}  // namespace
