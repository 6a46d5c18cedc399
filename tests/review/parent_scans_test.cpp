// The window "Parent Scans": a row click shows its scan against its peptide, and the
// peptides whose mass matches the scan's precursor are listed.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "model/globals.h"
#include "model/ladder_cid.h"
#include "model/ladder_custom.h"
#include "model/ladder_etd.h"
#include "model/settings.h"
#include "review/form_parent_scans.h"
#include "review/form_peptide.h"
#include "review/spectrum_fixture.h"

namespace {

// Fixture on SpectrumTest that makes scan 1 a doubly charged parent with four peaks. Its helpers
// add and click rows of the Parent Scans grid, read back the matches grid, and print the shown
// fragment ladder so it can be compared by value.
class ParentScans : public SpectrumTest {
 protected:
  void SetUp() override {
    SpectrumTest::SetUp();
    MaxFragmentCharge = 2;
    Scans[1].title = "TITLE=parent 1";
    Scans[1].charge = "CHARGE=2";
    // The title later shows this intensity as a whole number: 12345.5 reads "Intensity: 12346".
    Scans[1].PrecursorIntensity = 12345.5f;
    // The memo tail checked in ARowShowsItsScanTitleAndPeptide lists the 147.1128, 148.116 and
    // 262.14 peaks in that order, and the 9.5 peak is absent from it.
    SetPeaks(Scans[1], {{147.1128f, 500, "mono"}, {148.116f, 100, "isotope"}, {9.5f, 50, ""}, {262.14f, 80, ""}});
    // AvgMZ is indexed by peak from 1, so this is the average of the first peak; the memo shows it
    // as "147.113\tmono (Avg.: 147.4)".
    Scans[1].AvgMZ[1] = 147.4f;
  }
  static ui::StringGrid& Grid() { return FormParentScans->GridParentScans; }
  // Appends a row with the given cells, by header; returns its row.
  static int AddRow(const std::map<std::string, std::string>& cells) {
    ui::StringGrid& g = Grid();
    // Rows 0 and 1 are never written here: on a grid with fewer than three rows the new row is 2,
    // otherwise it goes after the last row.
    const int r = std::max(2, g.RowCount());
    g.SetRowCount(r + 1);
    for (const auto& [header, text] : cells) g.SetCell(g.ColumnByHeader(header), r, text);
    return r;
  }
  // Column 5 is clicked for every row; the header row 0 can be clicked the same way.
  static void Click(int row) { Grid().ClickCell(5, row); }
  // Reads every row below the header, row 1 included, as text cells in column order, so tests can
  // compare whole rows.
  static std::vector<std::vector<std::string>> Matches() {
    const ui::StringGrid& g = FormParentScans->SgPrecursorMatches;
    std::vector<std::vector<std::string>> rows;
    for (int r = 1; r < g.RowCount(); ++r) {
      rows.emplace_back();
      for (int c = 0; c < g.ColCount(); ++c) rows.back().push_back(g.Cells(c, r));
    }
    return rows;
  }
  // Prints each fragment as "ion@mz" up to FragmentCount, so two ladders compare equal only if
  // ions, values and order agree.
  static std::vector<std::string> Ions(const Tfragment& f) {
    std::vector<std::string> v;
    for (int i = 0; i < FragmentCount(f); ++i)
      v.push_back(f.ion[static_cast<size_t>(i)].str() + "@" + std::to_string(f.mz[static_cast<size_t>(i)]));
    return v;
  }
};

// The grid has 27 columns from "Entry" to "Total signal intensity", with columns 1 to 3 only one
// pixel wide.
TEST_F(ParentScans, TheWindowAndItsGrids) {
  const ui::StringGrid& g = Grid();
  ASSERT_EQ(g.ColCount(), 27);
  EXPECT_EQ(g.Cells(0, 0), "Entry");
  EXPECT_EQ(g.Cells(26, 0), "Total signal intensity");
  for (int c = 1; c <= 3; ++c) EXPECT_EQ(g.ColWidth(c), 1) << g.Cells(c, 0);
  EXPECT_EQ(FormParentScans->Caption(), "Parent Scans");
  EXPECT_EQ(FormParentScans->Copytoclipboard1.Caption(), "Copy to clipboard");
  const ui::StringGrid& m = FormParentScans->SgPrecursorMatches;
  const std::vector<std::string> headers = {"Protein", "Peptide", "Mod", "Mass", "Mass Error (Da)"};
  for (size_t c = 0; c < headers.size(); ++c) EXPECT_EQ(m.Cells(static_cast<int>(c), 0), headers[c]);
}

// The row's file decides the ladder: its fragmentation, its residue sets, and the main
// window's custom fragmentation box.
TEST_F(ParentScans, TheLadderFollowsTheRowsFile) {
  struct Case {
    const char* mode;
    const char* sets;
    bool custom;
    std::function<void()> expected;
  };
  // Each expectation builds the ladder by calling the fragmenters directly. "other" falls back to
  // CID, and a checked custom box uses FragmentOther even for a CID file. Two-letter sets make two
  // calls, and only the first call passes true as its second argument.
  const std::vector<Case> cases = {
      {"ETD", "A", false, [] { FragmentOneETD(0, true, false); }},
      {"CID", "A", false, [] { FragmentOneCID(0, true, false); }},
      {"other", "B", false, [] { FragmentOneCID(1, true, false); }},
      {"ETD", "BA", false,
       [] {
         FragmentOneETD(0, true, false);
         FragmentOneETD(1, false, false);
       }},
      {"CID", "AB", true,
       [] {
         FragmentOther(0, true);
         FragmentOther(1, false);
       }},
  };
  FormMain->CbBions.SetChecked(true);
  FormMain->CbYions.SetChecked(true);
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.mode) + " " + c.sets);
    MGFFiles[0].FragmentMode = c.mode;
    MGFFiles[0].SResidueSet = c.sets;
    FormMain->CbCustomFragmentation.SetChecked(c.custom);
    // The direct fragmenter calls read the current protein and peptide, so they are set to the
    // row's ids first.
    CurrentProtein = 1;
    CurrentPeptide = 2;
    c.expected();
    const std::vector<std::string> expected = Ions(CidFragment);
    ASSERT_FALSE(expected.empty());
    // The ladder and current ids are cleared, so the click has to rebuild both from the row alone.
    NilCidFragment();
    CurrentProtein = CurrentPeptide = 0;
    Click(AddRow({{"ScanID", "1"}, {"ProteinID", "1"}, {"PeptideID", "2"}}));
    EXPECT_EQ(Ions(CidFragment), expected);
    EXPECT_EQ(CurrentProtein, 1);
    EXPECT_EQ(CurrentPeptide, 2);
  }
}

