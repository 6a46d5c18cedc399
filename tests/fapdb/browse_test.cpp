// Browsing the spectral database: the header grid's sort and formats, the stored spectrum
// of an entry, sample parameters and the peptide search.
#include <gtest/gtest.h>

#include "fapdb/db_fixture.h"
#include "review/form_chart.h"

namespace {

// Each test starts with a fresh database named "browse", made by Create once the base SetUp has
// built the window; database_ keeps the path Create returns.
class BrowseTest : public DatabaseWindowTest {
 protected:
  void SetUp() override {
    DatabaseWindowTest::SetUp();
    database_ = Create("browse");
  }
  // A stored entry with its peak table, written as the archive writes them.
  void Store(int id, const std::string& peptideA, const std::string& peptideB, const std::string& file,
             const std::vector<std::tuple<float, float, std::string, std::string, int>>& peaks = {}) {
    // Every header row gets the same Score "12.3456", Protein_A "ALPHA" and Mass_error "0.01". The
    // tests below expect these shown as "12.346", "ALPHA" and ".01".
    db::Table& h = FormDB->TableHeaders;
    h.Append();
    h.SetInteger("ResultID", id);
    h.SetText("Score", "12.3456");
    h.SetText("File", file);
    h.SetText("Protein_A", "ALPHA");
    h.SetText("Peptide_A", peptideA);
    h.SetText("Peptide_B", peptideB);
    h.SetText("Mass_error", "0.01");
    h.Post();
    // Each entry's peaks live in a table of their own, "scan_<id>". TableScanData is pointed at
    // it, filled and closed again. Because Store returns void, a failing ASSERT_TRUE ends only
    // Store and the test goes on with the failure recorded.
    FormDB->CreatePeaksTable(id);
    db::Table& t = FormDB->TableScanData;
    t.SetTableName("scan_" + std::to_string(id));
    ASSERT_TRUE(t.Open());
    // Each tuple holds mz, intensity, peaktype, iontype and ioncount, in that order.
    for (const auto& [mz, intensity, peaktype, iontype, count] : peaks) {
      t.Append();
      t.SetFloat("mz", mz);
      t.SetFloat("intensity", intensity);
      t.SetText("peaktype", peaktype);
      t.SetText("iontype", iontype);
      t.SetInteger("ioncount", count);
      t.Post();
    }
    t.Close();
  }
  // Columns are found by their titles, so the tests do not depend on the grid's column order.
  static int ColumnOf(const std::string& title) { return FormDB->DBGridHeaders.ColumnByHeader(title); }
  // Row 0 of a grid holds the titles, and GridRow reads every column of one row.
  static std::vector<std::string> GridRow(const ui::StringGrid& g, int row) {
    std::vector<std::string> cells;
    for (int c = 0; c < g.ColCount(); ++c) cells.push_back(g.Cells(c, row));
    return cells;
  }

