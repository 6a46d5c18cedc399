/*
 * Drives the run-preparation commands of a started program: choosing peak lists into the file
 * grid, the question whether to load now, and the load itself. The load fills scans, precursor
 * labels, unique precursors, survey features, the log report, hints, the charge chart and the
 * heatmap file list, and the tests also cover the commands guarded around it. The fixture writes
 * MGF text under root_ and queues in host_ the file-dialog results, answers, colours and pump
 * actions the program takes in order, so a dialog or question with nothing queued fails the test.
 * The run lists Scans, UniquePrecursors and MSPrecursors hold one entry more than the items
 * loaded.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "crosslink/form_cross_link_heatmap.h"
#include "input/run_preparation.h"
#include "run_preparation_fixture.h"
#include "shell/form_hint.h"
#include "tools/form_compare.h"
#include "tools/form_precursors.h"
#include "tools/form_profile.h"
#include "ui/busy.h"

namespace {

// The text each command shows when refused during a running load; the busy test counts four of
// them.
const char* const kBusy = "Oops! Please wait until the running search or load has finished.";

using RunPreparation = RunPreparationProgramTest;

TEST_F(RunPreparation, LoadOfTwoFilesRunsTheWholeChainInOrder) {
  const auto [a, b] = WriteTwoFiles();
  ChooseCID({a, b}, ui::mbYes);

  // Scans: 2 survey and 3 MS/MS scans of A, 2 of B.
  ASSERT_EQ(Scans.size(), 8u);
  // Two survey scans come from a.mgf; the five MS/MS scans are three of a.mgf and two of b.mgf,
  // and Scans holds one entry beyond these seven.
  EXPECT_EQ(MS1ScanCount, 2);
  EXPECT_EQ(MS2ScanCount, 5);
  EXPECT_EQ(PeakListCount, 2);
  // Precursor labels and the strong-precursor flag of the doubly charged scan of A.
  const TScan& scan2 = Scans[2];
  ASSERT_EQ(scan2.numcharge, 2);
  // The peak at the m/z is relabelled as the doubly charged precursor of the mass.
  std::string label;
  // The m/z values are floats, so the peak is matched within 0.001 of 500.27 rather than by
  // equality, and index 0 is skipped.
  for (size_t j = 1; j < scan2.mz.size(); ++j)
    if (std::abs(scan2.mz[j] - 500.27f) < 0.001f) label = scan2.peaktype[j];
  EXPECT_EQ(label, "Prec (500.27)2+");
  EXPECT_TRUE(scan2.FlagStrongPrecursor);
  EXPECT_FALSE(Scans[3].FlagStrongPrecursor) << "its precursor peak is weak";
  // The two scans of precursor 500.27 collapse into one unique precursor.
  EXPECT_EQ(UniquePrecursors.size(), 5u);
  EXPECT_EQ(UniquePrecursors[1].observations, 2);
  // The survey pair gives one feature over both survey scans, linked to its MS/MS scans.
  ASSERT_EQ(MSPrecursors.size(), 2u);
  // The single feature at 500.27 spans survey scans 1 and 4. After its leading 0, its MS/MS list
  // holds index 2 (a.mgf scan 2) and index 6 (b.mgf scan 11, after a.mgf's five scans).
  EXPECT_FLOAT_EQ(MSPrecursors[1].mz, 500.27f);
  EXPECT_EQ(MSPrecursors[1].msscan, (std::vector<int32_t>{1, 4}));
  EXPECT_EQ(Scans[4].MSprecursorPointer, 1);
  EXPECT_EQ(MSPrecursors[1].MSMSscans, (std::vector<int32_t>{0, 2, 6}));
  // Settings copied at the start of the load.
  EXPECT_FLOAT_EQ(ToleranceMS1, 0.02f);
  EXPECT_EQ(IntensityCutoff, 0) << "the cut-off is the search's, copied when START runs";
  EXPECT_EQ(FormMain->EMaxCharge.Text(), "3");
  EXPECT_EQ(MaxPrecursorCharge, 3);

  // The log keeps the step order.
  const std::vector<std::string> steps = {" - Status: Annotating precursor",
                                          " - Status: Calculating parent masses",
                                          "Highest charged precursor: 3+",
                                          "Sample conditions specified in this setup:",
                                          "Status of files in this run:",
                                          "highest number of peaks in a scan is: 62"};
  // Starting at -1, each step's first line must come after the previous step's. A step that is
  // missing gives -1 and fails the comparison.
  int last = -1;
  for (const std::string& step : steps) {
    const int at = LogIndex(step);
    EXPECT_GT(at, last) << step;
    last = at;
  }
  const int report = LogIndex("Status of files in this run:");
  ASSERT_GE(report, 0);
  const std::vector<std::string> log = Log();
  // The eleven lines after the report header describe file 0, a.mgf, and end with a blank line;
  // its scan count is 5.
  const std::vector<std::string> block(log.begin() + report + 1, log.begin() + report + 12);
  EXPECT_EQ(block, (std::vector<std::string>{"0 : file " + a, "scancount 5", "fragment mode CID", "Residue set A",
                                             "timepoint 0", "sampleset 1", "Filetype Default", "MS1 scans: 2",
                                             "MS2 scans: 3", "MS3 scans: 0", ""}));
  EXPECT_EQ(Log()[LogIndex("Sample conditions specified in this setup:") + 1], "0 : ");

  // Hints: charges 1 (1 scan), 2 (3), 3 (1): none of the charge rules holds.
  EXPECT_EQ(FormHint->Mhint.Lines.Items(),
            (std::vector<std::string>{"Hint! you have 3 out of 7 scans, where the precursor is the most intense peak.",
                                      "Thats 43%"}));
  // The MS/MS scans 2, 5 and 11 carry a 90000 precursor peak above their fragments, and 3 of 7 is
  // 42.9%, shown as 43%. No charge rule held, so the hint window stays hidden and RbZ2 stays
  // checked.
  EXPECT_FALSE(FormHint->Visible());
  EXPECT_TRUE(FormMain->RbZ2.Checked());

  const ui::ChartSeries& zcount = FormPrecursors->ChartZcount.Series(0);
  // The chart has 10 points starting at charge 1. The first four counts are charge 1 (scan 5),
  // charge 2 (scans 2, 11 and 12), charge 3 (scan 3) and none for 4.
  ASSERT_EQ(zcount.Count(), 10);
  EXPECT_EQ(zcount.X(0), 1);
  EXPECT_EQ((std::vector<double>{zcount.Y(0), zcount.Y(1), zcount.Y(2), zcount.Y(3)}),
            (std::vector<double>{1, 3, 1, 0}));

  const ui::StringGrid& heatmapFiles = FormCrossLinkHeatmap->SgHeatmapFiles;
  // The grid has a header row plus one row per file; column 1 holds the file name, and row 1's
  // check box in column 0 starts ticked.
  ASSERT_EQ(heatmapFiles.RowCount(), 3);
  EXPECT_EQ(heatmapFiles.Cells(1, 2), "b.mgf");
  EXPECT_TRUE(heatmapFiles.CheckBoxState(0, 1));

  // With 2 survey scans, which is not above 10, the precursor window opens on its MS/MS page.
  EXPECT_TRUE(FormMain->BStart.Enabled());
  EXPECT_TRUE(FormPrecursors->Visible());
  EXPECT_EQ(FormPrecursors->PageControlMSP.ActivePage(), &FormPrecursors->TabSheetMSMS);
}

TEST_F(RunPreparation, ChargeHintsCheckTheLevel1ChargeButtonAndShowTheHintWindow) {
  std::vector<MgfScan> scans;
  // Twelve triply charged scans leave no doubly charged precursor, which checks RbZ2up and shows
  // the hint window with a blank second line.
  for (int k = 0; k < 12; ++k) scans.push_back({k + 1, 2, 400.0 + k, 3, 100 + k, FragmentPeaks(12, 400.0 + k)});
  ChooseCID({Write("triply.mgf", MgfText(scans))}, ui::mbYes);
  EXPECT_TRUE(FormMain->RbZ2up.Checked());
  EXPECT_EQ(FormHint->Mhint.Lines[0],
            "Hint: you have only few doubly charged precursors. Search settings have been optimized to reflect this.");
  EXPECT_EQ(FormHint->Mhint.Lines[1], "");
  EXPECT_TRUE(FormHint->Visible());
}

TEST_F(RunPreparation, AddDataFilesListsTheChosenFiles) {
  // RunDir is the dialog's starting folder; afterwards it holds the folder of the chosen files.
  RunDir = "/start/here";
  host_->files.push_back({"/d/one.MGF", "/d/two.MGF", "/d/three.MGF"});
  FormMain->AddDataFiles("CID");
  const ui::StringGrid& grid = FormMain->Stringgridreffile;
  ASSERT_EQ(grid.RowCount(), 4);
  for (int row = 1; row <= 3; ++row) {
    std::vector<std::string> cells;
    // Nine columns per row: number, name, extension in lower case (".MGF" becomes ".mgf"), the
    // chooser's mode, "Default", "A", an empty cell, timepoint "0" and an empty cell.
    for (int col = 0; col < 9; ++col) cells.push_back(grid.Cells(col, row));
    const std::string name = std::vector<std::string>{"one.MGF", "two.MGF", "three.MGF"}[row - 1];
    EXPECT_EQ(cells, (std::vector<std::string>{std::to_string(row), name, ".mgf", "CID", "Default", "A", "", "0", ""}));
  }
  EXPECT_EQ(FormMain->MPeakLists.Lines.Items(),
            (std::vector<std::string>{"/d/one.MGF", "/d/two.MGF", "/d/three.MGF"}));
  const std::vector<std::string> names{"one.MGF", "two.MGF", "three.MGF"};
  // The same three names fill both lists of the compare window and of the profile window.
  for (const ui::ListBox* list : {&FormCompare->ListBoxA, &FormCompare->ListBoxB, &FormProfile->FileListA,
                                  &FormProfile->FileListB})
    EXPECT_EQ(list->Items.Items(), names) << list->Name();
  EXPECT_EQ(host_->fileRequests.back().initialDir, "/start/here");
  EXPECT_EQ(RunDir, "/d");
  EXPECT_EQ(FormMain->AddedFileCount, 3);

  // A text file answered Cancel ends the command: the file before it stays.
  host_->files.push_back({"/e/four.mgf", "/e/notes.txt", "/e/five.mgf"});
  host_->answers.push_back(ui::mbCancel);
  FormMain->AddDataFiles("ETD");
  EXPECT_EQ(host_->messages.back(), "notes.txt may not be a proper data file. Do you still wish to load?");
  ASSERT_EQ(grid.RowCount(), 5);
  EXPECT_EQ(grid.Cells(1, 4), "four.mgf");
  EXPECT_EQ(grid.Cells(0, 4), "4");
  EXPECT_EQ(RunDir, "/d");

  // An mzML file is refused later, but listed now.
  host_->files.push_back({"/f/run.mzML"});
  // The mode argument is written as given, here "other", and the .mzML file gets its row before
  // the error is shown.
  FormMain->AddDataFiles("other");
  EXPECT_EQ(host_->messages.back(), "Error: the MZML format is not supported yet, but MZXML is.");
  EXPECT_EQ(grid.Cells(2, 5), ".mzml");
  EXPECT_EQ(grid.Cells(3, 5), "other");

  // A cancelled dialog adds nothing and counts nothing.
  host_->files.push_back({});
  // The empty dialog result leaves six rows (the header plus five files) and sets AddedFileCount
  // to 0.
  FormMain->AddDataFiles("CID");
  EXPECT_EQ(grid.RowCount(), 6);
  EXPECT_EQ(FormMain->AddedFileCount, 0);
}

TEST_F(RunPreparation, ChoosersOfferTheLoadAndOpenThePrecursorPage) {
  // A CID choice opens the precursor window on "MS" above 10 survey scans only.
  for (int surveys : {10, 11}) {
    std::vector<MgfScan> scans;
    for (int k = 0; k < surveys; ++k) scans.push_back(SurveyScan(k + 1, 100 + k, 60000));
    scans.push_back({100, 2, 500.27, 2, 120, FragmentPeaks(12, 500.27), 1});
    // Clearing between rounds leaves one file, so MS1ScanCount equals the number of survey scans
    // written.
    FormMain->Clearfileselection1.Click();
    ChooseCID({Write("s" + std::to_string(surveys) + ".mgf", MgfText(scans))}, ui::mbYes);
    EXPECT_EQ(MS1ScanCount, surveys);
    EXPECT_EQ(FormPrecursors->PageControlMSP.ActivePage(),
              surveys > 10 ? &FormPrecursors->TabSheetMS : &FormPrecursors->TabSheetMSMS);
  }
  // ETD never changes the page.
  const auto [a, b] = WriteTwoFiles();
  host_->files.push_back({a});
  host_->answers.push_back(ui::mbYes);
  // The 11-survey round left the page on MS, and the ETD load does not move it; the new row 2
  // shows "ETD" in column 3.
  FormMain->ETD1.Click();
  EXPECT_EQ(FormPrecursors->PageControlMSP.ActivePage(), &FormPrecursors->TabSheetMS);
  EXPECT_EQ(FormMain->Stringgridreffile.Cells(3, 2), "ETD");

  // Enter at the question answers No, and loads nothing.
  const size_t scans = Scans.size();
  host_->files.push_back({a});
  host_->answers.push_back(ui::mbNone);
  // The scan count saved before the question is unchanged afterwards, and the log tells where to
  // load the files later.
  FormMain->Button9.Click();
  EXPECT_EQ(host_->messages.back(), "Do You want to do LOAD the files, right away?");
  EXPECT_EQ(Scans.size(), scans);
  EXPECT_GE(LogIndex("from the FILE menu"), 0);

  // "Released glycans" asks with OK and Cancel.
  host_->files.push_back({b});
  host_->answers.push_back(ui::mbCancel);
  // This chooser asks a differently worded question, and Cancel likewise loads nothing.
  FormMain->Releasedglycans1.Click();
  EXPECT_EQ(host_->messages.back(), "Would you like to load the files right away?");
  EXPECT_EQ(Scans.size(), scans);
}

TEST_F(RunPreparation, ACancelledFileDialogChangesNothingAndAsksNothing) {
  const auto [a, b] = WriteTwoFiles();
  // The first choice is answered No, so the file is listed but not loaded; the counts saved next
  // are the baseline each cancelled dialog must keep.
  ChooseCID({a}, ui::mbNo);
  const int rows = FormMain->Stringgridreffile.RowCount();
  const int logLines = FormDebug->Minfo.Lines.Count();
  // Every chooser, after an earlier dialog that chose a file; no answer is queued, so a
  // question would fail the test.
  for (ui::MenuItem* item : {&FormMain->CIDHCD1, &FormMain->ETD1, &FormMain->EtHCDorcustom1,
                             &FormMain->Releasedglycans1}) {
    host_->messages.clear();
    host_->files.push_back({});
    item->Click();
    EXPECT_TRUE(host_->messages.empty()) << item->Name();
    EXPECT_EQ(FormMain->Stringgridreffile.RowCount(), rows) << item->Name();
    // MPeakLists has one line per file, one fewer than the grid rows, which include the header.
    EXPECT_EQ(FormMain->MPeakLists.Lines.Count(), rows - 1) << item->Name();
  }
  host_->files.push_back({});
  // Button3's dialog is cancelled as well, and neither a message nor a log line follows.
  FormMain->Button3.Click();
  EXPECT_TRUE(host_->messages.empty());
  EXPECT_EQ(FormDebug->Minfo.Lines.Count(), logLines) << "no load tip either";
  EXPECT_LE(Scans.size(), 1u) << "nothing was loaded";
}

TEST_F(RunPreparation, LoadNowAsksToReloadAboveTenFilesOnly) {
  const auto [a, b] = WriteTwoFiles();
  ChooseCID({a}, ui::mbNo);
  for (int loaded : {10, 11}) {
    // PeakListCount is set by hand. At 10 the load runs unasked and counts the one named file; at
    // 11 the question comes and Cancel keeps 11.
    PeakListCount = loaded;
    host_->messages.clear();
    if (loaded > 10) host_->answers.push_back(ui::mbCancel);
    FormMain->LOADselectedfiles1.Click();
    EXPECT_EQ(host_->Shown("You have already loaded the files. Reload ?"), loaded > 10);
    EXPECT_EQ(PeakListCount, loaded > 10 ? 11 : 1) << "Cancel loads nothing";
  }
  // Nothing named: the load runs on what is in memory, then the hint follows.
  FormMain->Clearfileselection1.Click();
  EXPECT_EQ(FormMain->Stringgridreffile.RowCount(), 1);
  host_->messages.clear();
  // The grid holds only its header, so the hint is the only message, and the six entries of
  // a.mgf's earlier load (five scans plus one) remain.
  FormMain->LOADselectedfiles1.Click();
  EXPECT_EQ(host_->messages, (std::vector<std::string>{"Hint: You have not yet specified any files to load !"}));
  EXPECT_EQ(Scans.size(), 6u) << "the scans of the last load stay";
}

TEST_F(RunPreparation, ALoadThatFindsNoScansLeavesStartUsableUnlessStartLoads) {
  const std::string empty = Write("empty.mgf", "");
  host_->files.push_back({empty});
  host_->answers.push_back(ui::mbNo);
  FormMain->CIDHCD1.Click();
  // Per the test's name, true is the load as START runs it: finding no scans, it keeps START
  // disabled, while the call with false enables it again.
  FormMain->LoadSelectedFiles(true);
  EXPECT_TRUE(host_->Shown("Hint: Your files contain NO scans"));
  EXPECT_FALSE(FormMain->BStart.Enabled());
  FormMain->LoadSelectedFiles(false);
  EXPECT_TRUE(FormMain->BStart.Enabled());
}

TEST_F(RunPreparation, ResetSearchEmptiesTheRunAndKeepsWhatReloadsIt) {
  const auto [a, b] = WriteTwoFiles();
  ChooseCID({a, b}, ui::mbYes);
  std::vector<float> precursors;
  for (const TScan& s : Scans) precursors.push_back(s.precursor);
  const size_t proteases = Proteases.size(), modifications = Modifications.size();
  // Values a search would leave are set by hand so the reset can be seen clearing them.
  ChargeHintShown = PeakHintShown = true;
  FormMain->EMS1Tolerance.SetText("0.03");
  ScanResults.resize(3);
  ResultCount = 2;
  CurrentScan = 4;
  CidFragment.mz.assign(5, 1.0f);

  // The run lists shrink back to one entry and the log to the single "search reset" line.
  // Proteases, modifications, setting edits and file lists survive, so the reload finds the same
  // precursors and the file's CID mode.
  FormMain->ResetSearch();
  EXPECT_EQ(Scans.size(), 1u);
  EXPECT_EQ(ScanResults.size(), 1u);
  EXPECT_EQ(ResultCount, 0);
  EXPECT_EQ(UniquePrecursors.size(), 1u);
  EXPECT_EQ(MSPrecursors.size(), 1u);
  EXPECT_TRUE(CidFragment.mz.empty());
  EXPECT_EQ(CurrentScan, 0);
  EXPECT_FALSE(ChargeHintShown || PeakHintShown);
  EXPECT_EQ(FormDebug->Minfo.Lines.Items().back(), "search reset");
  EXPECT_EQ(FormDebug->Minfo.Lines.Count(), 1) << "the log starts afresh";
  // Definitions, settings and the named files stay.
  EXPECT_EQ(Proteases.size(), proteases);
  EXPECT_EQ(Modifications.size(), modifications);
  EXPECT_EQ(FormMain->EMS1Tolerance.Text(), "0.03");
  EXPECT_EQ(FormMain->MPeakLists.Lines.Count(), 2);
  EXPECT_EQ(FormMain->Stringgridreffile.RowCount(), 3);

  FormMain->LoadSelectedFiles(false);
  std::vector<float> reloaded;
  for (const TScan& s : Scans) reloaded.push_back(s.precursor);
  EXPECT_EQ(reloaded, precursors);
  EXPECT_EQ(MGFFiles[1].FragmentMode, "CID");
}

TEST_F(RunPreparation, CommandsDuringALoadAreRefusedAndTheLoadFinishes) {
  const auto [a, b] = WriteTwoFiles();
  ChooseCID({a, b}, ui::mbNo);
  // The action runs while the load lets messages through. Each of the four commands is refused
  // with kBusy, and the load still completes with both files' scans.
  host_->pumpActions.push_back([] {
    FormMain->Clearfileselection1.Click();
    FormMain->ResetSearch();
    FormMain->LOADselectedfiles1.Click();
    FormMain->BLoadFASTA.Click();
  });
  FormMain->LoadSelectedFiles(false);
  EXPECT_TRUE(host_->pumpActions.empty()) << "the load let messages run";
  EXPECT_EQ(std::count(host_->messages.begin(), host_->messages.end(), kBusy), 4);
  EXPECT_EQ(Scans.size(), 8u);
  EXPECT_EQ(UniquePrecursors.size(), 5u);
  EXPECT_EQ(FormMain->MPeakLists.Lines.Count(), 2);
  EXPECT_FALSE(ui::Busy());
  host_->messages.clear();
  // Once the load is over, the same command runs without any message.
  FormMain->Clearfileselection1.Click();
  EXPECT_TRUE(host_->messages.empty()) << "refused only while the load runs";
}

TEST_F(RunPreparation, AReloadWithoutSurveyScansLeavesNoFeatures) {
  const auto [a, b] = WriteTwoFiles();
  ChooseCID({a}, ui::mbYes);
  // a.mgf's load makes a feature. After clearing and loading only b.mgf, which has no survey
  // scans, the feature list is back to its extra entry and no scan points at a feature.
  ASSERT_GE(MSPrecursors.size(), 2u);
  FormMain->Clearfileselection1.Click();
  ChooseCID({b}, ui::mbYes);
  EXPECT_EQ(MS1ScanCount, 0);
  EXPECT_EQ(MSPrecursors.size(), 1u);
  for (const TScan& s : Scans) EXPECT_EQ(s.MSprecursorPointer, 0);
}

TEST_F(RunPreparation, DataFileGridCommands) {
  host_->files.push_back({"/d/one.mgf", "/d/two.mgf"});
  FormMain->AddDataFiles("CID");
  ui::StringGrid& grid = FormMain->Stringgridreffile;
  // Row 0 is the header, so a file-type command there leaves "File-type" in column 4.
  ASSERT_EQ(grid.Row(), 0);
  FormMain->Subtractiveresultfile1.Click();
  EXPECT_EQ(grid.Cells(4, 0), "File-type") << "the header row is not a file";
  struct Case {
    ui::MenuItem* item;
    const char* type;
  };
  for (const Case& c : std::vector<Case>{{&FormMain->HDXcomparativefile1, "HDX"},
                                         {&FormMain->Subtractiveresultfile1, "Subtractive"},
                                         {&FormMain->Additiveresultfile1, "Additive"},
                                         {&FormMain->N111, "Default"}}) {
    // Each command writes its type into column 4 of the selected row 2.
    grid.SelectCell(1, 2);
    c.item->Click();
    EXPECT_EQ(grid.Cells(4, 2), c.type);
  }

  // The colour stamps are picked with the colour dialog; other cells keep their editor.
  EXPECT_EQ(FormMain->StringgridreffileGetEditorType(8, 1), TFormMain::CellEditor::ColorPicker);
  EXPECT_EQ(FormMain->StringgridreffileGetEditorType(8, 0), TFormMain::CellEditor::Default);
  EXPECT_EQ(FormMain->StringgridreffileGetEditorType(7, 1), TFormMain::CellEditor::Default);
  host_->colors.push_back(ui::clLime);
  // The dialog takes the queued lime colour for the cell. The next double click, on column 7, has
  // no colour queued, so any dialog opening there would fail the test.
  grid.DblClickCell(8, 1);
  EXPECT_EQ(grid.CellColor(8, 1), ui::clLime);
  grid.DblClickCell(7, 1);  // no dialog queued: none may open

  // "Delete" removes exactly the current row of its grid.
  struct DeleteCase {
    ui::StringGrid* grid;
    ui::MenuItem* item;
  };
  for (const DeleteCase& c : std::vector<DeleteCase>{{&FormMain->SgDefMod, &FormMain->Delete1},
                                                     {&FormMain->SgProteinDomains, &FormMain->Delete2},
                                                     {&FormMain->SgDefXlinks, &FormMain->Delete3},
                                                     {&FormMain->SgDefGlyco, &FormMain->Delete4}}) {
    // Each grid gets a header and rows r1 to r3; deleting with row 2 selected leaves r1 followed
    // by r3.
    c.grid->SetRowCount(4);
    for (int row = 1; row < 4; ++row) c.grid->SetCell(1, row, "r" + std::to_string(row));
    c.grid->SelectCell(1, 2);
    c.item->Click();
    ASSERT_EQ(c.grid->RowCount(), 3) << c.item->Name();
    EXPECT_EQ(c.grid->Cells(1, 1), "r1");
    EXPECT_EQ(c.grid->Cells(1, 2), "r3");
  }
}

}  // namespace
