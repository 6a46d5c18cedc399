// The settings report ("Current search settings") and the residue labelling report of the
// engine room: what they write, in which order, and where the report goes.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "model/globals.h"
#include "shell/program_test.h"
#include "ui/files.h"

namespace fs = std::filesystem;

namespace {

using SettingsReport = ProgramTest;

// Reads the report memo's lines as they stand after the last update.
std::vector<std::string> Report() { return FormShowSettings->MShowSettings.Lines.Items(); }

// The report's lines from `heading` up to the next empty line.
std::vector<std::string> Block(const std::string& heading) {
  // Collection starts at the first line equal to heading and stops at the first empty line after
  // it. That empty line is left out, and an absent heading gives an empty result.
  const std::vector<std::string> lines = Report();
  std::vector<std::string> out;
  bool in = false;
  for (const std::string& line : lines) {
    if (line == heading) in = true;
    if (!in) continue;
    if (line.empty()) break;
    out.push_back(line);
  }
  return out;
}

TEST_F(SettingsReport, AfterStartUpTheMenuEntryShowsTheWholeReport) {
  // The shipped data folder selects Trypsin and includes two modifications at start-up.
  FormMain->Checksearchsettings1.Click();
  ASSERT_TRUE(FormShowSettings->Visible());
  // Sixty-nine dashes frame the title line above and below.
  const std::string rule(69, '-');
  const std::vector<std::string> expected = {
      rule,
      " If you press START now, the following search settings will be used: ",
      rule,
      "Files selected: 0",
      "",
      "Total number of scans: Not yet known",
      "",
      "Total number of precursors: Not yet known",
      "",
      "Proteins from FASTA file(s): 0",
      "",
      "Protease(s)",
      "Trypsin",
      "",
      "missed cleavages: 1",
      "",
      "MS mass tolerance, PPM: 10",
      "MS mass tolerance, Da: 0.1",
      "MS2 tolerance, M/Z: 0.2",
      "",
      "Fixed modifications included in search: ",
      "Carbamidomethyl (C)",
      "",
      "Variable modifications included in search: ",
      "Oxidation (M)",
      "",
      "Maximum number of modificarions allowed per peptide: 1",
      "",
      "",
      "This search will not include N-linked glycosylations.",
      "Common contaminants are excluded from the search",
      "No decoy sequences are added to the search",
      "",
      "The following scans have been selected for reporting: ",
      "Scans that have been identified from both mass and fragments",
      "Scans that have been identified by mass alone",
      "",
  };
  // The whole line list is compared, so any moved, missing or reworded line fails the test.
  EXPECT_EQ(Report(), expected);
}

TEST_F(SettingsReport, CountsLoadedScansPrecursorsAndProteinsWithoutElementZero) {
  // Element zero of each table is not counted: 1001 scans report 1000 and 3 precursors report 2.
  // Once precursors are known, the heading also reads "unique precursors".
  Scans.resize(1001);
  UniquePrecursors.resize(3);
  // More proteins than the protein grid lists, and the decoys of an earlier run.
  Proteins.resize(9440);
  Proteins.resize(9442);
  // Decoys are not counted either: 9442 entries minus element zero and the two decoys give 9439.
  Proteins[9440].isdecoy = Proteins[9441].isdecoy = true;
  FormShowSettings->UpdateMyReport();
  const std::vector<std::string> lines = Report();
  // Indices 5, 7 and 9 are the count lines after the three title lines, the file count and their
  // blank separators.
  EXPECT_EQ(lines[5], "Total number of scans: 1000");
  EXPECT_EQ(lines[7], "Total number of unique precursors: 2");
  EXPECT_EQ(lines[9], "Proteins from FASTA file(s): 9439");
}

TEST_F(SettingsReport, ListsCheckedModificationsProteasesAndSelectedCrossLinkersInTheirOrder) {
  TFormMain& m = *FormMain;
  ASSERT_GE(m.ListBoxProteases.Items.Count(), 3);
  m.ListBoxProteases.ClearSelection();
  m.ListBoxProteases.SetSelected(2, true);
  // Proteases are selected as 2 and then 0, but the report lists them in list order, 0 and then 2.
  m.ListBoxProteases.SetSelected(0, true);
  ui::StringGrid& mods = m.SgModifications;
  const int include = mods.ColumnByHeader("Include"), name = mods.ColumnByHeader("Name");
  ASSERT_GE(mods.RowCount(), 4);
  const int fixed = mods.ColumnByHeader("Fixed mod");
  for (int row = 1; row < mods.RowCount(); ++row) {
    // Include on rows 2 and 3 and Fixed on rows 2 and 4: row 2 goes to the fixed list and row 3 to
    // the variable list.
    if (mods.HasCheckBox(include, row)) mods.SetCheckBoxState(include, row, row == 2 || row == 3);
    if (mods.HasCheckBox(fixed, row)) mods.SetCheckBoxState(fixed, row, row == 2 || row == 4);
  }
  ui::StringGrid& linkers = m.SgXlinkers;
  ASSERT_GE(Crosslinkers.size(), 3u);
  // Toggling grid row 2 selects the cross-linker whose index is in that row's "#" cell, as found
  // again below.
  linkers.ToggleCheckBox(linkers.ColumnByHeader("Selected"), 2);
  m.EMaxMod.SetText("2 or so");  // copied as typed
  m.RbRevDecoys.SetChecked(true);
  // With mass-only matches off, only the mass-and-fragments line stays under the reporting
  // heading.
  m.CbMassMatch.SetChecked(false);

  FormShowSettings->UpdateMyReport();
  EXPECT_EQ(Block("Protease(s)"), (std::vector<std::string>{"Protease(s)", m.ListBoxProteases.Items[0],
                                                             m.ListBoxProteases.Items[2]}));
  // Row 4 is fixed but not included: in neither list.
  EXPECT_EQ(Block("Fixed modifications included in search: "),
            (std::vector<std::string>{"Fixed modifications included in search: ", mods.Cells(name, 2)}));
  EXPECT_EQ(Block("Variable modifications included in search: "),
            (std::vector<std::string>{"Variable modifications included in search: ", mods.Cells(name, 3)}));
  EXPECT_EQ(Block("Maximum number of modificarions allowed per peptide: 2 or so").size(), 1u);
  const std::string linker = Crosslinkers[static_cast<size_t>(std::stoi(linkers.Cells(linkers.ColumnByHeader("#"), 2)))].name;
  EXPECT_EQ(Block(linker), std::vector<std::string>{linker});
  EXPECT_EQ(Block("The following scans have been selected for reporting: "),
            (std::vector<std::string>{"The following scans have been selected for reporting: ",
                                      "Scans that have been identified from both mass and fragments"}));
  const std::vector<std::string> lines = Report();
  EXPECT_NE(std::find(lines.begin(), lines.end(), "The reversed protein sequences are used for decoys"), lines.end());
}

TEST_F(SettingsReport, WithNothingChosenTheHeadingsStandAlone) {
  FormMain->ListBoxProteases.ClearSelection();
  // Also switches off high-scoring reports, so below the reporting heading only the trailing empty
  // line remains.
  FormMain->Button12.Click();  // "X": no modification included
  FormMain->CbReportHiScoring.SetChecked(false);
  FormMain->CbMassMatch.SetChecked(false);
  FormShowSettings->UpdateMyReport();
  EXPECT_EQ(Block("Protease(s)"), std::vector<std::string>{"Protease(s)"});
  EXPECT_EQ(Block("Fixed modifications included in search: "),
            (std::vector<std::string>{"Fixed modifications included in search: ", "none"}));
  EXPECT_EQ(Block("Variable modifications included in search: "),
            (std::vector<std::string>{"Variable modifications included in search: ", "none"}));
  const std::vector<std::string> lines = Report();
  ASSERT_GE(lines.size(), 2u);
  EXPECT_EQ(lines[lines.size() - 2], "The following scans have been selected for reporting: ");
  EXPECT_EQ(lines.back(), "");
}

TEST_F(SettingsReport, SaveAsWritesTheLinesAndPrintHandsTheSameTextToThePrinter) {
  FormShowSettings->UpdateMyReport();
  const std::vector<std::string> lines = Report();
  std::string crlf, lf;
  for (const std::string& line : lines) {
    crlf += line + "\r\n";
    lf += line + "\n";
  }

  // Each host_->files entry answers one save dialog in order: a path, an empty answer for cancel,
  // then a path in a folder that is not there.
  const std::string path = (root_ / "settings report.txt").string();
  host_->files.push_back({path});
  FormShowSettings->Saveas1.Click();
  std::string written;
  ASSERT_TRUE(ui::ReadWholeFile(path, written));
  // The saved file ends every line with CRLF, the final line included.
  EXPECT_EQ(written, crlf);

  // Cancelled: nothing written. A folder that is not there: said so, nothing left behind.
  host_->files.push_back({});
  FormShowSettings->Saveas1.Click();
  const std::string nowhere = (root_ / "missing" / "report.txt").string();
  host_->files.push_back({nowhere});
  FormShowSettings->Saveas1.Click();
  EXPECT_TRUE(std::any_of(host_->messages.begin(), host_->messages.end(),
                          [&](const std::string& m) { return m.starts_with("Could not write the file " + nowhere); }));
  // The failed save must report the path and must not create the folder.
  EXPECT_FALSE(fs::exists(root_ / "missing"));

  host_->printerSetups.push_back(false);
  FormShowSettings->Printersetup1.Click();
  // The queued printer-setup answer is consumed by the one click.
  EXPECT_TRUE(host_->printerSetups.empty());
  FormShowSettings->PrintSettings1.Click();
  // The printer gets a single text joining the same lines with LF.
  EXPECT_EQ(host_->printed, std::vector<std::string>{lf});
}

// --- Residue labelling report ---

using LabelReport = ProgramTest;

// The label arrays get arrayLength zeroed entries whatever the sequence length, so tests can make
// them longer or shorter than the sequence.
TProtein LabelledProtein(const std::string& name, const std::string& sequence, size_t arrayLength) {
  TProtein p;
  p.Name = name;
  p.Sequence = sequence;
  p.LabelLevel.assign(arrayLength, 0.0f);
  p.LabelObservations.assign(arrayLength, 0);
  return p;
}

TEST_F(LabelReport, ListsObservedResiduesWithAverageAndDeltaPerProteinAndAppends) {
  TProtein observed = LabelledProtein("P1", "ACDEFGHIKL", 11);
  struct Observation {
    size_t position;
    float sum;
    int32_t count;
  };
  // Positions are 1-based: in "ACDEFGHIKL", 3 is D and 8 is I, so arrays of 11 cover every
  // residue.
  for (const Observation& o : {Observation{3, 0.0f, 1}, {5, 1.0f, 2}, {6, 3.0f, 2}, {8, 1.2f, 1}}) {
    observed.LabelLevel[o.position] = o.sum;
    observed.LabelObservations[o.position] = o.count;
  }
  // Arrays longer than a sequence shortened after labelling, and a shorter count array:
  // what lies beyond either is not read.
  TProtein shortened = LabelledProtein("P3", "MK", 8);
  TProtein fewCounts = LabelledProtein("P4", "MKLVWY", 8);
  for (TProtein* p : {&shortened, &fewCounts}) {
    p->LabelLevel[2] = 0.5f;
    p->LabelObservations[2] = 1;
    p->LabelLevel[5] = 2.0f;
    p->LabelObservations[5] = 1;
  }
  fewCounts.LabelObservations.resize(4);
  // The empty protein at element zero writes nothing; P2, with an empty sequence, writes only its
  // name and header.
  Proteins = {TProtein{}, observed, LabelledProtein("P2", "", 0), shortened, fewCounts};

  FormMain->Button5.Click();
  FormMain->Button5.Click();
  const std::string header = "Res #\tResidue\tObservations\tAverage labelling\tDelta";
  // For each observed residue the average is sum over count, written without a leading zero: 1/2
  // gives ".5" and 3/2 gives "1.5", while 0/1 leaves the field empty. Residue 6 follows observed
  // 5, so its Delta is 1.5 - .5 = 1. Residues 5 and 8 have no observed residue before them, and
  // their Delta stays empty.
  const std::vector<std::string> once = {
      "protein: \tP1", header,      "3\tD\t1\t\t", "5\tF\t2\t.5\t", "6\tG\t2\t1.5\t1", "8\tI\t1\t1.2\t",
      "protein: \tP2", header,      "protein: \tP3", header,          "2\tK\t1\t.5\t",
      "protein: \tP4", header,      "2\tK\t1\t.5\t",
  };
  // The memo's first line, "MLabelReport", stays, and each click appends a full copy of the
  // report.
  std::vector<std::string> expected = {"MLabelReport"};
  expected.insert(expected.end(), once.begin(), once.end());
  expected.insert(expected.end(), once.begin(), once.end());
  EXPECT_EQ(FormMain->MLabelReport.Lines.Items(), expected);
}

}  // namespace
