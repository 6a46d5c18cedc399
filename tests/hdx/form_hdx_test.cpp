// The HDX Lab's analysis as a user starts it: settings read from the window, the busy
// guard, a bad label mass and the pairs of a small deuterated file.
#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "hdx/form_hdx.h"
#include "model/globals.h"
#include "review/form_chart.h"
#include "shell/forms.h"
#include "shell/run_preparation_fixture.h"
#include "ui/busy.h"
#include "ui/dispatch.h"

namespace {

// Fixture for the HDX analysis started from its button. Arrange builds one identified reference
// scan and two candidate deuterated scans; tests then read HDXResults, the grid and the debug log.
class HDXLab : public RunPreparationProgramTest {
 protected:
  TFormHDX& W() { return *FormHDX; }

  // A reference scan in file 0 and two deuterated partners in file 1, peptide of 2 residues.
  void Arrange() {
    // File 0 is the reference run; file 1 is typed HDX, which the analysis needs to find a
    // deuterated sample.
    MGFFiles.resize(2);
    MGFFiles[0].Filetype = "";
    MGFFiles[1].Filetype = "HDX";
    ResetList(Proteins, 2);
    TPeptide peptide;
    peptide.sequence = "PK";
    peptide.mass = 450;
    Proteins[1].Peptides.assign(2, TPeptide());
    Proteins[1].Peptides[1] = peptide;
    // The pushes make scans 1 to 3: the reference at mass 450.5 and retention 600, and partners at
    // 452.5 / 620 and 453.0 / 700.
    for (auto [file, mass, retention] : {std::tuple{0, 450.5f, 600}, {1, 452.5f, 620}, {1, 453.0f, 700}}) {
      TScan s;
      s.FileID = file;
      s.numcharge = 2;
      s.precursormass = mass;
      // m/z of the 2+ ion: (450.5 + 2 × 1.007825) / 2 ≈ 226.258.
      s.precursor = (mass + 2 * 1.007825f) / 2;
      s.Iretention = retention;
      s.MSLevel = 2;
      s.mz = {0, 200, 201, 300, 301};
      s.intensity = {0, 100, 50, 80, 40};
      Scans.push_back(s);
    }
    // The one identification: scan 1 as peptide 1 of protein 1 (PK), with score 40.
    TScanResult r;
    r.ScanID = 1;
    r.ProteinAID = 1;
    r.PeptideAID = 1;
    r.resultscore = 40;
    ScanResults.push_back(r);
  }
  // True when any debug log line contains text.
  bool LoggedLine(const std::string& text) const {
    for (const std::string& line : FormDebug->Minfo.Lines.Items())
      if (line.find(text) != std::string::npos) return true;
    return false;
  }
};

TEST_F(HDXLab, EresiduesIsShownUpperCased) {
  W().Eresidues.SetText("kk");
  EXPECT_EQ(W().Eresidues.Text(), "KK");
}

TEST_F(HDXLab, AnalysePairsWithinTheWindowAndCopiesBothScans) {
  Arrange();
  W().Etimeframe.SetText("45");
  W().CbLabelNterm.SetChecked(true);  // 2 + 1 sites of 1 Da
  W().EAlignmentscore.SetText("0");   // nothing aligns here; keep the copies
  W().BHDXAnalyse.Click();
  EXPECT_TRUE(host_->messages.empty());
  ASSERT_EQ(HDXResults.size(), 2u);
  EXPECT_FLOAT_EQ(Proteins[1].Peptides[1].Extra.Get().MaxHDXLevel, 3);
  const THDXresult& r = HDXResults[1];
  EXPECT_EQ(r.DScanPointer, 2);
  EXPECT_FLOAT_EQ(r.DeltaMass, 2);
  EXPECT_EQ(r.DeltaTime, 20);
  EXPECT_EQ(r.Hscan->mz, Scans[1].mz);
  EXPECT_EQ(r.DScan.mz, Scans[2].mz);
  // Header, the pair and the empty last row.
  ASSERT_EQ(W().StringGridCompare.RowCount(), 3);  // the kept pair is listed
  EXPECT_EQ(W().StringGridCompare.Cells(W().StringGridCompare.ColumnByHeader("Entry"), 1), "1");
  EXPECT_TRUE(FormChart->CbHDXFragIons.Checked());
  for (int series : {6, 7, 10, 18}) EXPECT_TRUE(FormChart->Series(series).Active()) << series;
  EXPECT_TRUE(LoggedLine("HDX analysis all done"));
  EXPECT_TRUE(W().BHDXAnalyse.Enabled());
}

// With no file typed HDX, only entry 0 is kept and one message points to the Deuterated sample
// choice, yet the end line is still logged.
TEST_F(HDXLab, AnalyseWithoutADeuteratedFileSaysHowToMarkOne) {
  Arrange();
  MGFFiles[1].Filetype = "Default";
  W().BHDXAnalyse.Click();
  EXPECT_EQ(HDXResults.size(), 1u);
  ASSERT_EQ(host_->messages.size(), 1u);
  EXPECT_NE(host_->messages[0].find("choose \"Deuterated sample\""), std::string::npos) << host_->messages[0];
  EXPECT_TRUE(LoggedLine("HDX analysis all done"));
}

// BHDXAnalyseClick is called directly so the InputError reaches the test. By then the earlier
// pairs are cleared down to entry 0, and the button and busy flag are restored.
TEST_F(HDXLab, BadLabelMassLeavesEntryZeroOnlyAndTheButtonOn) {
  Arrange();
  W().BHDXAnalyse.Click();
  ASSERT_EQ(HDXResults.size(), 2u);
  W().EMassRange.SetText("1,0x");
  EXPECT_THROW(W().BHDXAnalyseClick(), ui::InputError);
  EXPECT_EQ(HDXResults.size(), 1u);
  EXPECT_EQ(W().StringGridCompare.RowCount(), 2);
  EXPECT_TRUE(W().BHDXAnalyse.Enabled());
  EXPECT_FALSE(ui::Busy());
}

// CID and residue set A let the reference be annotated. The pair scores 0, below the cut-off, so
// its H copy is released while the pair stays.
TEST_F(HDXLab, AnalysisLabelsAlignsAndReleasesInOrder) {
  Arrange();
  MGFFiles[0].FragmentMode = "CID";
  MGFFiles[0].SResidueSet = "A";
  const int firstLine = FormDebug->Minfo.Lines.Count();
  W().BHDXAnalyse.Click();
  EXPECT_TRUE(host_->messages.empty());
  ASSERT_EQ(HDXResults.size(), 2u);
  EXPECT_EQ(HDXResults[1].Clusterscore, 0);
  EXPECT_TRUE(HDXResults[1].Hscan->mz.empty());  // released below the cut-off of 30
  EXPECT_EQ(HDXResults[1].DScanPointer, 2);
  const std::vector<std::string> steps = {"- annotating HDX reference scans", "annotated HDX fragmentions",
                                          "Now: aligning HDX cluster pairs", " - Status: Annotating precursor for HDX",
                                          " - compacting HDX results", " - Removed 1 low scoring HDX results",
                                          "HDX analysis all done"};
  const auto& lines = FormDebug->Minfo.Lines.Items();
  size_t next = 0;
  // Advances only on a match, so other lines may sit between the steps, but each step must come
  // after the one before it.
  for (size_t i = static_cast<size_t>(firstLine); i < lines.size() && next < steps.size(); ++i)
    if (lines[i].find(steps[next]) != std::string::npos) ++next;
  EXPECT_EQ(next, steps.size()) << "missing or out of order: " << (next < steps.size() ? steps[next] : "");
}

// A bad tolerance throws after the pairs are copied: the H copy keeps the scan's peaks, every ion
// count is 0, and there are no clusters.
TEST_F(HDXLab, BadFragmentToleranceLeavesThePairsCopiedWithoutLabels) {
  Arrange();
  W().EHDXMSMSTolerance.SetText("0.2x");
  EXPECT_THROW(W().BHDXAnalyseClick(), ui::InputError);
  ASSERT_EQ(HDXResults.size(), 2u);
  EXPECT_EQ(HDXResults[1].Hscan->mz, Scans[1].mz);
  EXPECT_EQ(HDXResults[1].Hscan->Ioncount, std::vector<int32_t>(Scans[1].mz.size(), 0));
  EXPECT_TRUE(HDXResults[1].HDXCluster.empty());
  EXPECT_EQ(W().StringGridCompare.RowCount(), 2);
  EXPECT_TRUE(W().BHDXAnalyse.Enabled());
  EXPECT_FALSE(ui::Busy());
}

// Rows are set by hand so the reset has something to clear.
TEST_F(HDXLab, SearchResetEmptiesTheGridButKeepsTheResults) {
  Arrange();
  W().BHDXAnalyse.Click();
  W().StringGridCompare.SetRowCount(4);
  W().StringGridCompare.SetCell(1, 1, "1");
  const size_t results = HDXResults.size();
  FormMain->ResetSearch();
  EXPECT_EQ(W().StringGridCompare.RowCount(), 2);
  EXPECT_EQ(W().StringGridCompare.Cells(1, 1), "");
  EXPECT_EQ(HDXResults.size(), results);
}

TEST_F(HDXLab, AnalyseRefusesWhileASearchRuns) {
  Arrange();
  {
    // Marks a run as in progress for this block, so the click adds no pair and shows one message.
    ui::BusyScope search;
    W().BHDXAnalyse.Click();
  }
  EXPECT_EQ(HDXResults.size(), 1u);
  EXPECT_EQ(host_->messages.size(), 1u);
}

}  // namespace

