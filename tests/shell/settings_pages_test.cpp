/*
 * Exercises the main window's settings pages through their handlers and layout. The covered areas
 * are check boxes and radio buttons whose clicks cascade into other boxes and enabled states, the
 * protease list under non-specific digest, the three-peptide cross-link hint and result columns,
 * and the charge overhead with its log line. It also covers when the mass tolerance page counts as
 * visited. A long table pins every control the search reads to its page, group, caption and
 * starting state; the control is found by name through FormMain->Find and placed by walking its
 * parent chain. Tests work on the window the ProgramTest fixture starts, and the cascade test
 * restarts the program for each case.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "program_test.h"
#include "ui/dispatch.h"
#include "ui/grid.h"

namespace {

using SettingsPages = ProgramTest;

// Finds a control by name and reads its checked state as a check box or a radio button. Any other
// kind, including a name Find does not know (dynamic_cast of null gives null), records a failure
// and reads as unchecked.
bool IsChecked(const std::string& name) {
  ui::Control* c = FormMain->Find(name);
  if (auto* box = dynamic_cast<ui::CheckBox*>(c)) return box->Checked();
  if (auto* radio = dynamic_cast<ui::RadioButton*>(c)) return radio->Checked();
  ADD_FAILURE() << name << " is no check box or radio button";
  return false;
}

// Each case clicks controls in order and then checks the named controls' checked or enabled
// states, so one table covers the whole chain of handlers a click sets off.
TEST_F(SettingsPages, CoupledHandlersCascade) {
  // A state a control must have after the change: checked (or not), or enabled (or not).
  struct Expect {
    const char* name;
    // Selects which state is compared: true compares Enabled(), false compares the checked state
    // through IsChecked.
    bool enabledState;  // false: the checked state is meant
    bool value;
  };
  struct Case {
    const char* what;
    // Receives the freshly started window, so all clicks go to the controls the checks read.
    std::function<void(TFormMain&)> act;
    std::vector<Expect> expect;
  } cases[] = {
      {"top down with MobP at level 1",
       [](TFormMain& f) {
         // MobP at level 1 is switched on first; top down then clears it, moves forwarding to
         // Forward ALL and disables MobP's four controls.
         f.CbL1Yiff.Click();
         f.CbTopDown.Click();
       },
       {{"CbL1Yiff", false, false}, {"RbForwardAll", false, true}, {"RbForwardBest", false, false},
        {"CbYIFFBest", true, false}, {"CbMinYIFF1Score", true, false}, {"EForwardYIFF", true, false},
        {"EMinYIFF1Score", true, false}}},
      {"MobP at level 1 enables its four controls",
       [](TFormMain& f) {
         // Three clicks leave MobP at level 1 checked after passing through checked and unchecked,
         // and its four controls end enabled.
         f.CbL1Yiff.Click();
         f.CbL1Yiff.Click();
         f.CbL1Yiff.Click();
       },
       {{"CbYIFFBest", true, true}, {"CbMinYIFF1Score", true, true}, {"EForwardYIFF", true, true},
        {"EMinYIFF1Score", true, true}}},
      {"all proteins after MobP only on top: all three end unchecked",
       [](TFormMain& f) {
         // MobP only on top is checked first; clicking all proteins then leaves all three
         // unchecked.
         f.CbYIFFBest.Click();
         f.CbYiffemAll.Click();
       },
       {{"CbYiffemAll", false, false}, {"CbYIFFBest", false, false}, {"CbMinYIFF1Score", false, false}}},
      {"a second click on all proteins checks it",
       [](TFormMain& f) {
         // The same start with a second click on all proteins: that box ends checked while the
         // other two stay unchecked.
         f.CbYIFFBest.Click();
         f.CbYiffemAll.Click();
         f.CbYiffemAll.Click();
       },
       {{"CbYiffemAll", false, true}, {"CbYIFFBest", false, false}, {"CbMinYIFF1Score", false, false}}},
      {"min. L1 score after all proteins: the cascade unchecks both",
       [](TFormMain& f) {
         // All proteins first, then min. L1 score: the cascade leaves both unchecked.
         f.CbYiffemAll.Click();
         f.CbMinYIFF1Score.Click();
       },
       {{"CbYiffemAll", false, false}, {"CbMinYIFF1Score", false, false}}},
      {"min. L1 score alone stays checked",
       [](TFormMain& f) { f.CbMinYIFF1Score.Click(); },
       {{"CbYiffemAll", false, false}, {"CbMinYIFF1Score", false, true}}},
      {"CID on checks B, Y and A only",
       [](TFormMain& f) { f.CbCID.Click(); },
       {{"CbBions", false, true}, {"CbYions", false, true}, {"CbAions", false, true}, {"CbCIons", false, false},
        {"CbXions", false, false}, {"CbH2OIons", false, false}}},
      {"CID off unchecks boxes the user checked one by one",
       [](TFormMain& f) {
         // B, Y and A are checked one by one before CID goes on and off; turning CID off still
         // clears them.
         f.CbBions.Click();
         f.CbYions.Click();
         f.CbAions.Click();
         f.CbCID.Click();
         f.CbCID.Click();
       },
       {{"CbBions", false, false}, {"CbYions", false, false}, {"CbAions", false, false}}},
      {"ETD on and off",
       [](TFormMain& f) {
         // ETD checks the C and Z families; unchecking Z* afterwards leaves the others checked and
         // B untouched.
         f.CbETD.Click();
         f.CbZions.Click();
       },
       {{"CbCIons", false, true}, {"CbCmions", false, true}, {"CbCmmions", false, true}, {"CbZions", false, false},
        {"CbZmions", false, true}, {"Cbzmmions", false, true}, {"CbBions", false, false}}},
      {"ETD off",
       [](TFormMain& f) {
         // ETD on then off clears all six C and Z boxes.
         f.CbETD.Click();
         f.CbETD.Click();
       },
       {{"CbCIons", false, false}, {"CbCmions", false, false}, {"CbCmmions", false, false}, {"CbZions", false, false},
        {"CbZmions", false, false}, {"Cbzmmions", false, false}}},
      {"non-specific digest",
       [](TFormMain& f) {
         // Semi digest is checked first; non-specific digest then clears it and disables the
         // protease list.
         f.CbSemiDigest.Click();
         f.CbNonSpecificDigest.Click();
       },
       {{"CbSemiDigest", false, false}, {"ListBoxProteases", true, false}}},
      {"non-specific digest off again",
       [](TFormMain& f) {
         // Non-specific digest on then off leaves semi digest unchecked and enables the protease
         // list again.
         f.CbNonSpecificDigest.Click();
         f.CbNonSpecificDigest.Click();
       },
       {{"CbSemiDigest", false, false}, {"ListBoxProteases", true, true}}},
  };
  for (const Case& c : cases) {
    // Each case restarts the program so it begins from the start-up states rather than from the
    // previous case's clicks.
    EndProgram();
    StartProgram();
    c.act(*FormMain);
    for (const Expect& e : c.expect) {
      if (e.enabledState) {
        // Stops the case at an unknown name, so Enabled() is never called on null.
        ASSERT_NE(FormMain->Find(e.name), nullptr) << e.name;
        EXPECT_EQ(FormMain->Find(e.name)->Enabled(), e.value) << c.what << ": enabled of " << e.name;
      } else {
        // The message names both the case and the control, since one case checks several controls.
        EXPECT_EQ(IsChecked(e.name), e.value) << c.what << ": checked of " << e.name;
      }
    }
  }
}

TEST_F(SettingsPages, NonSpecificDigestClearsTheProteaseSelection) {
  ui::ListBox& list = FormMain->ListBoxProteases;
  // Known items with rows 1 and 2 selected give the clear something to undo.
  list.Items.Assign({"none", "Trypsin", "Lys-C", "Asp-N"});
  list.SetSelected(1, true);
  list.SetSelected(2, true);
  FormMain->CbNonSpecificDigest.Click();
  // The selection is emptied and the list disabled, while multi-select stays on.
  EXPECT_EQ(list.SelCount(), 0);
  EXPECT_FALSE(list.Enabled());
  EXPECT_TRUE(list.MultiSelect);
}

TEST_F(SettingsPages, ThreePeptideLinksHintAtTooFewMissedCleavages) {
  struct Case {
    const char* skip;
    bool hint;
  } cases[] = {{"1", true}, {"2", true}, {"3", false}, {"5", false}};
  for (const Case& c : cases) {
    host_->messages.clear();
    FormMain->Eskip.SetText(c.skip);
    // Each case starts unchecked, since the previous case's second click unchecked the box, so
    // this click always checks it.
    FormMain->CbTNT.Click();
    ASSERT_TRUE(FormMain->CbTNT.Checked());
    if (c.hint) {
      ASSERT_EQ(host_->messages.size(), 1u) << c.skip;
      EXPECT_EQ(host_->messages[0], std::string("Hint: You have selected only ") + c.skip +
                                        " missed cleavages for digest. This may be too few for double cross-links. "
                                        "Consider increasing this value to 3");
    } else {
      EXPECT_TRUE(host_->messages.empty()) << c.skip;
    }
    // The message count must stay where the check left it.
    FormMain->CbTNT.Click();  // unchecking never hints
    EXPECT_EQ(host_->messages.size(), c.hint ? 1u : 0u);
  }
}

TEST_F(SettingsPages, ThreePeptideLinksFollowIntoTheResultList) {
  ui::CheckBox& proteinC = FormOverscan->CbProteinC;
  ui::StringGrid& crossLinked = FormOverscan->stringgridCrossLinked;
  const int proteinA = crossLinked.ColumnByHeader("Protein A");
  // A custom width on Protein A shows the toggle resizes only the third-peptide columns.
  crossLinked.SetColWidth(proteinA, 120);
  const std::vector<std::string> third = {"Protein C", "Peptide C", "Peptide C mass", "X-res CA", "X-res CB",
                                          "C above cutoff"};

  for (bool on : {true, false}) {
    // Setting the check state directly is enough to update the result window's box and columns.
    FormMain->CbTNT.SetChecked(on);
    EXPECT_EQ(proteinC.Checked(), on);
    // Third-peptide columns get width 50 when on and 0 when off.
    for (const std::string& h : third) EXPECT_EQ(crossLinked.ColWidth(crossLinked.ColumnByHeader(h)), on ? 50 : 0) << h;
    EXPECT_EQ(crossLinked.ColWidth(proteinA), 120);
  }
}

TEST_F(SettingsPages, ChargeOverheadSetsTheFragmentChargeAndLogsIt) {
  // Worked: a precursor maximum of 4 plus the overhead edit's start value of 3 gives a fragment
  // maximum of 7.
  MaxPrecursorCharge = 4;
  MaxFragmentCharge = 0;
  // Log count before the click, so only the click's lines are counted and its line is found at
  // index start.
  int start = LogCount();
  FormMain->CbAllowOverhead.Click();
  EXPECT_EQ(MaxFragmentCharge, 7);
  ASSERT_EQ(LogCount() - start, 1);
  const std::string line = FormDebug->Minfo.Lines[start];
  // The first eight characters of the log line are skipped and not compared.
  EXPECT_EQ(line.substr(8), " - Info: Max charge of 4 alowed overhead of 3");

  // Unchecking sets the fragment maximum back to the precursor maximum of 4 and logs nothing.
  FormMain->CbAllowOverhead.Click();
  EXPECT_EQ(MaxFragmentCharge, 4);
  EXPECT_EQ(LogCount() - start, 1);

  // A bad overhead is the user's mistake: reported, the charges keep their values.
  FormMain->EZoverhead.SetText("three");
  // Dispatch returns false when the handler raised; the charge stays at 4, and the message shown
  // names the text typed.
  EXPECT_FALSE(ui::Dispatch([] { FormMain->CbAllowOverhead.Click(); }));
  EXPECT_EQ(MaxFragmentCharge, 4);
  ASSERT_FALSE(host_->messages.empty());
  EXPECT_NE(host_->messages.back().find("three"), std::string::npos);

  FormMain->EZoverhead.SetText("99999999999999");
  // Forced unchecked so the click below checks the box and reads the long digit string.
  FormMain->CbAllowOverhead.SetChecked(false);
  FormMain->CbAllowOverhead.Click();
  // Only a rise above 4 is required for a number this long.
  EXPECT_GT(MaxFragmentCharge, 4);
}

TEST_F(SettingsPages, MassTolerancePageCountsAsVisitedOnlyWhenShown) {
  EXPECT_FALSE(SettingsTabVisited);
  // Inner page changes while the main control shows another page do not count.
  FormMain->PCSearchParameters.SetActivePage(&FormMain->TabSheetSearchFlow);
  FormMain->PCSearchParameters.SetActivePage(&FormMain->AdvTabSheet1);  // behind page 1
  EXPECT_FALSE(SettingsTabVisited);
  // Showing the parameters page counts when AdvTabSheet1 is the inner page already chosen.
  FormMain->PageControlMain.SetActivePage(&FormMain->TabSheetParameters);
  EXPECT_TRUE(SettingsTabVisited);

  SettingsTabVisited = false;
  // TabExpert as inner page does not count; switching to AdvTabSheet1 while the parameters page
  // shows does.
  FormMain->PCSearchParameters.SetActivePage(&FormMain->TabExpert);
  EXPECT_FALSE(SettingsTabVisited);
  FormMain->PCSearchParameters.SetActivePage(&FormMain->AdvTabSheet1);
  EXPECT_TRUE(SettingsTabVisited);

  SettingsTabVisited = false;
  FormMain->PCSearchParameters.SetActivePage(&FormMain->TabExpert);
  // Going away and back with TabExpert as the inner page does not count.
  FormMain->PageControlMain.SetActivePage(&FormMain->TabSheetFiles);
  FormMain->PageControlMain.SetActivePage(&FormMain->TabSheetParameters);
  EXPECT_FALSE(SettingsTabVisited);
}

// The nearest tab sheet and the group (if any) between the control and that sheet.
std::string PageOf(ui::Control* c) {
  // Walks up through every parent to the first tab sheet and gives its caption; the result is
  // empty when no sheet holds the control.
  for (ui::Control* p = c->Parent(); p; p = p->Parent())
    if (dynamic_cast<ui::TabSheet*>(p)) return p->Caption();
  return {};
}

std::string GroupOf(ui::Control* c) {
  // Only the direct parent is tested, so a control inside a panel within a group box reads as
  // having no group.
  auto* g = dynamic_cast<ui::GroupBox*>(c->Parent());
  return g ? g->Caption() : std::string();
}

// The initial state as text: an edit's text, "1"/"0" for a check box or radio button.
std::string InitialOf(ui::Control* c) {
  // Lists, grids, memos and buttons give empty text, matching the empty initials in the table.
  if (auto* e = dynamic_cast<ui::Edit*>(c)) return e->Text();
  if (auto* b = dynamic_cast<ui::CheckBox*>(c)) return b->Checked() ? "1" : "0";
  if (auto* r = dynamic_cast<ui::RadioButton*>(c)) return r->Checked() ? "1" : "0";
  return {};
}

TEST_F(SettingsPages, ControlsTheSearchReadsExistWithTheirInitialState) {
  // Captions of pages that many rows share; other rows write their page captions out.
  const char* kMassTol = "Mass tolerance";
  const char* kFlow = "Search flow";
  const char* kAdvanced = "Advanced Settings";
  const char* kExpert = "Expert Settings";
  const char* kGlyco = "Glycosylation";
  const char* kIons = "Override fragmentation and ion types";
  // page and group are captions. A null group or caption skips that check, while an empty string
  // demands no group box as direct parent or an empty caption.
  struct Row {
    const char* name;
    const char* page;
    const char* group;
    const char* caption;
    const char* initial;
  } rows[] = {
      {"EIsotopeTolerance", kExpert, "De-isotoping settings ", "m/z", "0.1"},
      {"Emgfp1mono", kExpert, "De-isotoping settings ", "Max Iso1 / Mono Intensity", "15"},
      {"EMgfP2P1", kExpert, "De-isotoping settings ", "Max Iso n+1 / Iso n Intensity", "8"},
      {"RbDeIso1", kExpert, "De-isotoping settings ", "I", "1"},
      {"RbDeiso2", kExpert, "De-isotoping settings ", "II", "0"},
      {"EintensityCutoff", kExpert, "De-isotoping settings ", "Min. average peak-intensity", "4000"},
      {"ETopPeaks", kExpert, "Top peaks", "Peaks to consider between L1 and L2:", "15"},
      {"EMaxCharge", kExpert, "", nullptr, "0"},
      {"CbManualMaxCharge", kExpert, "", "-or set a manual max charge of +", "0"},
      {"EmanualMaxZ", kExpert, "", "", "6"},
      {"CbAllowOverhead", kExpert, "", "Allow charge overhead of +", "0"},
      {"EZoverhead", kExpert, "", "", "3"},
      {"EIncMinScore", kExpert, "Inclusion list", "Min. score", "10"},
      {"CbGoldenPairing", kAdvanced, "", "Annotate golden pairs", "0"},
      {"CbRETN", kAdvanced, "Include retention time when calculating unique precursors", "Yes,", "0"},
      {"Eretention", kAdvanced, "Include retention time when calculating unique precursors",
       "New precursor if RETN time falls  outside", "30"},
      {"EHiScore", kAdvanced, "Hi-score / Lo-score threshold for Pep ID", "Hi-score Begins at", "10"},
      {"EminFragments", kAdvanced, "Hi-score / Lo-score threshold for Pep ID", "Min. Frag Ions", "3"},
      {"EMinScore", kAdvanced, "Hi-score / Lo-score threshold for Pep ID", "Lowest accepted score is:", "3"},
      {"CbReportHiScoring", kAdvanced, "Choose results to report", "Hi-scoring results", "1"},
      {"CbCheckAdducts", "Advanced Settings", "Optional features", "Check for adducts", "0"},
      {"CbAutoMap", "Advanced Settings", "Optional features", "Xlink Auto Map", "0"},
      {"EMinXlinkIons", "Advanced Settings", "Settings", "Min. frag ions for Hi-scoring Xlink", "5"},
      {"CbInternalValidation", kAdvanced, "", "Use internal fragments for validation", "0"},
      {"CbAutoUndercharge", kAdvanced, "Auto-correct wrongly assigned precursor masses ?",
       "Yes (may slow down the search)", "0"},
      {"CbAnnotateImmonium", kAdvanced, "", "Annotate immonium ions", "0"},
      {"CbExceedMass", kAdvanced, "Special modifications", "mass of obs peptide may exceed theoretical mass", "0"},
      {"CbCustomFragmentation", kAdvanced, kIons, "Use custom fragmentation", "0"},
      {"CbBions", kAdvanced, kIons, "B", "0"},
      {"CbAions", kAdvanced, kIons, "A", "0"},
      {"CbH2OIons", kAdvanced, kIons, "Loss H2O", "0"},
      {"CbNH3Ions", kAdvanced, kIons, "Loss NH3", "0"},
      {"CbSO2Ions", kAdvanced, kIons, "Loss SO2", "0"},
      {"CbYions", kAdvanced, kIons, "Y", "0"},
      {"CbXions", kAdvanced, kIons, "X", "0"},
      {"CbCIons", kAdvanced, kIons, "C*", "0"},
      {"CbCmions", kAdvanced, kIons, "C '", "0"},
      {"CbCmmions", kAdvanced, kIons, "C ' '", "0"},
      {"CbZions", kAdvanced, kIons, "Z*", "0"},
      {"CbZmions", kAdvanced, kIons, "Z '", "0"},
      {"Cbzmmions", kAdvanced, kIons, "Z ' '", "0"},
      {"CbCID", kAdvanced, kIons, "CID / HCD", "0"},
      {"CbETD", kAdvanced, kIons, "ETD", "0"},
      {"CbIncludeMS1", "MS level options", "", "Include MS1 scans in search for peptides", "0"},
      {"EMSTolerancePPM", kMassTol, "Mass error / Tolerance settings", "Parent-mass Tolerance", "10"},
      {"EmsToleranceDa", kMassTol, "Mass error / Tolerance settings", "Parent-mass Tolerance", "0.1"},
      {"RbPPM", kMassTol, "Mass error / Tolerance settings", "ppm", "1"},
      {"RbDa", kMassTol, "Mass error / Tolerance settings", "Da", "0"},
      {"MainEms2tolerance", kMassTol, "Mass error / Tolerance settings", "MS2 peak  tolerance", "0.2"},
      {"EMS1Tolerance", kMassTol, "Mass error / Tolerance settings", "MS level peal tolerance", "0.02"},
      {"RbZ2", kFlow, "Level 1 charge states", "2+ only", "1"},
      {"RbZ2up", kFlow, "Level 1 charge states", ">1 +", "0"},
      {"RbZ1up", kFlow, "Level 1 charge states", "Any", "0"},
      {"RbL0", kFlow, "", "Quick Scan for Proteins", "0"},
      {"RbL1", kFlow, "", "Protein Identification", "0"},
      {"RbL2", kFlow, "", "Full Search", "1"},
      {"RbL0Auto", kFlow, "Level 0 search -a fast, precursor based search", "Automated cutoff", "1"},
      {"RbL0Fixed", kFlow, "Level 0 search -a fast, precursor based search", "Fixed cutoff", "0"},
      {"EL0Cutoff", kFlow, "Level 0 search -a fast, precursor based search", "", "10"},
      {"EL1minimumpeptides", kFlow, "Level 1: peptide based, identification step", "Min. matching peptides", "3"},
      {"EminL1Scans", kFlow, "Level 1: peptide based, identification step", "Min No. of scans representing protein",
       "5"},
      {"CbPrecursorOne", kFlow, "Level 1: peptide based, identification step",
       "Precursor must be in more than one scan", "0"},
      {"CbL1Yiff", kFlow, "Mobile proton prediction score (Optional)", "Employ MobP at level 1", "0"},
      {"CbYiffemAll", kFlow, "Mobile proton prediction score (Optional)", "All proteins", "0"},
      {"CbYIFFBest", kFlow, "Mobile proton prediction score (Optional)", "MobP only on top", "0"},
      {"EForwardYIFF", kFlow, "Mobile proton prediction score (Optional)", "Proteins", "1000"},
      {"CbMinYIFF1Score", kFlow, "Mobile proton prediction score (Optional)", "MobP proteins with a min. L1 score of",
       "0"},
      {"EMinYIFF1Score", kFlow, "Mobile proton prediction score (Optional)", "", "20"},
      {"CbYiffRankCutoff", kFlow, "Mobile proton prediction score (Optional)", "Forward top ", "0"},
      {"EYiffRankCutoff", kFlow, "Mobile proton prediction score (Optional)", "", "100"},
      {"CbYiffScoreCutoff", kFlow, "Mobile proton prediction score (Optional)", "Forward at MobP score of :", "0"},
      {"EYiffScoreCutoff", kFlow, "Mobile proton prediction score (Optional)", "", "20"},
      {"RbForwardAll", kFlow, "Level2:  Fragment-ion based seach", "Forward ALL proteins, regardless of score", "0"},
      {"RbForwardBest", kFlow, "Level2:  Fragment-ion based seach", "L1 to L2, forward the top", "1"},
      {"RbExclusion", kFlow, "Level2:  Fragment-ion based seach", "Forward proteins with a min L1 score of", "0"},
      {"EL1ForwardBest", kFlow, "Level2:  Fragment-ion based seach", "scoring proteins", "100"},
      {"EL1Scorecutoff", kFlow, "Level2:  Fragment-ion based seach", "", "20"},
      {"EMinScanScore", kFlow, "Output", "Min.  score for result inclusion", "10"},
      {"CbInterProtein", "Basic Settings", "Search Scope", "Inter protein", "1"},
      {"CbIntraProtein", "Basic Settings", "Search Scope", "Intra protein", "1"},
      {"CbXlinkModified", "Basic Settings", "Search Scope", "Also Xlink peptides w/ variable mods", "1"},
      {"CbNeighbours", "Basic Settings", "Search Scope", "Do NOT cross-link neighbour peptides", "0"},
      {"CbNuSens", "Basic Settings", "", "Nu-sens", "0"},
      {"CbOriginalXsearch", "Basic Settings", "", "Slow and deep", "0"},
      {"CbTNT", "Basic Settings", "", "3-peptide Xlink", "0"},
      {"CbXodys", "Basic Settings", "", "Fast, good results", "1"},
      {"CbObservedOnly", "Basic Settings", "Cross-link peptide only if...", "Pep is observed", "0"},
      {"CbDeadEndOnly", "Basic Settings", "Cross-link peptide only if...", "Pep is observed as dead-end ", "0"},
      {"CbNonIdentical", "Basic Settings", "Cross-link peptide only if...", "Non-identical sequences", "0"},
      {"RbXallProteins", "Basic Settings", "Limit Proteins for Cross-linking", "All proteins", "1"},
      {"RbXTopProteins", "Basic Settings", "Limit Proteins for Cross-linking", "Only top: ", "0"},
      {"EXranking", "Basic Settings", "Limit Proteins for Cross-linking", "", "25"},
      {"RbXManual", "Basic Settings", "Limit Proteins for Cross-linking", "Manual protein selection", "0"},
      {"CbPDeadends", "Basic Settings", "Limit Proteins for Cross-linking", "Only X-link proteins w/ observed dead-ends",
       "0"},
      {"CbRequiresIntraXlinks", "Basic Settings", "Limit Proteins for Cross-linking",
       "Only form INTER P Xlinks if INTRA P Xlinks observed", "0"},
      {"EXpriority", "Basic Settings", "", "X-linking priority: ", "2"},
      {"CbAnnotateXRI", "Advanced Settings", "Reporter Ions", "Annotate known reporter ions", "1"},
      {"CbXreporterOnly", "Advanced Settings", "Reporter Ions", "Only search scans w/ reporter ions", "0"},
      {"EminZ", "Advanced Settings", "Settings", "Min. Precursor charge for X-link", "3"},
      {"EXscorecutoff", "Advanced Settings", "Settings", "Min. Score for Hi-scoring Xlink", "10"},
      {"EminXlength", "Advanced Settings", "Settings", "Min. peptide length for X-link", "4"},
      {"EminZDBX", "Advanced Settings", "Settings", "Min. Precursor harge for double X-link", "4"},
      {"CbMinABFragments", "Advanced Settings", "Settings", "Must have at least", "1"},
      {"EminABfragments", "Advanced Settings", "Settings", "fragments per peptide", "1"},
      {"CbOptimiseX", "Advanced Settings", "Optional features", "Optimise Xlinks (slow)", "0"},
      {"CbWildcard", kAdvanced, "Allow Proteins represented by a single scan ?", "Yes", "1"},
      {"CbMassMatch", kAdvanced, "Choose results to report", "Lo-scoring results", "1"},
      {"CbXlinkMS1", "MS level options", "", "Include MS level scans  in search for Xlinks", "0"},
      {"EMaxGlycoMod", kGlyco, "Glycopeptide analysis", "Max per peptide:", "2"},
      {"RbNoDecoysF", "Load FASTA sequences", "Decoys", "No decoys", "1"},
      {"RbRevdecoysF", "Load FASTA sequences", "Decoys", "Reverse decoys", "0"},
      {"RbScramDecoysF", "Load FASTA sequences", "Decoys", "Scrambled decoys", "0"},
      {"CbContaminants", "Load FASTA sequences", "", "Also include common contaminants", "0"},
      {"CbDefMod", "Load FASTA sequences", "", "Include in search", "0"},
      {"RbNoDecoys", "Select entire proteome(s)", "Decoys", "No decoys", "1"},
      {"RbRevDecoys", "Select entire proteome(s)", "Decoys", "Reverse decoys", "0"},
      {"RbScramDecoys", "Select entire proteome(s)", "Decoys", "Scrambled decoys", "0"},
      {"ListBoxProteases", "--> 3 Choose proteases", "Select protease and digest settings", "", ""},
      {"Eskip", "--> 3 Choose proteases", "Select protease and digest settings", "Missed digest cleavages", "1"},
      {"CbTopDown", "--> 3 Choose proteases", "Select protease and digest settings", "Top Down", "0"},
      {"CbNonSpecificDigest", "--> 3 Choose proteases", "Select protease and digest settings", "Non-specific digest",
       "0"},
      {"CbSemiDigest", "--> 3 Choose proteases", "Select protease and digest settings", "Allow semi tryptic digest",
       "0"},
      {"EminPepLength", "--> 3 Choose proteases", "Select protease and digest settings", "Minimum peptide length:",
       "5"},
      {"EMaxPeptideMass", "--> 3 Choose proteases", "Select protease and digest settings", "Maximum peptide mass:",
       "10000"},
      {"EMaxMod", "Variable and Fixed Modifications", "", "Max variable modifications per peptide:", "1"},
      {"CheckListETDGlycans", kGlyco, "Glycopeptide analysis", "", ""},
      {"ListBoxGlycanGroups", kGlyco, "Glycopeptide analysis", "", ""},
      {"LbGlycanModifications", kGlyco, "Modifications", "", ""},
      {"LbGlycanModifiers", kGlyco, "Released Glycan analysis", "", ""},
      {"CbAutoGlycanthrope", kGlyco, "Glycopeptide analysis", "Auto search for glycosylations", "0"},
      {"CbIncludeETDGlycans", kGlyco, "Glycopeptide analysis", "Include in search", "0"},
      {"CbIncludeFragGlycans", kGlyco, "Glycopeptide analysis", "Include in search", "0"},
      {"Button29", kGlyco, "Glycopeptide analysis", "- or manual start", ""},
      {"BFreeGlycansManualStart", kGlyco, "Released Glycan analysis", "Manual start", ""},
      {"CbNxT", kGlyco, "N-linked patterns", "NxT", "1"},
      {"CbNxS", kGlyco, "N-linked patterns", "NxS", "1"},
      {"CbNxC", kGlyco, "N-linked patterns", "NxC", "0"},
      {"EReqOx", kGlyco, "Glycopeptide analysis", "Required oxonium ions in scan: ", "2"},
      {"EreqAnchors", kGlyco, "Glycopeptide analysis", "Required peptide anchors: ", "2"},
      {"EglycanthropeCutoff", kGlyco, "Proteins searched:", "", "100"},
      {"EoxoniumTolerance", kGlyco, "Glycopeptide analysis", "MS/MS tolerance for oxonium", "0.2"},
      {"ERelIntCutoff", kGlyco, "Glycopeptide analysis", "Rel. Int. cutoff for peak-annotation", "10"},
      {"EDCTolerance", kGlyco, "Glycopeptide analysis", "MS/MS tolerance for glycans", "0.2"},
      {"EReleaseTolerance", kGlyco, "Released Glycan analysis", "Da", "0.1"},
      {"CbGLYRadicals", kGlyco, "Options (slows down large datasets)", "Annotate glycan radicals", "0"},
      {"CbGLYPrecursor", kGlyco, "Options (slows down large datasets)", "Annotate gly-pep precursor ion", "1"},
      {"CbGLYLinear", kGlyco, "Options (slows down large datasets)", "Peptide also observed w/o glycan ?", "0"},
      {"CbGLYBYCZ", kGlyco, "Options (slows down large datasets)", "Annotate peptide fragment ions", "0"},
      {"LbFormatModifications", "Format modified sequences", "", "", ""},
      {"ListBoxFormatProteins", "Format modified sequences", "", "", ""},
      {"MFormatProteins", "Format modified sequences", "", "", ""},
      {"Button42", "Engine room", "", "Annotate uniques", ""},
      {"BNewFragment", "Engine room", "", "New Fragmentation method", ""},
      {"MLabelReport", "Engine room", "", "", ""},
      {"Mpeptides", "Engine room", "", "", ""},
      {"ECmassA", "Residue set A", "Monoisotopic atom masses", nullptr, "12.0000"},
      {"EHmassA", "Residue set A", "Monoisotopic atom masses", nullptr, "1.007825"},
      {"EOmassA", "Residue set A", "Monoisotopic atom masses", nullptr, "15.994915"},
      {"ENmassA", "Residue set A", "Monoisotopic atom masses", nullptr, "14.003074"},
      {"ESmassA", "Residue set A", "Monoisotopic atom masses", nullptr, "31.972072"},
      {"ECmassB", "Residue set B", "Monoisotopic atom masses", nullptr, "12.0000"},
      {"EHmassB", "Residue set B", "Monoisotopic atom masses", nullptr, "1.007825"},
      {"EOmassB", "Residue set B", "Monoisotopic atom masses", nullptr, "15.994915"},
      {"ENmassB", "Residue set B", "Monoisotopic atom masses", nullptr, "15.000109"},
      {"ESmassB", "Residue set B", "Monoisotopic atom masses", nullptr, "31.972072"},
      {"ENTermA", "Residue set A", nullptr, "N-term", "0"},
      {"ECtermA", "Residue set A", nullptr, "C-term", "0"},
      {"ENtermB", "Residue set B", nullptr, "N-term", "0"},
      {"ECtermB", "Residue set B", nullptr, "C-term", "0"},
      {"EJJJA", "Residue set A", "Monoisotopic Residue Masses", "Custom J", "0"},
      {"EUUUA", "Residue set A", "Monoisotopic Residue Masses", "Custom U", "0"},
      {"EJJJB", "Residue set B", "Monoisotopic Residue Masses", "Custom J", "0"},
      {"EuuuB", "Residue set B", "Monoisotopic Residue Masses", "Custom U", "0"},
      {"ELeuA", "Residue set A", "Monoisotopic Residue Masses", nullptr, "113.0841"},
      {"ELeuB", "Residue set B", "Monoisotopic Residue Masses", nullptr, "114.0811"},
      {"SgModifications", "Variable and Fixed Modifications", "", "", ""},
      {"SgXlinkers", "Basic Settings", "", "", ""},
      {"SgDefMod", "Modifications", "", "", ""},
      {"SgProteinDomains", "Define domains", "", "", ""},
      {"SgDefGlyco", "Glycosylations", "", "", ""},
      {"SgDefXlinks", "Disulfide bonds", "", "", ""},
      {"BRecalcSetA", "Residue set A", nullptr, "Recalc AA masses", ""},
      {"BRecalcSetB", "Residue set B", nullptr, "Recalc AA masses", ""},
  };
  // Each row's control must exist, sit on its page and in its group, carry its caption and start
  // in its state.
  for (const Row& r : rows) {
    ui::Control* c = FormMain->Find(r.name);
    // Stops at an unknown name before PageOf dereferences null.
    ASSERT_NE(c, nullptr) << r.name;
    EXPECT_EQ(PageOf(c), r.page) << r.name;
    if (r.group) {
      EXPECT_EQ(GroupOf(c), r.group) << r.name;  // nullptr: any group
    }
    if (r.caption) {
      EXPECT_EQ(c->Caption(), r.caption) << r.name;
    }
    // Compared for every row; rows with empty initials cover controls InitialOf cannot read.
    EXPECT_EQ(InitialOf(c), r.initial) << r.name;
  }
  // The design keeps these pages and boxes out of sight; their controls keep their states.
  EXPECT_FALSE(FormMain->CbNuSens.Visible());
  EXPECT_FALSE(FormMain->TabSheetMSLevel.TabVisible());
  EXPECT_FALSE(FormMain->TabSheetFormat.TabVisible());
  // Both lists allow more than one selection.
  EXPECT_TRUE(FormMain->ListBoxProteases.MultiSelect);
  EXPECT_TRUE(FormMain->CheckListETDGlycans.MultiSelect);
  // Each grid's header row in column order.
  struct GridHeaders {
    ui::StringGrid* grid;
    std::vector<std::string> headers;
  } grids[] = {
      {&FormMain->SgModifications,
       {"#", "Include", "Fixed mod", "Name", "Mass", "Target residue(s)", "Terminal preference", "Chemistry",
        "Priority"}},
      {&FormMain->SgXlinkers,
       {"#", "Selected", "Name", "Delta mass", "Residues (A)", "Residues (B)", "Amine reactivity", "cleavable",
        "as modification (A)", "as modification (B)"}},
      {&FormMain->SgDefMod, {"No.", "Residue No.", "Description", "Mass", "Variable (Y/N)"}},
      {&FormMain->SgProteinDomains, {"No.", "Description", "First res", "Last res"}},
      {&FormMain->SgDefGlyco, {"No.", "Residue No.", "Link (N/O/A) "}},
      {&FormMain->SgDefXlinks, {"No.", "Cys A", "Cys B"}},
  };
  for (const GridHeaders& g : grids) {
    // The column count must equal the header count before positions are checked, so no extra
    // column goes unnoticed.
    ASSERT_EQ(g.grid->ColCount(), static_cast<int>(g.headers.size())) << g.grid->Name();
    // Each header must be found at its own index, fixing the order as well as the set.
    for (size_t c = 0; c < g.headers.size(); ++c)
      EXPECT_EQ(g.grid->ColumnByHeader(g.headers[c]), static_cast<int>(c)) << g.grid->Name() << " " << g.headers[c];
    // The modification and cross-linker grids are filled from the data folder at start-up.
    if (g.grid != &FormMain->SgModifications && g.grid != &FormMain->SgXlinkers) {
      // The remaining grids start with two rows, the header row and one more.
      EXPECT_EQ(g.grid->RowCount(), 2) << g.grid->Name();
    }
  }
  // Before the first showing of MobP at level 1 its four controls are enabled.
  EXPECT_TRUE(FormMain->CbYIFFBest.Enabled() && FormMain->EForwardYIFF.Enabled());
}

}  // namespace
