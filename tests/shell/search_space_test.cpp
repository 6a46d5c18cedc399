// The protein search space commands: the new-search reset, purging proteins after a
// search, and proteins typed in or edited on the protein page.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "model/globals.h"
#include "model/residues.h"
#include "model/settings.h"
#include "shell/program_test.h"
#include "shell/protein_purge.h"
#include "ui/busy.h"

namespace {

using SearchSpace = ProgramTest;

// Cancel must leave every list and grid as it was. OK empties the run data, keeps the definitions,
// and reads modifications, organisms and grids back from the data folder.
TEST_F(SearchSpace, ResetAsksFirstThenEmptiesTheRunAndReloadsTheLists) {
  TFormMain& m = *FormMain;
  // Two tab-separated organisms with CRLF line ends; after the reset they fill grid rows 1 and 2
  // under the header row.
  std::ofstream(root_ / "data" / "organisms.txt") << "Homo sapiens\t3\r\nMus musculus\t2\r\n";
  Proteins.resize(3);
  Scans.resize(4);
  ScanResults.resize(3);
  UniquePrecursors.resize(2);
  FastaLines = {">P", "PEPTIDE"};
  // One library fills both block lists, so both must end empty.
  auto library = std::make_shared<DenovoLibrary>();
  library->Add("PEPK", 400, 0);
  DenovoBlocksY.Assign(library);
  DenovoBlocksB.Assign(library);
  m.ListFastaProteins();
  m.MPeakLists.Lines.Add("/data/a.mgf");
  m.Stringgridreffile.SetRowCount(2);
  m.SgDefMod.SetCell(1, 1, "12");
  m.SgOrganisms.ToggleCheckBox(1, 1);
  SettingsTabVisited = ModificationsTabVisited = UseResidueSetA = true;
  PeakListCount = 1;
  FormCompare->ListBoxA.Items.Add("a.mgf");
  ui::StringGrid& linkers = m.SgXlinkers;
  // Steps down to the first row with a check box in the Selected column and ticks it, so the reset
  // has a selected cross-linker to clear.
  const int selected = linkers.ColumnByHeader("Selected");
  int linkerRow = 1;
  while (!linkers.HasCheckBox(selected, linkerRow)) ++linkerRow;
  linkers.ToggleCheckBox(selected, linkerRow);
  // Counts taken before the reset, to show the definitions survive it.
  const size_t modifications = Modifications.size(), proteases = Proteases.size(),
               crosslinkers = Crosslinkers.size();
  ASSERT_GT(modifications, 1u);
  const int nameColumn = m.SgModifications.ColumnByHeader("Name");
  // A typed-over name, four extra grid rows and two extra list entries are edits the reset must
  // undo by reading modifications again.
  m.SgModifications.SetCell(nameColumn, 1, "typed over");
  m.SgModifications.SetRowCount(m.SgModifications.RowCount() + 4);
  Modifications.resize(modifications + 2);

  // Cancel answers the question, so only the question is recorded and nothing changes.
  host_->answers = {ui::mbCancel};
  m.Button2.Click();
  EXPECT_EQ(host_->messages, std::vector<std::string>{"This will clear everything for a new search. Continue ?"});
  EXPECT_EQ(Proteins.size(), 3u);
  EXPECT_EQ(Scans.size(), 4u);
  EXPECT_EQ(m.MPeakLists.Lines.Count(), 1);
  EXPECT_TRUE(m.SgOrganisms.CheckBoxState(1, 1));

  host_->answers = {ui::mbOK};
  m.Button2.Click();
  // Each run list keeps one entry rather than none.
  EXPECT_EQ(Proteins.size(), 1u);
  EXPECT_EQ(Scans.size(), 1u);
  EXPECT_EQ(ScanResults.size(), 1u);
  EXPECT_EQ(UniquePrecursors.size(), 1u);
  EXPECT_TRUE(FastaLines.empty());
  EXPECT_TRUE(DenovoBlocksY.empty());
  EXPECT_TRUE(DenovoBlocksB.empty());
  EXPECT_EQ(m.MPeakLists.Lines.Count(), 0);
  EXPECT_EQ(m.Stringgridreffile.RowCount(), 1);
  EXPECT_EQ(m.SGProteins.Cells(m.SGProteins.ColumnByHeader("Id"), 1), "");
  EXPECT_EQ(m.SGProteins.Cells(0, 0), "Id");  // the headers stay for the next load
  EXPECT_EQ(m.SgDefMod.Cells(1, 1), "");
  EXPECT_EQ(m.ListBoxFormatProteins.Items.Count(), 0);
  EXPECT_FALSE(SettingsTabVisited || ModificationsTabVisited || UseResidueSetA || UseResidueSetB);
  EXPECT_EQ(PeakListCount, 0);
  EXPECT_EQ(FormCompare->ListBoxA.Items.Count(), 0);
  // Definitions stay; modifications and the modification grid are read again.
  EXPECT_EQ(Proteases.size(), proteases);
  EXPECT_EQ(Crosslinkers.size(), crosslinkers);
  EXPECT_EQ(Modifications.size(), modifications);
  // One row per modification, row r for modification r.
  EXPECT_EQ(m.SgModifications.RowCount(), static_cast<int>(modifications));
  EXPECT_EQ(m.SgModifications.Cells(nameColumn, 1), Modifications[1].Name);
  // The grids show what the search will use: organisms from the file, unticked; no
  // cross-linker ticked where none is selected.
  ASSERT_EQ(m.SgOrganisms.RowCount(), 3);
  EXPECT_EQ(m.SgOrganisms.Cells(m.SgOrganisms.ColumnByHeader("Organism"), 2), "Mus musculus");
  EXPECT_TRUE(m.SgOrganisms.HasCheckBox(1, 1));
  EXPECT_FALSE(m.SgOrganisms.CheckBoxState(1, 1));
  for (size_t i = 1; i < Crosslinkers.size(); ++i) EXPECT_FALSE(Crosslinkers[i].Selected);
  for (int r = 1; r < linkers.RowCount(); ++r) EXPECT_FALSE(linkers.CheckBoxState(selected, r)) << r;
}

// Scores and flags of four proteins; scan s holds results of the proteins in `results`.
struct PurgeFixture {
  // Proteins 1 to 4 get scores 100, 99.9, 50 and 300, all included, and protein 3 is a wildcard;
  // slot 0 is left alone.
  PurgeFixture() {
    Proteins.resize(5);
    const float scores[] = {0, 100.0f, 99.9f, 50.0f, 300.0f};
    for (size_t i = 1; i < Proteins.size(); ++i) {
      Proteins[i].Voskelscore = scores[i];
      Proteins[i].IncludeProtein = true;
      Proteins[i].Name = "P" + std::to_string(i);
    }
    Proteins[3].Wildcard = true;
    Scans.resize(4);
    // Scan 1: proteins 2 and 4. Scan 2: protein 2 twice. Scan 3: protein 3, count already 0.
    const std::vector<std::pair<int, int>> results = {{1, 2}, {1, 4}, {2, 2}, {2, 2}, {3, 3}};
    // One more slot than results, so result r sits at index r + 1 and index 0 stays unused.
    ScanResults.resize(results.size() + 1);
    for (size_t r = 0; r < results.size(); ++r) {
      ScanResults[r + 1].ScanID = results[r].first;
      ScanResults[r + 1].ProteinAID = results[r].second;
      // Matched counts become 2 for scan 1, 2 for scan 2 and 1 for scan 3, before scan 3 is set
      // back to 0.
      ++Scans[static_cast<size_t>(results[r].first)].matched;
    }
    Scans[3].matched = 0;
  }
  // Include flags of proteins 1 to 4, in order.
  static std::vector<bool> Included() {
    std::vector<bool> in;
    for (size_t i = 1; i < Proteins.size(); ++i) in.push_back(Proteins[i].IncludeProtein);
    return in;
  }
};

// With a cutoff of 100, protein 1 at exactly 100 stays and protein 2 at 99.9 goes. Protein 3 at 50
// goes only when wildcards are purged too, and protein 4 at 300 stays.
TEST_F(SearchSpace, PurgeBelowTheCutoffKeepsTheCutoffScoreAndWildcardsWhenAsked) {
  struct Case {
    bool alsoWildcards;
    std::vector<bool> included;
  };
  for (Case c : {Case{false, {true, false, true, true}}, Case{true, {true, false, false, true}}}) {
    // Scans.resize keeps existing entries, so without clearing, the first case's matched counts
    // would add to the second's.
    ClearGlobalLists();
    PurgeFixture f;
    PurgeProteinsBelow(100, c.alsoWildcards);
    EXPECT_EQ(PurgeFixture::Included(), c.included) << c.alsoWildcards;
    // ScanResults[5] is protein 3's result.
    EXPECT_EQ(ScanResults[5].ignore, c.alsoWildcards);
    EXPECT_EQ(Scans[3].matched, 0);  // never below 0
  }
}

// Protein 2 owns results 1, 3 and 4, so scan 1 drops from 2 to 1 and scan 2 from 2 to 0.
TEST_F(SearchSpace, PurgedResultsLeaveTheirScansOnlyWhenNoOtherResultUsesThem) {
  PurgeFixture f;
  RemoveProteinFromSearch(2);
  EXPECT_FALSE(Proteins[2].IncludeProtein);
  EXPECT_TRUE(ScanResults[1].ignore && ScanResults[3].ignore && ScanResults[4].ignore);
  EXPECT_FALSE(ScanResults[2].ignore);
  EXPECT_EQ(Scans[1].matched, 1);  // protein 4's result still uses it
  EXPECT_EQ(Scans[2].matched, 0);
  RemoveProteinFromSearch(2);  // again: its results are ignored already
  EXPECT_EQ(Scans[1].matched, 1);
  RemoveProteinFromSearch(9);  // no such protein
}

TEST_F(SearchSpace, PurgeCommandsAskAndCancelKeepsEverything) {
  PurgeFixture f;
  // Shown so a confirmed crop can be seen to hide it.
  FormOverscan->Show();
  host_->answers = {ui::mbCancel};
  FormMain->CropProteins();
  EXPECT_EQ(host_->messages.back(),
            "This will remove all references and results relating to the proteins with a score below 100. Continue ?");
  EXPECT_EQ(PurgeFixture::Included(), std::vector<bool>(4, true));
  EXPECT_TRUE(FormOverscan->Visible());

  host_->answers = {ui::mbOK};
  // OK crops below 100 with wildcards included, so proteins 2 and 3 drop.
  FormMain->CropProteins();
  EXPECT_EQ(PurgeFixture::Included(), (std::vector<bool>{true, false, false, true}));
  EXPECT_FALSE(FormOverscan->Visible());

  host_->messages.clear();
  CurrentProtein = 0;
  FormMain->PurgeProtein();  // no current protein: not even a question
  EXPECT_TRUE(host_->messages.empty());
  // Protein 4's only result is ScanResults[2].
  CurrentProtein = 4;
  host_->answers = {ui::mbOK};
  FormMain->PurgeProtein();
  EXPECT_EQ(host_->messages, std::vector<std::string>{"This will effectively remove all references to P4 Continue ?"});
  EXPECT_FALSE(Proteins[4].IncludeProtein);
  EXPECT_TRUE(ScanResults[2].ignore);
}

TEST_F(SearchSpace, CommandsThatEmptyOrChangeTheListsWaitForARunningSearch) {
  PurgeFixture f;
  CurrentProtein = 2;
  SelectedProtein = 1;
  // Marks a search or load as running for the scope's lifetime; each command must refuse with the
  // wait message and change nothing.
  ui::BusyScope running;
  for (const auto& command : std::vector<std::function<void()>>{
           [] { FormMain->Button2.Click(); }, [] { FormMain->CropProteins(); }, [] { FormMain->PurgeProtein(); },
           [] { FormMain->Button39.Click(); }, [] { FormMain->Button28.Click(); }, [] { FormMain->Button29.Click(); }}) {
    host_->messages.clear();
    command();  // asks nothing: an unqueued question would fail the test
    EXPECT_EQ(host_->messages,
              std::vector<std::string>{"Oops! Please wait until the running search or load has finished."});
  }
  EXPECT_EQ(Proteins.size(), 5u);
  EXPECT_EQ(PurgeFixture::Included(), std::vector<bool>(4, true));
}

TEST_F(SearchSpace, TypedSequenceBecomesACustomProteinWithItsMass) {
  TFormMain& m = *FormMain;
  m.Eprotein.SetText("My peptide");
  // Lower case, a space and a line break go in; the sequence kept is PEPTIDECK.
  m.RichEditProteins.SetText("pep tide\r\nck");
  // The first click is cancelled and adds nothing; the second is accepted.
  host_->answers = {ui::mbCancel, ui::mbOK};
  m.Button39.Click();
  EXPECT_EQ(Proteins.size(), 1u);
  m.Button39.Click();
  EXPECT_EQ(host_->messages, std::vector<std::string>(2, "Add sequence as new protein: My peptide"));
  ASSERT_EQ(Proteins.size(), 2u);
  const TProtein& p = Proteins[1];
  EXPECT_EQ(p.Sequence, "PEPTIDECK");
  EXPECT_EQ(p.Name, "My peptide");
  EXPECT_EQ(p.organism, "Custom");
  EXPECT_TRUE(p.IncludeProtein);
  EXPECT_FALSE(p.isdecoy);
  // The stored mass is the same function's result for the cleaned sequence.
  EXPECT_EQ(p.mass, TFormMain::SequenceMass("PEPTIDECK"));
  EXPECT_GT(p.mass, 1000.0f);
  const ui::StringGrid& g = m.SGProteins;
  EXPECT_EQ(g.Cells(g.ColumnByHeader("Id"), 1), "1");
  EXPECT_EQ(g.Cells(g.ColumnByHeader("Protein"), 1), "My peptide");
  EXPECT_EQ(g.Cells(g.ColumnByHeader("Autodigest"), 1), "N");
  EXPECT_TRUE(g.CheckBoxState(g.ColumnByHeader("Include"), 1));
  EXPECT_EQ(m.ListBoxFormatProteins.Items.Count(), 1);

  // Two cysteines as a disulfide bond give up two hydrogens.
  EXPECT_FLOAT_EQ(TFormMain::SequenceMass("CC"),
                  2 * ResidueMass('C', 0) - 2 * HydrogenMass + 18.01056027f);
}

TEST_F(SearchSpace, KeptSequenceChangesNeedAShownProteinAndRecomputeItsMass) {
  TFormMain& m = *FormMain;
  m.RichEditProteins.SetText("gg");
  m.Button28.Click();  // no protein shown: nothing asked (an unqueued question would fail)
  EXPECT_TRUE(host_->messages.empty());

  Proteins.resize(2);
  Proteins[1].Name = "P1";
  Proteins[1].Sequence = "PEPTIDE";
  // Masses and the protein grid are set up so a click on the cell at column 2, row 1 selects
  // protein 1.
  m.CalculateProteinMasses();
  m.ListFastaProteins();
  m.SGProteins.ClickCell(2, 1);
  ASSERT_EQ(SelectedProtein, 1);
  // Cleaned as for a new protein: the kept sequence is PEPTIDEK, and the mass is computed again
  // for it.
  m.RichEditProteins.SetText("pep tidek");
  host_->answers = {ui::mbOK};
  m.Button28.Click();
  EXPECT_EQ(host_->messages, std::vector<std::string>{"Really change sequence for: P1"});
  EXPECT_EQ(Proteins[1].Sequence, "PEPTIDEK");
  EXPECT_EQ(Proteins[1].mass, TFormMain::SequenceMass("PEPTIDEK"));
}

}  // namespace
