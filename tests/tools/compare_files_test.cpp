// Comparing the precursors of two loaded files: common and unique entries, the charts,
// the grid, the similarity and the MGF exports of the scans behind them.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

#include "input/mgf_reader.h"
#include "model/globals.h"
#include "model/settings.h"
#include "shell/program_test.h"
#include "tools/form_compare.h"

namespace fs = std::filesystem;

namespace {

using Entry = TFormCompare::TPset;

// Fixture of two peak-list files, `a.mgf` for list A and `b.mgf` for list B, compared at a
// tolerance of 0.1 Da. Scan 0 is left as a placeholder, so the first scan a test adds gets index
// 1.
class CompareFiles : public ProgramFolderTest {
 protected:
  void SetUp() override {
    ProgramFolderTest::SetUp();
    Scans.resize(1);
    MGFFiles.resize(3);
    MGFFiles[0].Filename = "/runs/a.mgf";
    MGFFiles[1].Filename = "/other/b.mgf";
    PeakListCount = 2;
    ToleranceDa = 0.1f;
    form_.ListBoxA.Items.Assign({"a.mgf", "b.mgf"});
    form_.ListBoxB.Items.Assign({"a.mgf", "b.mgf"});
  }
  // Adds an MS/MS scan of `file` with two fragment peaks after the zero entry at index 0. The
  // title names the scan's index in Scans, so the first scan added is "TITLE=scan 1".
  int AddScan(int file, float mz, int retention, int matched = 0) {
    TScan& s = Scans.emplace_back();
    s.FileID = file;
    s.MSLevel = 2;
    s.precursor = mz;
    s.Iretention = retention;
    s.matched = matched;
    s.PrecursorIntensity = 1000;
    s.title = "TITLE=scan " + std::to_string(Scans.size() - 1);
    s.charge = "CHARGE=2+";
    s.mz = {0, 150.25f, 250.5f};
    s.intensity = {0, 10, 20};
    return static_cast<int>(Scans.size()) - 1;
  }
  // A is chosen and its handler run before B. The sets and their common flags are read only after
  // both handlers have run.
  void Choose(int a, int b) {
    form_.ListBoxA.SetItemIndex(a);
    form_.ListBoxAClick();
    form_.ListBoxB.SetItemIndex(b);
    form_.ListBoxBClick();
  }
  TFormCompare form_;
};

TEST_F(CompareFiles, PrecursorsAreCommonWithinTheToleranceAndFifteenSeconds) {
  struct Case {
    int retentionB;
    bool byRetention;
    bool common;
  };
  // The precursors differ by 0.08 Da, inside the 0.1 Da tolerance. With retention checked, 114 s
  // against 100 s (14 s apart) is common but 116 s (16 s apart) is not. Without the retention
  // check, 116 s is common as well.
  for (const Case c : {Case{114, true, true}, Case{116, true, false}, Case{116, false, true}}) {
    // Drops the previous round's scans, so each case starts again at index 1.
    Scans.resize(1);
    AddScan(0, 500.00f, 100);
    AddScan(1, 500.08f, c.retentionB);
    AddScan(1, 900.0f, 100);  // the last scan enters its set too
    form_.CompCbRETN.SetChecked(c.byRetention);
    Choose(0, 1);
    ASSERT_EQ(form_.Aset.size(), 1u);
    ASSERT_EQ(form_.Bset.size(), 2u);
    EXPECT_EQ(form_.Aset[0].common, c.common) << c.retentionB << c.byRetention;
    EXPECT_EQ(form_.Bset[0].common, c.common);
    EXPECT_FALSE(form_.Bset[1].common);
  }
}

// Moving A from `a.mgf` to `c.mgf`, whose only precursor is 700, has to clear the common flag that
// B's 500 got from the first comparison.
TEST_F(CompareFiles, ANewFileANeverLeavesMarksOfTheOldOneInB) {
  MGFFiles.resize(4);
  MGFFiles[2].Filename = "/runs/c.mgf";
  form_.ListBoxA.Items.Add("c.mgf");
  AddScan(0, 500, 100);
  AddScan(1, 500, 100);
  AddScan(2, 700, 100);
  Choose(0, 1);
  EXPECT_TRUE(form_.Bset[0].common);
  form_.ListBoxA.SetItemIndex(2);
  form_.ListBoxAClick();
  EXPECT_FALSE(form_.Bset[0].common);
  EXPECT_EQ(form_.LSimilarity.Caption(), "0 %");
}

TEST_F(CompareFiles, SimilarityChartsAndGridFollowTheFlags) {
  form_.Aset = {{1, 0, 500, 1, true}, {1, 0, 510, 0, true}, {1, 0, 520, 0, true}, {1, 0, 530, 0, false}};
  form_.Bset = {{1, 0, 500, 0, true}, {1, 0, 510, 1, true}, {1, 0, 600, 0, false}, {1, 0, 490, 0, false},
                {1, 0, 700, 0, false}};
  // Three common entries in A and two in B give 5 common entries of 9, or 55.6 %, which is shown
  // as "56 %". Lime marks the entries whose fourth field is set. The other points are red in A and
  // blue in B.
  form_.UpdateCharts();
  EXPECT_EQ(form_.LSimilarity.Caption(), "56 %");  // 5 of 9
  EXPECT_EQ(form_.SeriesFileA.PointColor(0), ui::clLime);
  EXPECT_EQ(form_.SeriesFileA.PointColor(1), ui::clRed);
  EXPECT_EQ(form_.SeriesFileB.PointColor(0), ui::clBlue);
  EXPECT_EQ(form_.SeriesFileB.PointColor(1), ui::clLime);
  EXPECT_EQ(form_.SeriesAdditive.Count(), 5);
  EXPECT_EQ(form_.SeriesSubtractive.Count(), 4);
  // Sorted by precursor below the empty first row; common B entries have no row.
  const ui::StringGrid& g = form_.SgCompare;
  // The rows are the header, the empty first row, all 4 A entries and the 3 unique B entries (600,
  // 490, 700). Common B entries have no row of their own.
  ASSERT_EQ(g.RowCount(), 2 + 4 + 3);
  std::vector<std::string> precursors;
  for (int row = 1; row < g.RowCount(); ++row) precursors.push_back(g.Cells(0, row));
  EXPECT_EQ(precursors, (std::vector<std::string>{"", "490", "500", "510", "520", "530", "600", "700"}));
  EXPECT_EQ(g.CellColor(g.ColumnByHeader("B"), 2), ui::clBlue);
  EXPECT_EQ(g.CellColor(g.ColumnByHeader("Both"), 3), ui::Color{6684825});
  EXPECT_EQ(g.CellColor(g.ColumnByHeader("A"), 6), ui::clRed);

  // With both sets empty, the caption still reads 0 %.
  form_.Aset.clear();
  form_.Bset.clear();
  form_.CalculateIdentityRatio();
  EXPECT_EQ(form_.LSimilarity.Caption(), "0 %");
}

// Compares the indexed MarkCommon with the plain loop on 30 seeded random rounds, alternating the
// retention check. The sets may be empty. Precursors lie on a 0.05 Da grid, so many pairs fall
// exactly 0.1 Da apart, on the tolerance boundary.
TEST_F(CompareFiles, IndexedComparisonEqualsThePlainLoop) {
  std::mt19937 random(9);
  for (int round = 0; round < 30; ++round) {
    std::vector<Entry> a(std::uniform_int_distribution<size_t>(0, 200)(random));
    std::vector<Entry> b(std::uniform_int_distribution<size_t>(0, 200)(random));
    for (auto* set : {&a, &b})
      for (Entry& e : *set) {
        e.Precursor = 500.f + 0.05f * static_cast<float>(std::uniform_int_distribution<int>(0, 200)(random));
        e.RETN = std::uniform_int_distribution<int>(0, 100)(random);
        e.common = true;  // stale flags must go
      }
    std::vector<Entry> a2 = a, b2 = b;
    TFormCompare::MarkCommon(a, b, round % 2 == 0, 0.1f);
    TFormCompare::MarkCommonPlain(a2, b2, round % 2 == 0, 0.1f);
    for (size_t i = 0; i < a.size(); ++i) EXPECT_EQ(a[i].common, a2[i].common) << round;
    for (size_t i = 0; i < b.size(); ++i) EXPECT_EQ(b[i].common, b2[i].common) << round;
  }
}

// Scans 3 and 4 (800.00 and 800.06) are B's unique precursors. Scan 5 is at 800 but belongs to A,
// 1900 s after scan 3, so it never joins the "Unique B" export.
TEST_F(CompareFiles, ExportsWriteTheScansBehindTheEntriesUnderTheExactName) {
  AddScan(0, 500.00f, 100);
  AddScan(1, 500.05f, 100);
  AddScan(1, 800.00f, 100);
  AddScan(1, 800.06f, 3000);  // near B's unique precursor, at any retention
  AddScan(0, 800.00f, 2000);  // of file A, long after B's: never in "Unique B"
  Choose(0, 1);
  ASSERT_FALSE(form_.Bset[1].common);
  const std::string path = (root_ / "unique_b").string();
  // Each entry in `host_->files` answers one save dialog, in order.
  host_->files.push_back({path});
  form_.ExportUniqueB();
  EXPECT_EQ(host_->messages.back(), path + " created ok with 2 scans");
  ASSERT_TRUE(fs::exists(path)) << "the exact name, no extension added";
  EXPECT_TRUE(Scans[3].FlagExport && Scans[4].FlagExport && !Scans[5].FlagExport && !Scans[1].FlagExport);

  host_->files.push_back({(root_ / "commons.mgf").string()});
  form_.ExportCommons();
  std::ifstream in(root_ / "commons.mgf");
  std::stringstream text;
  text << in.rdbuf();
  EXPECT_NE(text.str().find("SCANS=2"), std::string::npos);
  EXPECT_NE(text.str().find("TITLE=scan 2"), std::string::npos);
  EXPECT_EQ(text.str().find("TITLE=scan 3"), std::string::npos);

  // An empty entry answers the dialog as cancelled.
  host_->files.push_back({});
  host_->messages.clear();
  form_.ExportUniqueA();
  EXPECT_TRUE(host_->messages.empty()) << "a cancelled dialog writes and says nothing";
}

using CompareInTheProgram = ProgramTest;

// When no peak-list files are chosen, clicking list A gives the hint and builds no A set.
TEST_F(CompareInTheProgram, WithoutFilesTheFirstListSaysSo) {
  FormCompare->ListBoxA.Items.Add("a.mgf");
  FormCompare->ListBoxA.SetItemIndex(0);
  FormCompare->ListBoxAClick();
  ASSERT_FALSE(host_->messages.empty());
  EXPECT_EQ(host_->messages.back(), "Hint: You have not yet specified any files to load !");
  EXPECT_TRUE(FormCompare->Aset.empty());
}

}  // namespace