  std::string database_;
};

// Clicking a title picks the index of that field. Clicking Peptide_A picks "bypeptidea", so "AAA"
// (entry 2) comes before "KAA" (entry 1) in row 1, the first data row. Index names are "by" plus
// the lowercased title without underscores, with the capital in "Byresultid" as the one exception.
TEST_F(BrowseTest, TitlesChooseTheIndexAndEightFieldsShowThreeDecimals) {
  Store(1, "KAA", "", "b.mgf");
  Store(2, "AAA", "", "a.mgf");
  FormDB->DBGridHeaders.ClickHeader(ColumnOf("Peptide_A"), false);
  EXPECT_EQ(FormDB->TableHeaders.IndexName(), "bypeptidea");
  EXPECT_EQ(FormDB->DBGridHeaders.Cells(ColumnOf("ResultID"), 1), "2");
  struct Case {
    const char* title;
    const char* index;
  };
  for (const Case& c : {Case{"ResultID", "Byresultid"}, Case{"Mass_error", "bymasserror"}, Case{"AA_after", "byaaafter"},
                        Case{"notes", "bynotes"}}) {
    FormDB->DBGridHeaders.ClickHeader(ColumnOf(c.title), false);
    EXPECT_EQ(FormDB->TableHeaders.IndexName(), c.index) << c.title;
  }
  // The sample grid's titles do not sort.
  FormDB->DBGridSample.ClickHeader(0, false);
  EXPECT_EQ(FormDB->TableHeaders.IndexName(), "bynotes");
  FormDB->DBGridHeaders.ClickHeader(ColumnOf("ResultID"), false);
  // Three decimals round 12.3456 to "12.346", and 0.01 is shown without its leading zero.
  EXPECT_EQ(FormDB->DBGridHeaders.Cells(ColumnOf("Score"), 1), "12.346");
  EXPECT_EQ(FormDB->DBGridHeaders.Cells(ColumnOf("Mass_error"), 1), ".01");
  EXPECT_EQ(FormDB->DBGridHeaders.Cells(ColumnOf("ResultID"), 1), "1");
}

// Labels choose each peak's series. 110 y/7 goes to AYZ as "y7", 120 "isotope" to Isotopes, and
// 130 "Prec." to AYZ keeping its peaktype as label. 140 with no type goes to Undefined, 150 " b "
// is trimmed to "b2" in ABC, 160 "a" goes to Loss as "a1", and 170 "z" goes to AYZ as "z3".
TEST_F(BrowseTest, AnEntrysStoredPeaksAreDrawnByTheirLabels) {
  Store(1, "PEPTIDE", "KAA", "a.mgf",
        {{110, 5, "", "y", 7}, {120, 6, "isotope", "", 0}, {130, 7, "Prec.", "p", 0}, {140, 8, "", "", 0},
         {150, 9, "", " b ", 2}, {160, 3, "", "a", 1}, {170, 4, "", "z", 3}});
  // This stale point must be gone once the entry is drawn, because ABC then holds only the 150
  // peak.
  FormChart->Series(kSeriesABC).Add(1, 1, "old");
  // A result of the search shown before: its title must not stand over the stored entry.
  Proteins.resize(2);
  Proteins[1].Peptides.resize(2);
  Proteins[1].Peptides[1].sequence = "OLDPEPTIDE";
  ScanResults.resize(2);
  ScanResults[1].ProteinAID = ScanResults[1].PeptideAID = 1;
  CurrentResult = 1;
  ASSERT_FALSE(FormChart->ResultTitle().empty());
  // Clicking row 1 selects entry 1, the first data row.
  FormDB->DBGridHeaders.ClickCell(0, 1);
  EXPECT_EQ(FormChart->ResultTitle(), "");
  // The two peptides are joined with " X ", and an empty Peptide_B shows only Peptide_A, as entry
  // 2 does below.
  EXPECT_EQ(FormChart->Lsequence.Caption(), "PEPTIDE X KAA");
  EXPECT_EQ(FormChart->Lscantitle.Caption(), "database scan");
  EXPECT_TRUE(FormChart->Visible());
  auto points = [](int series) {
    std::vector<std::pair<double, std::string>> out;
    for (const ui::ChartPoint& p : FormChart->Series(series).Points()) out.emplace_back(p.x, p.label);
    return out;
  };
  using P = std::vector<std::pair<double, std::string>>;
  EXPECT_EQ(points(kSeriesAYZ), (P{{110, "y7"}, {130, "Prec."}, {170, "z3"}}));
  EXPECT_EQ(points(kSeriesIsotopes), (P{{120, ""}}));
  EXPECT_EQ(points(kSeriesUndefined), (P{{140, ""}}));
  EXPECT_EQ(points(kSeriesABC), (P{{150, "b2"}}));
  EXPECT_EQ(points(kSeriesLoss), (P{{160, "a1"}}));

  // The arrow keys pick the next entry; one without its peak table is said and drawn empty.
  Store(2, "KAA", "", "a.mgf");
  FormDB->DbVoskel.Run("DROP TABLE scan_2");
  ui::KeyEvent down{ui::KeyDown};
  FormDB->DBGridHeaders.PressKey(down);
  FormDB->DBGridHeaders.ReleaseKey(down);
  EXPECT_EQ(FormChart->Lsequence.Caption(), "KAA");
  EXPECT_TRUE(Said("Entry 2 has no stored peaks: there is no table scan_2"));
  // Drawing the empty entry also clears the series left by entry 1.
  EXPECT_EQ(FormChart->Series(kSeriesAYZ).Count(), 0);
}

// Button4 adds a Sample column named by ENewParameter, and "file" always stays first in the list.
// Blank or all-space names are refused. "FILE" and "temperature" are refused too, because names
// are compared without case. A name with quotes and an apostrophe is accepted, which makes three
// fields.
TEST_F(BrowseTest, ParametersAreAddedAndRenamedOnlyUnderGoodNames) {
  FormDB->ENewParameter.SetText("Temperature");
  FormDB->Button4.Click();
  EXPECT_TRUE(host_->Shown("Restructure completed"));
  EXPECT_EQ(FormDB->ListBoxDbParameters.Items.Items(), (std::vector<std::string>{"file", "Temperature"}));
  EXPECT_EQ(FormDB->DBGridSample.Cells(1, 0), "Temperature");

  struct Case {
    const char* name;
    const char* message;
  };
  for (const Case& c : {Case{"", "Please type a name for the parameter"}, Case{"  ", "Please type a name for the parameter"},
                        Case{"FILE", "The name file is taken by the column of file names"},
                        Case{"temperature", "There is already a parameter named Temperature"}}) {
    FormDB->ENewParameter.SetText(c.name);
    FormDB->Button4.Click();
    EXPECT_TRUE(host_->Shown(c.message)) << c.name;
  }
  FormDB->ENewParameter.SetText("it's \"hot\"");
  FormDB->Button4.Click();
  EXPECT_EQ(FormDB->TableSample.FieldNames().size(), 3u);

  // Button3 renames the selected parameter to EChangeParameter's text. Index 0 is the file column
  // and is refused. Renaming index 1 to a case-only variant of index 2 is refused and leaves the
  // fields as they were.
  FormDB->ListBoxDbParameters.SetItemIndex(1);
  FormDB->EChangeParameter.SetText("Heat");
  FormDB->Button3.Click();
  EXPECT_EQ(FormDB->ListBoxDbParameters.Items.Items(), (std::vector<std::string>{"file", "Heat", "it's \"hot\""}));
  FormDB->ListBoxDbParameters.SetItemIndex(0);
  FormDB->EChangeParameter.SetText("sample");
  FormDB->Button3.Click();
  EXPECT_TRUE(host_->Shown("The column of file names cannot be renamed"));
  FormDB->ListBoxDbParameters.SetItemIndex(1);
  FormDB->EChangeParameter.SetText("it's \"HOT\"");
  FormDB->Button3.Click();
  EXPECT_EQ(FormDB->TableSample.FieldNames(), (std::vector<std::string>{"file", "Heat", "it's \"hot\""}));
}

// Button5 uppercases the search text. Rows 0 and 1 are present in every result, so matches begin
// at row 2 and the row count is two plus the matches: 3 for one match, 5 for three. The file and
// Temperature columns come from the Sample row whose file equals the entry's File.
TEST_F(BrowseTest, ThePeptideSearchListsExactMatchesBeforePartialOnesWithTheirSamples) {
  FormDB->ENewParameter.SetText("Temperature");
  FormDB->Button4.Click();
  for (const char* file : {"a.mgf", "b.mgf"}) {
    FormDB->TableSample.Append();
    FormDB->TableSample.SetText("file", file);
    FormDB->TableSample.SetText("Temperature", std::string(file) == "a.mgf" ? "37" : "42");
    FormDB->TableSample.Post();
  }
  Store(1, "PEPTIDEK", "", "a.mgf");
  Store(2, "PEPTIDE", "", "b.mgf");
  Store(3, "TIDE", "", "c.mgf");

  FormDB->ESearchPeptide.SetText("peptide");
  FormDB->Button5.Click();
  EXPECT_EQ(FormDB->ESearchPeptide.Text(), "PEPTIDE");
  const ui::StringGrid& g = FormDB->SGFindPeptide;
  EXPECT_EQ(GridRow(g, 0),
            (std::vector<std::string>{"file", "Temperature", "Result ID", "Protein", "Peptide", "Modification", "Score"}));
  ASSERT_EQ(g.RowCount(), 3) << "the exact match only";
  EXPECT_EQ(GridRow(g, 2), (std::vector<std::string>{"b.mgf", "42", "2", "ALPHA", "PEPTIDE", "", "12.3456"}));
  EXPECT_TRUE(Said("peptide: PEPTIDE found in sample: b.mgf"));

  // An exact match keeps the partial pass away; its file has no sample row.
  FormDB->ESearchPeptide.SetText("tide");
  FormDB->Button5.Click();
  ASSERT_EQ(g.RowCount(), 3);
  EXPECT_TRUE(Said("peptide: TIDE found in sample: c.mgf"));
  FormDB->ESearchPeptide.SetText("IDE");
  FormDB->Button5.Click();
  // Partial matches are listed by result ID: row 2 is PEPTIDEK, row 3 is PEPTIDE, and row 4
  // (c.mgf, with no sample row) is left entirely empty, its result columns included.
  ASSERT_EQ(g.RowCount(), 5);
  EXPECT_EQ(g.Cells(4, 2), "PEPTIDEK");
  EXPECT_EQ(g.Cells(4, 3), "PEPTIDE");
  EXPECT_EQ(GridRow(g, 4), std::vector<std::string>(7)) << "c.mgf has no sample row";

  // With partial matches turned off, "IDE" has no exact match, so only the two fixed rows remain.
  FormDB->CbAcceptPartial.SetChecked(false);
  FormDB->ESearchPeptide.SetText("IDE");
  FormDB->Button5.Click();
  EXPECT_EQ(g.RowCount(), 2);
  EXPECT_TRUE(Said("no match for peptide: IDE"));
}

}  // namespace
