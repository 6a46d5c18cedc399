// The main window's menu entries and buttons: the window each shows, and the commands
// that run behind the buttons of the bottom bar, the settings pages and the engine room.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "model/globals.h"
#include "model/settings.h"
#include "shell/program_test.h"
#include "ui/files.h"

namespace {

using MainCommands = ProgramTest;

// Collects every registered form that is visible now, leaving out the main window, so a case's
// expectation only has to name the windows it adds. Returning a set makes the comparison ignore
// the order of ui::Form::All().
std::set<const ui::Form*> VisibleForms() {
  std::set<const ui::Form*> shown;
  for (const ui::Form* f : ui::Form::All())
    if (f->Visible() && f != FormMain) shown.insert(f);
  return shown;
}

// Each case starts from this state. A window left open by one case would otherwise turn up in the
// next case's visible set and fail it.
void HideAllButMain() {
  for (ui::Form* f : ui::Form::All())
    if (f != FormMain) f->Hide();
}

// Each case clicks one entry or button and expects exactly its listed windows, and no others, to
// become visible.
TEST_F(MainCommands, EveryEntryShowsItsWindows) {
  TFormMain& m = *FormMain;
  struct Case {
    std::function<void()> click;
    std::string caption;  // of the entry or button, as the user sees it
    std::vector<ui::Form*> shown;
  };
  // The returned function captures the control by reference. The controls are members of FormMain,
  // which stays alive for the whole test, so the later calls reach live objects.
  auto entry = [](ui::MenuItem& item) { return std::function<void()>([&item] { item.Click(); }); };
  auto button = [](ui::Button& b) { return std::function<void()>([&b] { b.Click(); }); };
  // Most actions show one window. "Identified proteins" shows both the protein list and the
  // sequence window. "About Voskel" and the image click both show the splash form. Eight buttons
  // share the editor window.
  const std::vector<Case> cases = {
      {entry(m.Precursoroverview1), "Precursor overview", {FormPrecursors}},
      {entry(m.Identifiedproteins1), "Identified proteins", {FormProteins, FormProteinSequence}},
      {entry(m.Uservalidatedproteins1), "User validated proteins", {FormOkProtein}},
      {entry(m.Identifiedpeptides1), "Identified peptides", {FormOverscan}},
      {entry(m.heoreticalpeptides1), "Theoretical peptides", {FormTheoreticalPeptides}},
      {entry(m.MSlevel1), "MS level", {FormMS1}},
      {entry(m.Annotatedscan1), "Annotated scan", {FormChart}},
      {entry(m.Annotatedsequence1), "Annotated sequence", {FormPeptide}},
      {entry(m.Fragmentmatrix1), "Fragment matrix", {FormFragmentMatrix}},
      {entry(m.Masserrors1), "Mass errors", {FormMassError}},
      {entry(m.Resulttimeline1), "Result timeline", {FormTimeLine}},
      {entry(m.Proteincomposition1), "Protein composition", {FormPHistogram}},
      {entry(m.Systemmessages1), "System messages", {FormDebug}},
      {entry(m.Checksearchsettings1), "Check search settings", {FormShowSettings}},
      {entry(m.Crosslinkheatmaps1), "Crosslink heatmaps", {FormCrossLinkHeatmap}},
      {entry(m.CrosslinkProxomitymap1), "Crosslink Proxomity map", {FormXchart}},
      {entry(m.DrawXlinks1), "Draw X-links", {FormGFXlink}},
      {entry(m.GlycoProfiling1), "Glyco Profiling", {FormProfile}},
      {entry(m.HDXlab1), "HDX lab", {FormHDX}},
      {entry(m.Ionfist1), "Search for modifications and missing peptides", {FormDMIonFist}},
      {entry(m.Findapeptide1), "Match a peptide sequence", {FormSequenceStalker}},
      {entry(m.Annotatefragmentgroups1), "Annotate fragment groups", {FormDMFragmentGroups}},
      {entry(m.Annotatereporterions1), "Annotate reporter ions", {FormDMReporterIons}},
      {entry(m.Precursorscorrection1), "Precursor correction", {FormDMPrecursorCorrection}},
      {entry(m.Comparefiles1), "Compare files", {FormCompare}},
      {entry(m.Deconvolute1), "Deconvolute", {FormDeconvolute}},
      {entry(m.Combinescans1), "Combine scans", {FormCollapse}},
      {entry(m.ScanPairing1), "Scan Pairing", {FormPairing}},
      {entry(m.Fapmatrix1), "Fap matrix", {FormVisualYIFF}},
      {entry(m.Denovo1), "De novo", {FormDenovo}},
      {entry(m.ClusterFK1), "ClusterFK", {FormClusterFK}},
      {entry(m.ItraQ1), "ItraQ", {FormItraq}},
      {entry(m.AboutVoskel1), "About Voskel", {FormSplash}},
      {[&m] { m.AdvOfficeImage1.OnClick(); }, "Voskel", {FormSplash}},
      {button(m.Button34), "Search Wizard", {FormRunWizard}},
      {button(m.Button31), "E", {FormEditor}},
      {button(m.Button32), "E", {FormEditor}},
      {button(m.Button33), "Edit", {FormEditor}},
      {button(m.Button22), "E", {FormEditor}},
      {button(m.Button60), "E", {FormEditor}},
      {button(m.Button14), "E", {FormEditor}},
      {button(m.Button10), "E", {FormEditor}},
      {button(m.Button35), "E", {FormEditor}},
      // Hidden and disabled on the page; its handler still opens the template window (and
      // asks for the new file, cancelled here).
      {[&m, this] {
         // Queues an empty answer for the file the handler asks for, which is how the test host
         // cancels that request.
         host_->files.push_back({});
         m.Button25Click();
       },
       "Selected to YIFF templates", {FormVisualYIFF}},
      {[&m] { m.RbXManual.Click(); }, "Manual protein selection", {FormXlimit}},
  };
  for (const Case& c : cases) {
    // Adds the caption to any failure in this pass. Several buttons share the caption "E", so a
    // failing "E" case is identified by the button list above rather than by its caption alone.
    SCOPED_TRACE(c.caption);
    HideAllButMain();
    c.click();
    // Comparing whole sets catches both an extra window and a missing one.
    EXPECT_EQ(VisibleForms(), std::set<const ui::Form*>(c.shown.begin(), c.shown.end()));
  }
  // Only the proximity map speaks as it opens: no protein is loaded.
  EXPECT_EQ(host_->messages, std::vector<std::string>{"No proteins loaded yet"});
  // Clears the messages so the check on the engine-room tools below starts from an empty list.
  host_->messages.clear();

  // A dialog: shown until the user closes it, the call returning only then.
  HideAllButMain();
  std::set<const ui::Form*> shownDuring;
  // The test host runs the queued action while the dialog is modal. It records what is visible at
  // that moment, then closes the dialog so the click can return.
  host_->modalActions.push_back([&] {
    shownDuring = VisibleForms();
    FSaveScans->Close();
  });
  // The click returns only after the queued action has closed the dialog.
  m.SacescanstonewMGF1.Click();
  EXPECT_EQ(shownDuring, std::set<const ui::Form*>{FSaveScans});
  // After the click returns, the dialog is gone and nothing else was opened.
  EXPECT_TRUE(VisibleForms().empty());

  // Engine-room tools that only call their tool show nothing and say nothing ("Make
  // blocks", Button7, says "blocks created ok": tests/denovo).
  HideAllButMain();
  // All five tools run one after another, and a single check covers them together.
  for (ui::Button* b : {&m.Button26, &m.Button37, &m.Button5, &m.Button4, &m.Button42}) b->Click();
  EXPECT_TRUE(VisibleForms().empty());
  EXPECT_TRUE(host_->messages.empty());
}

// Checks the menu structure by caption and order, so a renamed, moved or reordered entry fails
// here.
TEST_F(MainCommands, MenusHoldTheirEntriesWithShortcuts) {
  TFormMain& m = *FormMain;
  std::vector<std::string> top;
  for (const ui::Control* c : m.MainMenu1.Children()) top.push_back(c->Caption());
  EXPECT_EQ(top, (std::vector<std::string>{"File", "Load/Save files", "Results", "Visuals", "Information",
                                           "Specialized searches", "Datamining", "Tools", "Options", "Help", "<<"}));
  std::vector<std::string> shown, hidden;
  // Splits the children of the Unfinished menu by visibility while keeping their order. The menu
  // itself is visible even though four of its entries are hidden.
  for (const ui::Control* c : m.Unfinished1.Children()) (c->Visible() ? shown : hidden).push_back(c->Caption());
  EXPECT_TRUE(m.Unfinished1.Visible());
  EXPECT_EQ(shown, (std::vector<std::string>{"Fap matrix", "De novo", "ClusterFK", "ItraQ"}));
  EXPECT_EQ(hidden, (std::vector<std::string>{"Maldi", "X-eye", "Yiff", "Notepad"}));
  EXPECT_EQ(m.Identifiedproteins1.Parent(), &m.Proteins1);
  EXPECT_EQ(m.Proteins1.Parent(), &m.Results1);
  // HDX lab sits two levels below Specialized searches, inside a submenu.
  EXPECT_EQ(m.HDXlab1.Parent()->Parent(), &m.Specializedsearches1);
  EXPECT_EQ(m.Saveresults1.Shortcut, "Ctrl+S");
  EXPECT_EQ(m.Button2.Hint(), "Resets input tables and search results");
  std::vector<std::string> popup;
  for (const ui::Control* c : m.PopupMenuDefMod.Children()) popup.push_back(c->Caption());
  EXPECT_EQ(popup, (std::vector<std::string>{"Insert", "Delete"}));
}

TEST_F(MainCommands, CleanUpHidesTheResultWindowsInTheirOrderAndLeavesTheMainWindow) {
  const std::vector<ui::Form*> order = {
      FormPrecursors, FormOverscan,  FormProteins, FormChart,   FormMassError, FormDB,
      FormPeptide,    FormDebug,     FormTheoreticalPeptides,   FormProfile,   FormBrowser,
      FormOkProtein,  FormXchart,    FormPDB,      FormPairing, FormFragmentMatrix};
  std::vector<std::string> hidden;
  // Every form, including ones that are not result windows, is shown first. Its View callback then
  // records the form's name each time it runs while the form is hidden, so the list checks both
  // which windows were hidden and in what order.
  for (ui::Form* f : ui::Form::All()) {
    f->Show();
    f->View = [f, &hidden] {
      if (!f->Visible()) hidden.push_back(f->Name());
    };
  }
  FormMain->Cleanupwindows1.Click();
  std::vector<std::string> expected;
  for (const ui::Form* f : order) expected.push_back(f->Name());
  EXPECT_EQ(hidden, expected);
  EXPECT_TRUE(FormMain->Visible());
  // FormHDX is not in the expected order, so it must stay visible.
  EXPECT_TRUE(FormHDX->Visible());  // not one of the result windows

  hidden.clear();
  // With every result window already hidden, a second clean-up reports nothing.
  FormMain->Cleanupwindows1.Click();  // nothing left to hide
  EXPECT_TRUE(hidden.empty());
  // The callbacks capture the local `hidden` by reference. They are removed here so no form calls
  // into it after the test returns.
  for (ui::Form* f : ui::Form::All()) f->View = nullptr;
}

TEST_F(MainCommands, InclusionListEntriesUseTheChosenFile) {
  // The test host hands out queued file answers front first: the first click gets the empty
  // (cancelled) answer, the second gets the path.
  host_->files = {{}, {(root_ / "out").string()}};
  // Marks the log length so each click's effect shows as a change in the count.
  const int lines = LogCount();
  FormMain->Resultstoinclusionlist1.Click();  // cancelled
  EXPECT_EQ(LogCount(), lines);
  FormMain->Resultstoinclusionlist1.Click();  // no results: the export says so in the log
  EXPECT_GT(LogCount(), lines);

  const std::string path = (root_ / "inclusion.csv").string();
  // One header line and one data row whose first field is 500.25. The lines end in CRLF.
  std::ofstream(path) << "header\r\n500.25,,,,,,10,12\r\n";
  host_->files = {{}, {path}};
  FormMain->Loadinclusionlist1.Click();
  // The first click used the empty answer, so nothing was loaded.
  EXPECT_FALSE(InclusionListLoaded);
  FormMain->Loadinclusionlist1.Click();
  EXPECT_TRUE(InclusionListLoaded);
  // The list is 1-based: slot 0 plus the one data row gives size 2.
  ASSERT_EQ(InclusionList.size(), 2u);
  EXPECT_EQ(InclusionList[1].IMZ, 500.25f);
}

// The names of the modification grid's rows, from the top.
std::vector<std::string> ModificationNames() {
  // Starts at row 1 to skip the header row. Rows with an empty name are skipped, so padding rows
  // don't count.
  const ui::StringGrid& g = FormMain->SgModifications;
  std::vector<std::string> names;
  for (int r = 1; r < g.RowCount(); ++r)
    if (!g.Cells(g.ColumnByHeader("Name"), r).empty()) names.push_back(g.Cells(g.ColumnByHeader("Name"), r));
  return names;
}

TEST_F(MainCommands, ModificationEditorButtonReadsTheGridAgainAtOnce) {
  ui::StringGrid& g = FormMain->SgModifications;
  const std::vector<std::string> fromFile = ModificationNames();
  ASSERT_GT(fromFile.size(), 2u);
  // Overwrites the first name and adds three rows, naming only the last one. Both edits must
  // vanish when the grid is read again.
  g.SetCell(g.ColumnByHeader("Name"), 1, "typed over");
  g.SetRowCount(g.RowCount() + 3);
  g.SetCell(g.ColumnByHeader("Name"), g.RowCount() - 1, "typed below");
  FormMain->Button32.Click();
  EXPECT_EQ(ModificationNames(), fromFile);
  // After the reload, the grid holds one header row plus one row per name, with none of the added
  // rows left over.
  EXPECT_EQ(g.RowCount(), static_cast<int>(fromFile.size()) + 1);
}

TEST_F(MainCommands, ManualGlycanSearchesWarnWithoutResultsAndShowTheirResultPage) {
  // Scans is 1-based, so size 2 holds the single scan.
  PeakListCount = 1;  // a loaded run of one scan: the searches load nothing
  Scans.resize(2);
  FormMain->Button29.Click();
  EXPECT_EQ(host_->messages,
            std::vector<std::string>{"Confucius say: One must carry out standard search before pressing this button"});
  EXPECT_TRUE(FormOverscan->Visible());
  EXPECT_EQ(FormOverscan->PCResults.ActivePage(), &FormOverscan->TabBelow);

  FormOverscan->Hide();
  host_->messages.clear();
  // Slot 0 is unused, so six slots hold five results.
  ScanResults.resize(6);  // five results: no warning
  FormMain->Button29.Click();
  EXPECT_TRUE(host_->messages.empty());

  FormMain->BFreeGlycansManualStart.Click();
  EXPECT_TRUE(FormOverscan->Visible());
  // This button opens the data-mined tab, whereas Button29 opened TabBelow.
  EXPECT_EQ(FormOverscan->PCResults.ActivePage(), &FormOverscan->TabDataMined);
}

TEST_F(MainCommands, HighlightResidueStaysInsideTheCurrentProtein) {
  FormMain->EresID.SetText("4");
  // With no current protein, the highlight stays at 0.
  FormMain->BhighlightRes.Click();  // no current protein
  EXPECT_EQ(HighlightResidue, 0);

  Proteins.resize(2);
  Proteins[1].Sequence = "MKTAYIAKQR";
  CurrentProtein = 1;
  struct Case {
    const char* typed;
    int residue;
  };
  // The sequence has 10 residues. "4" stays 4, "99" is clamped to 10, and "0", "-3" and "x" all
  // give 1.
  for (Case c : {Case{"4", 4}, Case{"0", 1}, Case{"-3", 1}, Case{"99", 10}, Case{"x", 1}}) {
    FormMain->EresID.SetText(c.typed);
    FormMain->BhighlightRes.Click();
    EXPECT_EQ(HighlightResidue, c.residue) << c.typed;
  }
}

TEST_F(MainCommands, GlycanGroupsComeFromTheTemplateFile) {
  // Three complete groups and a final `<GROUP>` with no name or end. The tab-separated line under
  // "High mannose" is a group row, not a name.
  std::ofstream(root_ / "data" / "glycan_templates.txt")
      << "<GROUP>\nHigh mannose\n2\tA\t10\t0\t0\t0\t0\t0\t0\n<END GROUP>\n<GROUP>\nComplex\n<END GROUP>\n"
         "<GROUP>\nHybrid\n<END GROUP>\n<GROUP>\n";
  FormMain->LoadGlycanTemplateGroups();
  const ui::ListBox& list = FormMain->ListBoxGlycanGroups;
  // Only the three complete groups are listed, and the first one is selected.
  ASSERT_EQ(list.Items.Count(), 3);
  EXPECT_EQ(list.Items[0], "High mannose");
  EXPECT_EQ(list.Items[2], "Hybrid");
  EXPECT_EQ(list.ItemIndex(), 0);
}

}  // namespace