namespace {

// "Retention time window" and "Min. Score for output:" typed at their extremes: the release
// of weak results and the grid take one value, so every listed result keeps its scan
// copies, and a window beyond 32 bits is the widest window, not what its low bits make.
TEST_F(HDXLab, ExtremeWholeNumbersAreReadOneWayByEveryStep) {
  // Each case is the typed window, the typed cut-off, the expected pair count and the expected
  // listed rows.
  struct Case {
    const char* timeframe;
    const char* cutoff;
    size_t pairs;
    int listed;
  };
  const Case cases[] = {
      {"45", "-4294967266", 1, 1},  // its low 32 bits read 30, above every score here
      {"4294967306", "0", 2, 2},    // its low 32 bits read 10, too narrow for either partner
      {"10000000000000000000", "-1", 2, 2},
      {"-1", "0", 0, 0},
      {"abc", "abc", 0, 0},
      {"45", "2147483648", 1, 0},
      {"2147483647", "10000000000000000000", 2, 0},
  };
  for (const Case& c : cases) {
    // The lists are cleared and rebuilt so each case starts from entry 0 and the same three scans.
    ClearGlobalLists();
    Arrange();
    W().CbLabelNterm.SetChecked(true);
    W().Etimeframe.SetText(c.timeframe);
    W().EAlignmentscore.SetText(c.cutoff);
    W().BHDXAnalyse.Click();
    const std::string at = std::string(c.timeframe) + " / " + c.cutoff;
    EXPECT_TRUE(host_->messages.empty()) << at;
    // The pairs plus entry 0.
    EXPECT_EQ(HDXResults.size(), c.pairs + 1) << at;
    const ui::StringGrid& grid = W().StringGridCompare;
    // The listed rows plus the header and the empty last row.
    ASSERT_EQ(grid.RowCount(), c.listed + 2) << at;
    for (int row = 1; row <= c.listed; ++row) {
      // Entry must name an existing result whose H and D copies were not released.
      const size_t entry = static_cast<size_t>(std::stoi(grid.Cells(grid.ColumnByHeader("Entry"), row)));
      ASSERT_LT(entry, HDXResults.size()) << at;
      EXPECT_FALSE(HDXResults[entry].Hscan->mz.empty()) << at << ": listed result " << entry << " was released";
      EXPECT_FALSE(HDXResults[entry].DScan.mz.empty()) << at << ": listed result " << entry << " was released";
    }
  }
}

}  // namespace
