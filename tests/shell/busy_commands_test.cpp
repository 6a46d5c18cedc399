// Commands pressed while a search, load or other long command holds the busy mark: each
// refuses with the busy message and leaves the shared lists, the grids and the files of
// the program folder as they were.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "db/database.h"
#include "fapdb/fap_model.h"
#include "fapdb/fap_window_fixture.h"
#include "model/globals.h"
#include "model/residues.h"
#include "search_run_fixture.h"
#include "shell/forms.h"
#include "ui/busy.h"

namespace {

// The one message that every refused command must show, alone and exactly once.
constexpr const char* kBusy = "Oops! Please wait until the running search or load has finished.";

class BusyCommands : public SearchRunTest {
 protected:
  void SetUp() override {
    // Runs before the base set-up so that no in-memory table left from an earlier test shows up in
    // State's table list.
    DropFapMemoryTables();
    SearchRunTest::SetUp();
    // Runs after the base set-up, which provides root_, so that the FAP commands have a database
    // file to act on.
    MakeFapFile(root_ / "database" / "YiffMaster.abs");
  }
  void TearDown() override {
    // Drops the tables again after the base tear-down, so the next test also starts without them.
    SearchRunTest::TearDown();
    DropFapMemoryTables();
  }

  // Everything a refused command must leave alone, as text.
  std::string State() const {
    // A snapshot taken before and after each command. A scan, protein, result, table, grid cell or
    // file that the command changes makes the two strings differ, and the mismatch shows which
    // one.
    std::ostringstream s;
    s << "scans " << Scans.size() << "\n";
    for (const TScan& scan : Scans) {
      s << scan.precursormass << ' ' << scan.mz.size() << ' ' << scan.FlagExport << ' ' << scan.Topresult << ' '
        << scan.Extra().SliceCoverage << ' ' << scan.Extra().Hasa1;
      // Peak and ion labels are paired peak by peak, so a tool that relabels even one peak changes
      // the text.
      for (size_t j = 0; j < scan.peaktype.size(); ++j) s << ' ' << scan.peaktype[j] << '/' << scan.Iontype[j];
      s << "\n";
    }
    s << "proteins " << Proteins.size() << "\n";
    for (const TProtein& p : Proteins)
      s << p.Name << ' ' << p.Peptides.size() << ' ' << p.SelectedForCrosslink << ' ' << p.L1accept << "\n";
    s << "results " << ScanResults.size() << "\n";
    for (const TScanResult& r : ScanResults) s << r.ignore << ' ' << r.resultscore << "\n";
    s << "work protein " << WorkProtein.Peptides.size() << "\n";
    s << "blocks " << DenovoBlocksY.size() << ' ' << DenovoBlocksB.size() << "\n";
    for (const TResidue& r : ResidueSets[0].Residue) s << r.mass << ' ';
    s << "\ncurrent " << CurrentScan << ' ' << CurrentResult << ' ' << SelectedProtein << "\n";
    // The template records are listed only while the memory table is active; its active flag is
    // written either way.
    const TFormVisualYIFF& w = *FormVisualYIFF;
    s << "templates " << w.MemTemplates.Active() << "\n";
    if (w.MemTemplates.Active())
      for (int r = 1; r <= w.MemTemplates.RecordCount(); ++r)
        s << w.MemTemplates.FieldText(r, "protein") << ' ' << w.MemTemplates.FieldText(r, "vyscore") << "\n";
    // The table names catch a command that creates or drops an in-memory table even when it leaves
    // every grid as it was.
    for (const std::string& table : db::Database::Memory().TableNames()) s << table << ' ';
    s << "\n";
    for (const ui::StringGrid* g : std::initializer_list<const ui::StringGrid*>{&FormOverscan->SgHiScoring, &FormDenovo->SgDeNovoB1, &FormDenovo->SgScans,
                                    &FormVisualYIFF->DBAdvGrid1, &FormMain->SGProteins, &FormMain->SgDefMod}) {
      s << g->Name() << ' ' << g->RowCount() << ':';
      for (int r = 0; r < g->RowCount(); ++r)
        for (int c = 0; c < g->ColCount(); ++c) s << g->Cells(c, r) << '|';
      s << "\n";
    }
    // The size and last write time of every file under the program folder, so a command that
    // rewrites a file without changing its size still shows.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root_))
      if (entry.is_regular_file())
        s << entry.path().string() << ' ' << entry.file_size() << ' '
          << entry.last_write_time().time_since_epoch().count() << "\n";
    return s.str();
  }
};

// A label for SCOPED_TRACE, plus the press that the busy mark must block.
struct Command {
  const char* name;
  std::function<void()> press;
};

TEST_F(BusyCommands, EveryCommandThatTouchesTheSharedListsWaits) {
  // A searched run, its results listed, FAP templates of its proteins and a block library.
  ChoosePeakList(sim::Mgf(SmallRun()));
  // Runs the search on the chosen peak list; the assertion below makes sure there are results for
  // the result-list commands to act on.
  Start();
  ASSERT_FALSE(TopResults().empty());
  FormVisualYIFF->BTheoreticalFAPTemplatesClick();
  FormVisualYIFF->Button4Click();
  // A two-block library written with CR LF line ends, then loaded by its name without the
  // extension.
  std::ofstream(root_ / "data" / "DNI4.txt", std::ios::binary) << "PEK\t354.19\t0\r\nGAG\t185.08\t0\r\n";
  FormDenovo->LoadBlocks("DNI4");
  FormDenovo->FragmentAllBlocks(0);
  // Enabled so that the press of "Accept block" below reaches a live button.
  FormDenovo->Baccept.SetEnabled(true);
  // Drops the messages from preparing the run, so each check below counts only the command's own
  // message.
  host_->messages.clear();

  TFormMain& m = *FormMain;
  TFormVisualYIFF& fap = *FormVisualYIFF;
  TFormDenovo& denovo = *FormDenovo;
  TFormOverscan& results = *FormOverscan;
  TFormDB& database = *FormDB;
  // Each lambda captures the window references by reference; the windows outlive the loop.
  const std::vector<Command> commands = {
      // FAP matrix window
      {"FAP search", [&] { fap.BFapSearch.Click(); }},
      {"Make theoretical templates", [&] { fap.BTheoreticalFAPTemplates.Click(); }},
      {"Template to database", [&] { fap.Button3.Click(); }},
      {"Current Proteins to Database", [&] { fap.Button5.Click(); }},
      {"Results to FAP", [&] { fap.BResultsToFAP.Click(); }},
      {"Relative presence", [&] { fap.BrerlativePresence.Click(); }},
      {"Strip", [&] { fap.Bstrip.Click(); }},
      {"Strip Theoreticals", [&] { fap.StripTheoreticals1.Click(); }},
      {"Zero all Scores", [&] { fap.ZeroallScores1.Click(); }},
      {"Fix current matrix", [&] { fap.FixCurrentMatrix1.Click(); }},
      {"Mem to Reference File", [&] { fap.MemtoReferenceFile1.Click(); }},
      {"Mem to Results File", [&] { fap.MemtoFile1.Click(); }},
      {"Open existing FAP database", [&] { fap.CreatenewDatabase1.Click(); }},
      {"Create new FAP database", [&] { fap.Createnewdatabase2.Click(); }},
      {"YIFF protein pairs", [&] { fap.Button1.Click(); }},
      {"Sort templates by score", [&] { fap.DBAdvGrid1ClickCell(0, 0); }},
      // de novo window
      {"Denovo current scan", [&] { denovo.BDeNovo.Click(); }},
      {"Accept block", [&] { denovo.Baccept.Click(); }},
      {"Fill Gap", [&] { denovo.Bnudge.Click(); }},
      {"Find most promising scans", [&] { denovo.Button2.Click(); }},
      {"Export Above cutoff", [&] { denovo.Button8.Click(); }},
      {"Export Below Cutoff", [&] { denovo.Button9.Click(); }},
      {"Check for a1 & b2", [&] { denovo.Button10.Click(); }},
      {"Save by a1/b2", [&] { denovo.Button11.Click(); }},
      {"Y-Stalk", [&] { denovo.Button5.Click(); }},
      {"Draw Y peptide", [&] { denovo.BDrawYpeptide.Click(); }},
      // result list window
      {"Delete all results for this protein", [&] { results.IDeleteProtein.Click(); }},
      {"Annotate Modification", [&] { results.MAnnotate.Click(); }},
      {"Annotate glycosylation", [&] { results.GAnnotate.Click(); }},
      {"Make a FAP profile of this protein", [&] { results.MakeaFAPprofileofthisprotein1.Click(); }},
      {"YIFF this Result", [&] { results.YIFFthisResult1.Click(); }},
      {"Scans to graphics", [&] { results.GraphicsPeptides1.Click(); }},
      // main window
      {"Load results", [&] { m.Loadresults1Click(); }},  // hidden from the menu, still callable
      {"Load FASTA", [&] { m.BLoadFASTA.Click(); }},
      {"Clear proteins", [&] { m.BClearProteins.Click(); }},
      {"LOAD selected files", [&] { m.LOADselectedfiles1.Click(); }},
      {"Clear file selection", [&] { m.Clearfileselection1.Click(); }},
      {"Annotate unique peptides", [&] { m.Button42.Click(); }},
      {"Recalc AA masses A", [&] { m.BRecalcSetA.Click(); }},
      {"Recalc AA masses B", [&] { m.BRecalcSetB.Click(); }},
      {"Update definitions", [&] { m.BupdateDefMod.Click(); }},
      {"Update and save proteins", [&] { m.Button30.Click(); }},
      {"Update and save proteins (2)", [&] { m.Button15.Click(); }},
      {"Glyco search by hand", [&] { m.Button29.Click(); }},
      {"Free glycans by hand", [&] { m.BFreeGlycansManualStart.Click(); }},
      {"Proteome to FAP", [&] { m.Button25Click(); }},  // hidden button
      // spectral database window
      {"Open Existing Database", [&] { database.OpenDatabase1.Click(); }},
      {"Close Database", [&] { database.CloseDatabase1.Click(); }},
      {"Create New Database", [&] { database.Createnewdatabase1.Click(); }},
      {"Rename Current Database", [&] { database.Savedatabase1.Click(); }},
      {"Empty Current Database", [&] { database.ClearDatabase1.Click(); }},
      {"Archive", [&] { database.Button1.Click(); }},
      {"Add sample parameter", [&] { database.Button4.Click(); }},
      // cross-link protein limit, parent scans
      {"Limit: all", [&] { FormXlimit->BIncludeAll.Click(); }},
      {"Limit: none", [&] { FormXlimit->BIncludeNone.Click(); }},
      {"Limit: list", [&] { FormXlimit->ListBoxLimit.Click(); }},
      {"Parent scan row", [&] { FormParentScans->GridParentScans.OnClick(); }},
      {"Protein window Go!", [&] { FormProteins->Button1.Click(); }},
      // tools that read or relabel the scans, and the HDX analysis
      {"Ion fist", [&] { FormDMIonFist->BIonfist.Click(); }},
      {"Annotate fragment groups", [&] { FormDMFragmentGroups->BAnnotateLosses.Click(); }},
      {"Reporter ions", [&] { FormDMReporterIons->BKeyPeaks.Click(); }},
      {"Combine scans", [&] { FormCollapse->Button1.Click(); }},
      {"HDX analyse", [&] { FormHDX->BHDXAnalyse.Click(); }},
  };
  for (const Command& c : commands) {
    SCOPED_TRACE(c.name);
    // Taken before the busy mark is set, so the comparison also covers anything that setting or
    // releasing the mark might change.
    const std::string before = State();
    host_->messages.clear();
    try {
      // Holds the busy mark only for this press; leaving the try block, even through an exception,
      // releases it before the next command.
      ui::BusyScope search;
      c.press();
    } catch (const std::exception& e) {
      // An exception counts as a failure for this command, and the loop goes on so that the
      // remaining commands are still checked.
      ADD_FAILURE() << e.what();
    }
    EXPECT_EQ(host_->messages, std::vector<std::string>{kBusy});
    EXPECT_EQ(State(), before);
  }
}

}  // namespace