// With details on, the click sets the current scan, shows the peptide's sequence and the titled
// scan, and fills strip 1 and the peak memo.
TEST_F(ParentScans, ARowShowsItsScanTitleAndPeptide) {
  FormChart->CbDetails.SetChecked(true);
  Click(AddRow({{"ScanID", "1"}, {"ProteinID", "1"}, {"PeptideID", "2"}}));
  EXPECT_EQ(CurrentScan, 1);
  EXPECT_EQ(FormChart->Lsequence.Caption(), "TIDER");
  EXPECT_EQ(FormChart->Lscantitle.Caption(),
            "TITLE=parent 1 (CHARGE=2+) ; Parent: 500.25 ; Parentmass: 998.485; Intensity: 12346");
  EXPECT_TRUE(FormChart->Visible());
  // A non-empty middle-row cell shows the peptide was drawn into the strip.
  EXPECT_NE(FormPeptide->StripCell(1, TFormPeptide::MiddleRow, 0).text, "");
  const std::vector<std::string> memo = FormChart->Mpeaks.Lines.Items();
  const std::vector<std::string> tail = {"Parent mass:\t998.485 Z=CHARGE=2", "", "147.113\tmono (Avg.: 147.4)",
                                         "148.116\tisotope", "262.14\t"};
  ASSERT_GE(memo.size(), tail.size());
  // Only the end of the memo is compared: the parent-mass line, a blank line, then one line per
  // listed peak.
  EXPECT_EQ(std::vector<std::string>(memo.end() - static_cast<std::ptrdiff_t>(tail.size()), memo.end()), tail);
}

// A row with only a scan id moves the current scan but keeps the current protein and peptide. The
// sequence label, ladder and strip are emptied.
TEST_F(ParentScans, ABareRowClearsTheStripAndKeepsThePeptide) {
  Click(AddRow({{"ScanID", "1"}, {"ProteinID", "1"}, {"PeptideID", "2"}}));
  ASSERT_NE(FormPeptide->StripCell(1, TFormPeptide::MiddleRow, 0).text, "");
  Click(AddRow({{"ScanID", "2"}}));
  EXPECT_EQ(CurrentScan, 2);
  EXPECT_EQ(CurrentProtein, 1);
  EXPECT_EQ(CurrentPeptide, 2);
  EXPECT_EQ(FormChart->Lsequence.Caption(), "");
  EXPECT_EQ(FragmentCount(CidFragment), 0);
  EXPECT_EQ(FormPeptide->StripCell(1, TFormPeptide::MiddleRow, 0).text, "");
}

TEST_F(ParentScans, RowsWithoutAUsableScan) {
  struct Case {
    const char* scanId;
    int currentScan;  // after the click; 3 = unchanged
  };
  // "-1" and "99" leave the current scan at 3, while "abc" and the empty text set it to 0. In
  // every case the chart and ladder are still cleared.
  for (const Case& c : std::vector<Case>{{"-1", 3}, {"99", 3}, {"abc", 0}, {"", 0}}) {
    SCOPED_TRACE(c.scanId);
    CurrentScan = 3;
    // A stale point is seeded so that the count of 0 afterwards proves the click cleared the
    // series.
    FormChart->Series(kSeriesUndefined).Add(1, 1);
    FormChart->Mpeaks.Lines.Add("old");
    Click(AddRow({{"ScanID", c.scanId}}));
    EXPECT_EQ(CurrentScan, c.currentScan);
    EXPECT_EQ(FormChart->Series(kSeriesUndefined).Count(), 0);
    EXPECT_EQ(FragmentCount(CidFragment), 0);
  }
  Grid().ClickCell(5, 0);  // the header row does nothing
}

