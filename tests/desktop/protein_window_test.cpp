// The protein result window on the real Qt front end after a search of a small fixture, a
// protein and a peptide selected, saved as a screenshot artifact with the sequence view.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <string>
#include <vector>

#include "desktop/desktop_test_helpers.h"
#include "desktop/front_end.h"
#include "desktop/running_program.h"
#include "model/ladder_choice.h"
#include "model/residues.h"
#include "review/form_protein_sequence.h"
#include "review/form_proteins.h"
#include "search/level2_search.h"
#include "search/protein_scoring.h"
#include "search/result_scoring.h"

namespace {

// A peptide of protein p at residue `first`, with set A's masses.
void AddPeptide(int p, const std::string& sequence, int first) {
  // Each peptide gets set A's residue masses and a total mass built from them, and is appended to
  // the chosen protein's peptide list.
  TPeptide pep;
  pep.sequence = sequence;
  pep.FirstRes = first;
  pep.SResidueSet = "A";
  // ResMass has one slot more than the sequence: slot 0 stays 0 and residue i sits at slot i + 1,
  // so "MSEQVLK" gives 8 entries.
  pep.ResMass.assign(sequence.size() + 1, 0.0f);
  // The peptide mass starts from PeptideWaterMass and adds each residue mass.
  double mass = PeptideWaterMass;
  for (size_t i = 0; i < sequence.size(); ++i) {
    pep.ResMass.Set(i + 1, ResidueMass(static_cast<char16_t>(sequence[i]), 0));
    mass += pep.ResMass[i + 1];
  }
  pep.mass = static_cast<float>(mass);
  // SearchSmallFixture first sizes each protein's list to one entry, so the first peptide added
  // here becomes index 1.
  Proteins[static_cast<size_t>(p)].Peptides.push_back(std::move(pep));
}

// A scan of the peptide: its singly charged b and y ions, every third one left out.
void AddScanOf(const TPeptide& pep, int retention) {
  Tfragment ladder;
  WriteLadderForFile(ladder, MGFFiles[0], &pep, {}, 1);
  TScan s;
  s.MSLevel = 2;
  s.numcharge = 2;
  s.charge = "2";
  s.precursormass = pep.mass;
  // This is the precursor m/z at charge 2: the neutral mass plus two hydrogens, halved.
  s.precursor = (pep.mass + 2 * HydrogenMass) / 2;
  s.Iretention = retention;
  // Scans.size() is read before the push, and Scans already holds an entry at 0, so the first scan
  // added is titled "run.mgf scan 1".
  s.title = "run.mgf scan " + std::to_string(Scans.size());
  s.finnegan = std::to_string(1000 + Scans.size());
  s.AverageIntensity = 100;
  // The m/z list starts with one 0 entry, so peaks begin at index 1 and n counts that entry too;
  // the total intensity below uses n - 1 so it covers only the real peaks.
  s.mz.assign(1, 0);
  for (size_t i = 0; i < ladder.mz.size(); ++i)
    if ((ladder.ion[i] == "b" || ladder.ion[i] == "y") && ladder.Z[i] == 1 && i % 3 != 2) s.mz.push_back(ladder.mz[i]);
  const size_t n = s.mz.size();
  s.intensity.assign(n, 500);
  s.peakCharge.assign(n, 0);
  s.RelativeIntensity.assign(n, 60);
  s.peaktype.assign(n, "mono");
  s.Iontype.assign(n, "");
  s.TotalPeakIntensity = static_cast<int64_t>(500 * (n - 1));
  Scans.push_back(std::move(s));
}

// The deep search and the protein scoring of the program run on two proteins and the
// scans of some of their peptides.
void SearchSmallFixture() {
  TolerancePPM = 10;
  ToleranceDa = 0.5f;
  ToleranceMS2 = 0.2f;
  MinFragments = 3;
  MaxFragmentCharge = 1;
  HiScore = 10;
  MinScore = 3;
  MGFFiles.assign(2, TMGFfile{});
  MGFFiles[0] = {"run.mgf", 0, "CID", "A"};
  // Index 0 of Proteins is left empty, which is why names[0] and sequences[0] are blank and the
  // loop starts at 1.
  Proteins.assign(3, TProtein{});
  const char* names[] = {"", "sp|ALPHA|Alpha protein", "sp|BETA|Beta protein"};
  const char* sequences[] = {"", "MSEQVLKPEPTIDERAGLYNWTSKHEAVYDLLGR", "GAVLIPEPTIDERMFWQTSNKCYEDHR"};
  for (int p = 1; p <= 2; ++p) {
    Proteins[p].Name = names[p];
    Proteins[p].organism = p == 1 ? "Homo sapiens" : "Mus musculus";
    Proteins[p].Sequence = sequences[p];
    Proteins[p].IncludeProtein = true;
    Proteins[p].ResidueCovered.assign(Proteins[p].Sequence.size() + 1, false);
    Proteins[p].ResidueModified.assign(Proteins[p].Sequence.size() + 1, 0);
    Proteins[p].Peptides.resize(1);
  }
  ProteinCount = 2;
  AddPeptide(1, "MSEQVLK", 1);
  AddPeptide(1, "PEPTIDER", 8);
  AddPeptide(1, "AGLYNWTSK", 16);
  AddPeptide(1, "HEAVYDLLGR", 25);
  AddPeptide(2, "GAVLIPEPTIDER", 1);
  AddPeptide(2, "MFWQTSNK", 14);
  Scans.assign(1, TScan{});
  int retention = 300;
  // With peptide index 0 left empty, k = 2, 3, 4 are PEPTIDER, AGLYNWTSK and HEAVYDLLGR, so
  // PEPTIDER gets two scans; retention times come out as 345, 390, 435 and 480, then 525 for the
  // scan of MFWQTSNK.
  for (int k : {2, 3, 4, 2}) AddScanOf(Proteins[1].Peptides[k], retention += 45);
  AddScanOf(Proteins[2].Peptides[1], retention += 45);
  // The count leaves out the empty scan at index 0, which gives 5.
  MGFFiles[0].FileScancount = static_cast<int>(Scans.size()) - 1;

  PrepareLevel2Run();
  // CurrentProtein is set before each Level2FragmentSearch call, between PrepareLevel2Run and
  // ReleaseLevel2Run.
  for (int p = 1; p <= 2; ++p) {
    CurrentProtein = p;
    Level2FragmentSearch();
  }
  ReleaseLevel2Run();
  ScoreLinearResults();
  AssignResults();
  ScorePeptides();
  CalculateResidueCoverage();
  SumHighScores();
  CalculateFinalProteinScore();
  RankProteins();
}

using ProteinWindowDesktop = RunningProgramTest;

TEST_F(ProteinWindowDesktop, SelectedProteinAndPeptideAfterASearchAreSavedAsScreenshot) {
  SearchSmallFixture();
  ASSERT_GT(ResultCount, 0);
  // The protein grid is filled before the window is shown.
  FormProteins->OutputProteinResults();
  FormProteins->Show();
  QApplication::processEvents();

  ui::StringGrid& proteins = FormProteins->ResultgridProteins;
  int alpha = 1;
  while (alpha < proteins.RowCount() && proteins.Cells(proteins.ColumnByHeader("ProteinID"), alpha) != "1") ++alpha;
  ASSERT_LT(alpha, proteins.RowCount());
  proteins.ClickCell(proteins.ColumnByHeader("Protein"), alpha);
  ui::StringGrid& peptides = FormProteins->StringGridPeptides;
  // More than two rows means at least two peptide rows beside row 0.
  ASSERT_GT(peptides.RowCount(), 2);
  peptides.ClickCell(peptides.ColumnByHeader("Peptide"), 1);
  QApplication::processEvents();
  EXPECT_GT(FormProteins->StringGridScans.RowCount(), 2);

  QWidget* window = desktop::WindowOf(*FormProteins);
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(window->windowTitle().toStdString(), "Proteins Identified in sample");
  const std::string path = ArtifactPath("protein_window.png");
  ASSERT_TRUE(desktop::GrabWindow(*FormProteins, path));
  EXPECT_FALSE(QImage(QString::fromStdString(path)).isNull());
  // Clicking a protein and a peptide is expected to have brought up the sequence window as well.
  ASSERT_TRUE(FormProteinSequence->Visible());
  EXPECT_TRUE(desktop::GrabWindow(*FormProteinSequence, ArtifactPath("protein_sequence.png")));
}

}  // namespace
