// The protein result window: the listing rule and its cells, the drill-down from protein
// to peptide to scan, identical peptides, the organism purges and the settings file.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "model/ladder_choice.h"
#include "review/form_chart.h"
#include "model/search_settings.h"
#include "model/search_threads.h"
#include "review/form_overscan.h"
#include "review/form_protein_sequence.h"
#include "review/protein_fixture.h"
#include "review/protein_results.h"
#include "shell/form_debug.h"
#include "ui/busy.h"
#include "ui/files.h"

namespace {

using ProteinWindow = ProteinWindowTest;

// The cases sit on the edges of the rule. Score 20.5 with RelXIC 6 is listed. RelXIC of exactly 5
// or a score of exactly 20 is not, so both comparisons are strict. An included protein is listed
// even with score 0 and RelXIC 0. RowOf gives -1 for a missing protein and row 0 is the header, so
// "> 0" means listed.
TEST_F(ProteinWindow, ListsIncludedProteinsAndThoseScoringAboveTwentyWithRelativeXicAboveFive) {
  struct Case {
    bool include;
    float score;
    int relXic;
    bool listed;
  } cases[] = {{false, 20.5f, 6, true}, {false, 20.5f, 5, false}, {false, 20.0f, 6, false}, {true, 0, 0, true}};
  for (const Case& c : cases) {
    Proteins[2].IncludeProtein = c.include;
    Proteins[2].Voskelscore = c.score;
    Proteins[2].RelXIC = c.relXic;
    FormProteins->OutputProteinResults();
    EXPECT_EQ(RowOf(Grid(), "Protein", "BETA") > 0, c.listed) << c.score << " " << c.relXic;
  }
}

TEST_F(ProteinWindow, FillsEachRowByHeaderWithScoreAndDecoyColours) {
  struct Case {
    float score;
    const char* shown;
    ui::Color color;
  } cases[] = {{249.6f, "250", 0xC8C8FF}, {250, "250", 0x329BFF}, {499.9f, "500", 0x329BFF}, {500, "500", 0xFFFFFF}};
  // A user's column move must not matter.
  Grid().MoveColumn(Grid().ColumnByHeader("pI"), 0);
  for (const Case& c : cases) {
    Proteins[1].Voskelscore = c.score;
    FormProteins->OutputProteinResults();
    const int row = RowOf(Grid(), "Protein", "ALPHA");
    EXPECT_EQ(Cell(Grid(), "Voskel score", row), c.shown);
    EXPECT_EQ(Grid().CellColor(Grid().ColumnByHeader("Voskel score"), row), c.color) << c.score;
  }
  const int alpha = RowOf(Grid(), "Protein", "ALPHA"), decoy = RowOf(Grid(), "Protein", "DECOY_GAMMA");
  EXPECT_EQ(Grid().CellColor(Grid().ColumnByHeader("Protein"), decoy), 0x6666FFu);
  EXPECT_EQ(Grid().CellColor(Grid().ColumnByHeader("Protein"), alpha), ui::clWhite);
  EXPECT_EQ(Cell(Grid(), "# Peptides", alpha), "3");  // the digest's closing blank is no peptide
  EXPECT_EQ(Cell(Grid(), "Length", alpha), "13");
  EXPECT_EQ(Cell(Grid(), "ProteinID", alpha), "1");
  EXPECT_FALSE(Cell(Grid(), "pI", alpha).empty());  // computed where it was 0
  // ProteinID still holds the ID (checked above) but is hidden by a column width of 0.
  EXPECT_EQ(Grid().ColWidth(Grid().ColumnByHeader("ProteinID")), 0);
  // Rows 1..3 and one empty row; a second listing replaces the first.
  EXPECT_EQ(Grid().RowCount(), 5);
  EXPECT_EQ(Cell(Grid(), "Entry", 3), "3");
  EXPECT_EQ(Cell(Grid(), "Protein", 4), "");
  // ProteinGridRow ends on row 3, the last filled row, which is one above the empty closing row.
  EXPECT_EQ(ProteinGridRow, 3);
  // The XIC chart gets one bar per listed protein, labelled with its name, with x equal to its
  // entry number. DECOY_GAMMA is entry 3, so its bar is at index 2 with x 3.
  const ui::ChartSeries& bars = FormProteins->SeriesProteinXIC;
  ASSERT_EQ(bars.Count(), 3);
  EXPECT_EQ(bars.Label(2), "DECOY_GAMMA");
  EXPECT_EQ(bars.X(2), 3);
}

// With Multithreading the pI and peptide counts are worked out on threads before the list:
// the rows, cells, colours, stored pI and log lines (a pI that stops at pH 14 logs in
// protein order) are those of one thread.
TEST_F(ProteinWindow, AnyThreadCountListsAsOneThread) {
  // A fixed seed makes every run build the same 400 proteins.
  std::mt19937 random(11);
  // Most of these letters are charged residues, so the pI search has real work to do for each
  // sequence.
  const std::string letters = "DECYHKRGAPS";
  for (int k = 0; k < 400; ++k) {
    std::string sequence;
    // k % 97 == 5 picks k = 5, 102, 199, 296 and 393. These five all-R proteins are what make the
    // log-order check meaningful.
    if (k % 97 == 5)
      sequence.assign(150 + k % 7, 'R');  // stops at pH 14
    else
      for (int n = 5 + static_cast<int>(random() % 300); n > 0; --n) sequence += letters[random() % letters.size()];
    std::vector<TPeptide> peptides;
    for (int n = static_cast<int>(random() % 5); n > 0; --n) peptides.push_back(SamplePeptide("PEPK", 1, 0));
    // The blank is pushed after the real peptides, so it is not always the last entry. The peptide
    // count must skip it wherever it sits.
    if (random() % 4 == 0) peptides.push_back(SamplePeptide("", 1, 0));  // a blank inside the list
    const int id = AddProtein("P" + std::to_string(k), "", sequence, std::move(peptides));
    TProtein& p = Proteins[static_cast<size_t>(id)];
    p.IncludeProtein = random() % 5 != 0;
    p.Voskelscore = static_cast<float>(random() % 600);
    p.RelXIC = static_cast<int>(random() % 10);
    // A pI that is already set must be left alone by the threaded pass, exactly as one thread
    // leaves it.
    if (random() % 6 == 0) p.pI = 4.5f;  // worked out before: kept
  }
  // Each run restores this snapshot, so every thread count starts from identical proteins and pI
  // values.
  const std::vector<TProtein> start = Proteins;
  // The thread count is saved here and restored at the end, so later tests are unaffected.
  const int saved = MaxSearchThreads();
  auto list = [&](int threads) {
    Proteins = start;
    (threads > 1 ? FormMain->ON1 : FormMain->OFF1).Click();
    omp_set_num_threads(threads);
    // Only log lines added by this listing are compared, not earlier output.
    const int logged = FormDebug->Minfo.Lines.Count();
    FormProteins->OutputProteinResults();
    std::vector<std::string> out;
    for (int row = 0; row < Grid().RowCount(); ++row)
      for (int col = 0; col < Grid().ColCount(); ++col)
        out.push_back(Grid().Cells(col, row) + "|" + std::to_string(Grid().CellColor(col, row)));
    // The pI stored back into Proteins is compared as well, not only the grid cells.
    for (const TProtein& p : Proteins) out.push_back(std::to_string(p.pI));
    for (int line = logged; line < FormDebug->Minfo.Lines.Count(); ++line) out.push_back(FormDebug->Minfo.Lines[line]);
    return out;
  };
  const std::vector<std::string> one = list(1);
  // This check confirms that the one-thread run really reached the all-R proteins, so the later
  // comparisons include their log lines.
  EXPECT_TRUE(Logged("Error: pH is higher than 14"));
  for (const int threads : {2, 4, 8}) EXPECT_EQ(list(threads), one) << threads << " threads";
  // Multithreading is switched off and the saved thread count is put back for the tests that
  // follow.
  FormMain->OFF1.Click();
  omp_set_num_threads(saved);
}

// PEPTIDER runs from residue 3 (P) to residue 10 (R) of MKPEPTIDERGGK. GGK is in the digest but
// not observed, so it gets no row.
TEST_F(ProteinWindow, ProteinClickListsObservedPeptidesAndShowsTheCoverage) {
  ClickProtein("ALPHA");
  EXPECT_EQ(CurrentProtein, 1);
  ui::StringGrid& peptides = FormProteins->StringGridPeptides;
  EXPECT_EQ(peptides.RowCount(), 4);  // two observed peptides and the empty row
  const int row = RowOf(peptides, "Peptide", "PEPTIDER");
  EXPECT_EQ(Cell(peptides, "First AA", row), "3");
  EXPECT_EQ(Cell(peptides, "Last AA", row), "10");
  EXPECT_EQ(Cell(peptides, "Mass", row), "800");
  EXPECT_EQ(RowOf(peptides, "Peptide", "GGK"), -1);
  EXPECT_EQ(FormProteinSequence->ReCoverage.Text(), "MKPEPTIDERGGK");
  EXPECT_TRUE(FormProteinSequence->Visible());
}

// The two scan rows, and the two identical-protein rows, get different background colours.
// 0xBEF7C0 marks scan 101 and the clicked protein ALPHA, and 0xBEF3F7 marks scan 103 and BETA.
TEST_F(ProteinWindow, PeptideClickListsItsScansAndTheProteinsSharingTheSequence) {
  ClickProtein("ALPHA");
  ClickPeptide("PEPTIDER");
  EXPECT_EQ(CurrentPeptide, 2);
  ui::StringGrid& scans = FormProteins->StringGridScans;
  ASSERT_EQ(scans.RowCount(), 4);
  const int high = RowOf(scans, "Scan", "101"), low = RowOf(scans, "Scan", "103");
  EXPECT_EQ(Cell(scans, "File", low), "/runs/b.mgf");
  EXPECT_EQ(Cell(scans, "Parent", high), "799");
  // The mass error of 1 is the peptide mass 800 minus the parent 799.
  EXPECT_EQ(Cell(scans, "Mass error", high), "1");
  EXPECT_EQ(Cell(scans, "Score", high), "30");
  EXPECT_EQ(scans.RowColor(high), 0xBEF7C0u);
  EXPECT_EQ(scans.RowColor(low), 0xBEF3F7u);

  ui::StringGrid& same = FormProteins->StringGridIdenticals;
  ASSERT_EQ(same.RowCount(), 4);
  const int own = RowOf(same, "Protein", "ALPHA"), other = RowOf(same, "Protein", "BETA");
  // The position is per protein: PEPTIDER starts at residue 3 in ALPHA and at residue 2 in BETA.
  EXPECT_EQ(Cell(same, "Pos.", own), "3");
  EXPECT_EQ(Cell(same, "Pos.", other), "2");
  EXPECT_EQ(same.RowColor(own), 0xBEF7C0u);
  EXPECT_EQ(same.RowColor(other), 0xBEF3F7u);

  // The peptide is selected in the sequence view and shown lime.
  EXPECT_EQ(FormProteinSequence->ReCoverage.SelText(), "PEPTIDER");
  // Index 2 is zero-based, so it is the P that starts the peptide, matching First AA 3.
  EXPECT_EQ(FormProteinSequence->ReCoverage.ColorAt(2), ui::clLime);
}

TEST_F(ProteinWindow, ARepeatedOccurrenceOfASharedPeptideIsListedOnce) {
  // The copy goes in before the last entry, which is the closing blank. BETA then holds PEPTIDER
  // twice.
  Proteins[2].Peptides.insert(Proteins[2].Peptides.end() - 1, SamplePeptide("PEPTIDER", 2, 0));  // a copy
  ClickProtein("ALPHA");
  ClickPeptide("PEPTIDER");
  // Four rows means a header, ALPHA, BETA once and the empty row.
  EXPECT_EQ(FormProteins->StringGridIdenticals.RowCount(), 4);
}

// The index must return exactly the brute-force pairs, in ascending protein-then-peptide order.
// Slot 0 of both Proteins and each peptide list is never compared.
TEST(PeptideSequenceIndexTest, FindsWhatComparingEveryPeptideFinds) {
  ClearGlobalLists();
  std::mt19937 random(11);
  // Three letters and lengths of 1 to 3 give many repeated sequences, so most queries hit several
  // proteins. "AAAA" can never occur.
  const std::string letters = "AGK";
  for (int p = 1; p <= 60; ++p) {
    TProtein protein;
    protein.Peptides.resize(1 + random() % 8);
    for (size_t k = 1; k < protein.Peptides.size(); ++k) {
      std::string sequence;
      for (int n = 1 + random() % 3; n > 0; --n) sequence += letters[random() % 3];
      protein.Peptides[k].sequence = sequence;
    }
    Proteins.push_back(protein);
  }
  // The index is built once, before the loop and before the change below.
  PeptideSequenceIndex index;
  for (const std::string query : {"A", "AG", "KKK", "GAK", "", "AAAA"}) {
    std::vector<std::pair<int, int>> expected;
    for (size_t p = 1; p < Proteins.size(); ++p)
      for (size_t k = 1; k < Proteins[p].Peptides.size(); ++k)
        if (Proteins[p].Peptides[k].sequence == query) expected.emplace_back(p, k);
    EXPECT_EQ(index.Find(query), expected) << query;
  }
  // A changed protein list is seen without being told.
  Proteins[5].Peptides.push_back(SamplePeptide("GAK", 1, 0));
  auto hits = index.Find("GAK");
  EXPECT_NE(std::find(hits.begin(), hits.end(), std::make_pair(5, static_cast<int>(Proteins[5].Peptides.size()) - 1)),
            hits.end());
  // The global lists are cleared so that these 60 proteins do not leak into later tests.
  ClearGlobalLists();
}

// Scan 101 comes from MGFFiles[0] and scan 103 from MGFFiles[1]. The two ladders built here for
// the same peptide differ, so CidFragment shows which file's settings were used.
TEST_F(ProteinWindow, AScanOfTheSetBFileIsAnnotatedWithItsOwnLadderAfterASetAPeptideWasShown) {
  ClickProtein("ALPHA");
  ClickPeptide("PEPTIDER");
  ClickScan("101");  // set A, CID
  const TPeptide& peptide = Proteins[1].Peptides[2];
  Tfragment setA, setB;
  WriteLadderForFile(setA, MGFFiles[0], &peptide, CurrentSearchSettings().ladder, MaxFragmentCharge);
  WriteLadderForFile(setB, MGFFiles[1], &peptide, CurrentSearchSettings().ladder, MaxFragmentCharge);
  ASSERT_FALSE(setA.mz.empty());
  ASSERT_NE(setA.mz, setB.mz);
  EXPECT_EQ(CidFragment.mz, setA.mz);

  // After scan 103 is shown, every entry from 1 on must carry a sequence, so blanks left by an
  // earlier display must not survive.
  InternalFragments.resize(3);  // blank entries a former display left
  ClickScan("103");  // set B, ETD
  EXPECT_EQ(CurrentScan, 3);
  EXPECT_EQ(CurrentResult, 2);
  EXPECT_EQ(CidFragment.mz, setB.mz);
  for (size_t i = 1; i < InternalFragments.size(); ++i) EXPECT_FALSE(InternalFragments[i].sequence.empty()) << i;
  EXPECT_TRUE(FormChart->Visible());
  EXPECT_TRUE(FormChart->TbTolerance.Enabled());
  EXPECT_EQ(FormChart->Lsequence.Caption(), "PEPTIDER");
}

// The empty last row of each grid is clicked in turn. The scan click only clears the chart (the
// tolerance box is disabled), while the current indices, the ladder and every grid's row count
// stay as they were.
TEST_F(ProteinWindow, ClicksOnTheEmptyLastRowsDoNothing) {
  ClickProtein("ALPHA");
  ClickPeptide("PEPTIDER");
  ClickScan("101");
  const std::vector<float> ladder = CidFragment.mz;
  const int peptideRows = FormProteins->StringGridPeptides.RowCount();
  const int scanRows = FormProteins->StringGridScans.RowCount();

  Click(FormProteins->StringGridScans, scanRows - 1);  // clears the spectrum, shows nothing
  EXPECT_FALSE(FormChart->TbTolerance.Enabled());
  Click(FormProteins->StringGridPeptides, peptideRows - 1);
  Click(Grid(), Grid().RowCount() - 1);
  EXPECT_EQ(CurrentScan, 1);
  EXPECT_EQ(CurrentProtein, 1);
  EXPECT_EQ(CurrentPeptide, 2);
  EXPECT_EQ(CidFragment.mz, ladder);
  EXPECT_EQ(FormProteins->StringGridScans.RowCount(), scanRows);
  EXPECT_EQ(FormProteins->StringGridPeptides.RowCount(), peptideRows);
}

// Button4 purges the selected protein's organism. The answer queued on host_ is what the
// confirmation question returns. Results 3 and 5 become ignored, and scan 4 loses its only match,
// so its matched count drops to 0.
TEST_F(ProteinWindow, PurgingAnOrganismAsksFirstAndKeepsSharedScansMatched) {
  // No organism: no question (an unanswered one would fail the test), nothing changes.
  Grid().SelectCell(1, RowOf(Grid(), "Protein", "DECOY_GAMMA"));
  FormProteins->Button4.Click();
  EXPECT_TRUE(host_->messages.empty());

  Grid().SelectCell(1, RowOf(Grid(), "Protein", "BETA"));
  // Cancel is queued first, so nothing must change after this click.
  host_->answers.push_back(ui::mbCancel);
  FormProteins->Button4.Click();
  EXPECT_TRUE(host_->Shown("This will delete all search references to Mus musculus. Please confirm"));
  EXPECT_TRUE(Proteins[2].IncludeProtein);
  EXPECT_FALSE(ScanResults[3].ignore);

  host_->answers.push_back(ui::mbOK);
  FormProteins->Button4.Click();
  EXPECT_FALSE(Proteins[2].IncludeProtein);
  EXPECT_TRUE(Proteins[1].IncludeProtein);
  EXPECT_TRUE(ScanResults[3].ignore);
  EXPECT_TRUE(ScanResults[5].ignore);
  EXPECT_FALSE(ScanResults[4].ignore);
  EXPECT_EQ(Scans[4].matched, 0);
  EXPECT_EQ(Scans[2].matched, 1);  // ALPHA's result still stands on it
  EXPECT_EQ(RowOf(Grid(), "Protein", "BETA"), -1);
  EXPECT_EQ(FormProteins->SeriesProteinXIC.Count(), 2);
  EXPECT_TRUE(Logged("Removing all references to Mus musculus"));
  EXPECT_TRUE(Logged("done!"));
}

// Three rows remain: the header, ALPHA and the empty closing row.
TEST_F(ProteinWindow, KeepingOneOrganismDropsEveryOther) {
  Grid().SelectCell(1, RowOf(Grid(), "Protein", "ALPHA"));
  host_->answers.push_back(ui::mbOK);
  FormProteins->Button5.Click();
  EXPECT_TRUE(host_->Shown("This will delete references to all organisms, except: Homo sapiens. Please confirm"));
  EXPECT_TRUE(Proteins[1].IncludeProtein);
  EXPECT_FALSE(Proteins[2].IncludeProtein);
  EXPECT_FALSE(Proteins[3].IncludeProtein);
  EXPECT_EQ(Grid().RowCount(), 3);
  EXPECT_TRUE(Logged("Removing references to all organisms, except: Homo sapiens"));
}

// While the BusyScope lives, each of the six actions must show the wait message and change
// nothing. The level-0 table is filled before the scope starts, so its cell click is tried on a
// populated table.
TEST_F(ProteinWindow, SelectionsAndPurgesRefuseWhileASearchRuns) {
  ClickProtein("ALPHA");
  ClickPeptide("PEPTIDER");
  Proteins[2].LZPASS = true;
  FormProteins->PopulateLevel0Table();
  Grid().SelectCell(1, RowOf(Grid(), "Protein", "BETA"));
  const std::vector<float> ladder = CidFragment.mz;
  ui::BusyScope search;
  const std::function<void()> actions[] = {
      [] { ClickProtein("BETA"); },
      [] { Click(FormProteins->StringGridPeptides, 1); },
      [] { ClickScan("103"); },
      [] { FormProteins->SGL0Proteins.ClickCell(0, 2); },
      [] { FormProteins->Button4.Click(); },
      [] { FormProteins->Button5.Click(); },
  };
  for (const auto& action : actions) {
    host_->messages.clear();
    action();
    EXPECT_TRUE(host_->Shown("Oops! Please wait until the running search or load has finished."));
  }
  EXPECT_EQ(CurrentProtein, 1);
  EXPECT_EQ(CurrentPeptide, 2);
  // No scan was shown before the scope, and the refused ClickScan must not set one.
  EXPECT_EQ(CurrentScan, 0);
  EXPECT_EQ(CidFragment.mz, ladder);
  EXPECT_TRUE(Proteins[2].IncludeProtein);
}

// Closing writes one [GRID] section with CRLF line ends. A fresh grid must accept the saved column
// state.
TEST_F(ProteinWindow, ClosingWritesTheColumnStateAndSaysWhyWhenItCannot) {
  SettingsDir = (root_ / "settings").string();
  Grid().MoveColumn(Grid().ColumnByHeader("Organism"), 0);
  FormProteins->Show();
  FormProteins->Close();
  std::string text;
  ASSERT_TRUE(ui::ReadWholeFile((root_ / "settings" / "ProteinGrid.txt").string(), text));
  EXPECT_EQ(text, "[GRID]\r\nSETTINGS=" + Grid().ColumnState() + "\r\n");
  ui::StringGrid fresh(nullptr, "fresh", 17, 2, 0, 1);
  ASSERT_TRUE(fresh.SetColumnState(Grid().ColumnState()));

  // SettingsDir now points at a plain file, so the settings file cannot be written. Close still
  // returns true and logs the path followed by ": " and a reason.
  std::ofstream(root_ / "plainfile") << "x";
  SettingsDir = (root_ / "plainfile").string();
  FormProteins->Show();
  EXPECT_TRUE(FormProteins->Close());
  EXPECT_TRUE(Logged("could not write " + ui::JoinPath(SettingsDir, "ProteinGrid.txt") + ": "));
}

TEST_F(ProteinWindow, GoListsOnlyTheSelectedProteinsResultsWhenAskedTo) {
  // Every result is put in group 2, so only the protein limit below can shrink the list.
  for (size_t r = 1; r < ScanResults.size(); ++r) ScanResults[r].ResultGroup = 2;
  auto listed = [] {
    const ui::StringGrid& grid = FormOverscan->SgHiScoring;
    int rows = 0;
    // Only rows with a ResultID are counted, starting from row 1, so the header and empty rows are
    // left out.
    for (int r = 1; r < grid.RowCount(); ++r) rows += !grid.Cells(grid.ColumnByHeader("ResultID"), r).empty();
    return rows;
  };
  ClickProtein("BETA");
  FormProteins->Button1.Click();
  EXPECT_EQ(listed(), 4);  // every result scoring at least 10
  FormProteins->RbPLimit.Click();
  FormProteins->Button1.Click();
  EXPECT_EQ(listed(), 2);
}

TEST_F(ProteinWindow, CopiesItsGridsToTheClipboard) {
  FormProteins->CopyProteinstoClipboard1.Click();
  EXPECT_EQ(host_->clipboard, Grid().ToTabText());
  EXPECT_TRUE(host_->Shown("Protein result copied to clipboard, OK!"));
  FormProteins->CopytoClipboard6.Click();
  // The chart copy is checked only for an SVG element in the image text.
  EXPECT_NE(host_->clipboardImage.find("<svg"), std::string::npos);
}

}  // namespace