// With precursor 1000 and tolerance 0.5, both 1000.5 and 999.5 are listed, so the bound is
// inclusive. 1000.50006f is the next float above 1000.5 and is left out. Rows follow protein, then
// peptide order.
TEST_F(ParentScans, PeptidesWithinTheToleranceAreListedInListOrder) {
  Scans[1].precursormass = 1000.0f;
  Proteins[1].Peptides.resize(5);
  const float masses[] = {0, 1000.5f, 999.5f, 1000.50006f, 1000.0f};
  for (int e = 1; e <= 4; ++e) {
    Proteins[1].Peptides[static_cast<size_t>(e)].sequence = "PEP" + std::to_string(e);
    Proteins[1].Peptides[static_cast<size_t>(e)].mass = masses[e];
  }
  Proteins[1].Peptides[2].Mods.Edit().Suffix = "Oxidation (M)";
  Proteins[2].Peptides[1].mass = 1000.25f;
  ToleranceDa = 0.5f;
  Click(AddRow({{"ScanID", "1"}}));
  using Row = std::vector<std::string>;
  // Errors drop the leading zero (".5") and a zero error shows as an empty cell. The modification
  // text comes from the peptide's Mods suffix.
  EXPECT_EQ(Matches(), (std::vector<Row>{{"ALPHA", "PEP1", "", "1000.5", ".5"},
                                         {"ALPHA", "PEP2", "Oxidation (M)", "999.5", ".5"},
                                         {"ALPHA", "PEP4", "", "1000", ""},
                                         {"DECOY_BETA", "KAA", "", "1000.25", ".25"}}));
  // Before any search the tolerance is 0: exact masses only.
  ToleranceDa = 0;
  // Called directly without a click; with tolerance 0 only the exact 1000 survives, and KAA at
  // 1000.25 drops out.
  FormParentScans->CheckConflictingPeptides();
  EXPECT_EQ(Matches(), (std::vector<Row>{{"ALPHA", "PEP4", "", "1000", ""}}));
}

TEST_F(ParentScans, TheGridIsCopiedToTheClipboard) {
  AddRow({{"ScanID", "1"}, {"File", "a.mgf"}});
  FormParentScans->Copytoclipboard1.Click();
  // The clipboard holds exactly the grid's tab text, and one confirmation message is shown.
  EXPECT_EQ(host_->clipboard, Grid().ToTabText());
  EXPECT_EQ(host_->messages, std::vector<std::string>{"OK! Contents copied to clipboard"});
}

// The mass index lists what the plain loop lists, in the same order, also after the
// protein list changed under it.
TEST_F(ParentScans, TheIndexedMatchesEqualThePlainLoop) {
  // A fixed seed makes every round reproducible, so a failing round and click can be rerun.
  std::mt19937 rng(40);
  std::uniform_int_distribution<int> milli(0, 4000);
  for (int round = 0; round < 12; ++round) {
    // Between one and six entries; entry 0 stays blank, so a round can have no proteins to search.
    Proteins.assign(1 + rng() % 6, TProtein{});
    for (size_t p = 1; p < Proteins.size(); ++p) {
      Proteins[p].Name = "P" + std::to_string(p);
      Proteins[p].Peptides.resize(rng() % 40);
      for (size_t e = 1; e < Proteins[p].Peptides.size(); ++e) {
        Proteins[p].Peptides[e].sequence = "S" + std::to_string(e);
        // Masses on a coarse grid, so that equal masses and exact tolerance edges occur.
        Proteins[p].Peptides[e].mass = 1000.0f + static_cast<float>(milli(rng)) / 8.0f;
      }
    }
    for (int click = 0; click < 6; ++click) {
      Scans[1].precursormass = 1000.0f + static_cast<float>(milli(rng)) / 8.0f;
      // Tolerances 0, 0.25, 0.5, 0.75 and 1 are multiples of 0.125, so mass differences land
      // exactly on the bound.
      ToleranceDa = static_cast<float>(rng() % 5) / 4.0f;
      CurrentScan = 1;
      // The plain loop gives the reference rows; the indexed search must then produce the same
      // rows, in the same order, on the same inputs.
      FormParentScans->CheckConflictingPeptidesPlain();
      const auto plain = Matches();
      FormParentScans->CheckConflictingPeptides();
      ASSERT_EQ(Matches(), plain) << "round " << round << " click " << click;
    }
  }
}

}  // namespace
