// Loads that run out of memory: each load kind stopped by a small budget leaves the program
// as it was before it (lists, grids, buttons), says what to load instead, and the next
// load works.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "denovo/block_library.h"
#include "denovo/form_denovo.h"
#include "crosslink/form_cross_link_heatmap.h"
#include "input/peak_lists.h"
#include "input/result_file.h"
#include "model/denovo_blocks.h"
#include "model/globals.h"
#include "model/search_memory.h"
#include "run_preparation_fixture.h"
#include "shell/form_debug.h"
#include "shell/form_main.h"
#include "support/log_lines.h"
#include "tools/form_precursors.h"
#include "tools/form_phistogram.h"
#include "ui/busy.h"
#include "ui/files.h"

namespace fs = std::filesystem;

namespace {

// Every text and check box of a grid, row by row.
std::vector<std::string> GridRows(const ui::StringGrid& g) {
  std::vector<std::string> rows;
  for (int r = 0; r < g.RowCount(); ++r) {
    std::string row;
    for (int c = 0; c < g.ColCount(); ++c)
      row += g.Cells(c, r) + (g.HasCheckBox(c, r) ? (g.CheckBoxState(c, r) ? "[x]" : "[ ]") : "") + "|";
    rows.push_back(row);
  }
  return rows;
}

// What the loads may change, as one list of lines, so that a difference shows where it is.
std::vector<std::string> ProgramState() {
  std::vector<std::string> s;
  // Each list becomes a header "name: count" followed by its lines indented by two spaces, and
  // WithoutPeakLists uses that indent to find where the Scans list ends.
  auto add = [&s](const std::string& what, const std::vector<std::string>& lines) {
    s.push_back(what + ": " + std::to_string(lines.size()));
    for (const std::string& line : lines) s.push_back("  " + line);
  };
  std::vector<std::string> proteins;
  for (const TProtein& p : Proteins) proteins.push_back(p.Name + " " + p.Sequence);
  add("Proteins", proteins);
  s.push_back("ProteinCount " + std::to_string(ProteinCount) + ", ProteomeFile " + ProteomeFile);
  add("FastaLines", FastaLines);
  add("SGProteins", GridRows(FormMain->SGProteins));
  add("SgProteinSelect", GridRows(FormMain->SgProteinSelect));
  add("SgOrganisms", GridRows(FormMain->SgOrganisms));
  add("ListBoxFormatProteins", FormMain->ListBoxFormatProteins.Items.Items());
  add("LbProteins", FormPHistogram->LbProteins.Items.Items());
  s.push_back("BClearProteins " + std::to_string(FormMain->BClearProteins.Enabled()) + ", BStart " +
              std::to_string(FormMain->BStart.Enabled()));
  s.push_back("Organisms " + std::to_string(Organisms.size()));
  std::vector<std::string> scans;
  // Index 0 of Scans is skipped, and each scan is shown only by its peak count.
  for (size_t i = 1; i < Scans.size(); ++i) scans.push_back(std::to_string(Scans[i].mz.size()) + " peaks");
  add("Scans", scans);
  s.push_back("PeakListCount " + std::to_string(PeakListCount) + ", MS1 " + std::to_string(MS1ScanCount) + ", MS2 " +
              std::to_string(MS2ScanCount) + ", unique precursors " + std::to_string(UniquePrecursors.size()));
  add("SgHeatmapFiles", GridRows(FormCrossLinkHeatmap->SgHeatmapFiles));
  s.push_back("de novo blocks " + std::to_string(DenovoBlocksY.size()) + " " + std::to_string(DenovoBlocksB.size()));
  s.push_back("precursor window shown " + std::to_string(FormPrecursors->Visible()));
  return s;
}

// The state a load that lets the peak lists go leaves: none loaded, the rest as it was.
std::vector<std::string> WithoutPeakLists(const std::vector<std::string>& state) {
  std::vector<std::string> s;
  for (size_t i = 0; i < state.size(); ++i) {
    if (state[i].starts_with("Scans: ")) {
      s.push_back("Scans: 0");
      while (i + 1 < state.size() && state[i + 1].starts_with("  ")) ++i;
    } else if (state[i].starts_with("PeakListCount ")) {
      // With no peak lists, the expected size of UniquePrecursors is 1, not 0.
      s.push_back("PeakListCount 0, MS1 0, MS2 0, unique precursors 1");
    } else {
      s.push_back(state[i]);
    }
  }
  return s;
}

// Reads a whole file as bytes, for size counts and for before-and-after comparisons.
std::string Slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

class LoadMemoryTest : public RunPreparationProgramTest {
 protected:
  void SetUp() override {
    RunPreparationProgramTest::SetUp();
    // The proteome and organism-list loads read this three-organism databank under the name
    // uniprot_sprot.fasta.
    fs::copy_file(std::string(VOSKEL_SOURCE_DIR) + "/tests/data/uniprot_three_organisms.fasta",
                  root_ / "data" / "uniprot_sprot.fasta");
    // ForgetBlockFiles runs before and after each test, so block-library state does not carry from
    // one test to another.
    ForgetBlockFiles();
  }
  void TearDown() override {
    // Lifts the memory budget even when an assertion left the loop early, so later tests load
    // without it.
    LoadMemoryLimitBytes = 0;
    ForgetBlockFiles();
    RunPreparationProgramTest::TearDown();
  }
  void LoadFastaFile(const std::string& path) {
    host_->files.push_back({path});
    FormMain->BLoadFASTA.Click();
  }
  void SelectOrganism(const std::string& name) {
    ui::StringGrid& g = FormMain->SgOrganisms;
    for (int r = 1; r < g.RowCount(); ++r)
      g.SetCheckBoxState(g.ColumnByHeader("Selected"), r, g.Cells(g.ColumnByHeader("Organism"), r) == name);
  }
  // `count` proteins of `length` residues, with an annotation line each in .mseq.
  std::string ProteinFile(const std::string& name, int count, int length, bool annotated) {
    std::string text;
    for (int i = 0; i < count; ++i) {
      text += ">sp|P" + std::to_string(i) + "|LARGE" + std::to_string(i) + "\n";
      // Residues cycle through the 20 letters in steps of 7, shifted by the protein index. For
      // example, protein 0, residue 1 takes letter 7, "I".
      for (int k = 0; k < length; ++k) text += "ACDEFGHIKLMNPQRSTVWY"[(i + k * 7) % 20];
      text += "\n";
      // Only the .mseq file gets an annotation line after each sequence.
      if (annotated) text += "\\MOD\t2\tOxidation\t15.9949\tY\n";
    }
    return Write(name, text);
  }
};

TEST_F(LoadMemoryTest, ALoadPastItsMemoryLeavesTheProgramAsItWasAndTheNextLoadWorks) {
  const std::string small = Write("small.fasta", ">sp|SMALL|ONE\nMKWVTFISLLFLFSSAYS\n");
  const std::string next = Write("next.fasta", ">sp|NEXT|TWO\nPEPTIDEKPEPTIDER\n");
  const std::string big = ProteinFile("big.fasta", 400, 300, false);
  const std::string mseq = ProteinFile("big.mseq", 400, 300, true);
  const auto [mgfA, mgfB] = WriteTwoFiles();
  const std::string mzxml = std::string(VOSKEL_SOURCE_DIR) + "/tests/data/peaklists/ecoli_dsso_hSAX01.mzXML";
  const std::string databank = (root_ / "data" / "uniprot_sprot.fasta").string();
  // The lines of the big FASTA fit; its proteins do not.
  const uint64_t bigLines = 800 * sizeof(std::string) + Slurp(big).size();
  std::string reason;
  // Writes the DNI4 library into DataDir so that the block-library case has a file to load.
  ASSERT_TRUE(WriteBlockLibrary(BlockLibraryKind::DNI4, DataDir, reason)) << reason;
  // Compared before and after each load, to show that a failed load leaves the organism list on
  // disk unchanged.
  const fs::path organismsFile = root_ / "data" / "organisms.txt";

  // A result file naming a.mgf, saved while it was loaded.
  const std::string results = (root_ / "run.VSR").string();
  auto saveResults = [&] {
    // ChooseCID picks a.mgf and answers its question with ui::mbYes before the results are saved.
    ChooseCID({mgfA}, ui::mbYes);
    ASSERT_TRUE(SaveResults(results));
    // The same file listed twice would load twice.
    FormMain->Clearfileselection1.Click();
  };
  saveResults();
  // Its text fits; the peak list it names does not.
  const uint64_t resultsText = Slurp(results).size() + 1;

  struct Case {
    const char* name;
    std::function<void()> before;  // what is loaded when the load begins
    std::function<void()> load;
    uint64_t budget;
    std::string what;         // as the message names it
    const char* advice;       // a piece of the message's advice
    bool dropsPeakLists;      // the load lets the earlier peak lists go before it reads
    std::function<void()> loadNext;
    std::function<bool()> nextLoaded;
  };
  // Each case names what is loaded first, the load under its budget, the name and advice the
  // message must carry, and whether peak lists are dropped. It also gives a second load that must
  // then succeed. A budget of 1 byte makes each such load fail.
  const std::vector<Case> cases = {
      {"FASTA, its lines", [&] { LoadFastaFile(small); }, [&] { LoadFastaFile(big); }, 4096, big,
       "Please load a smaller file, or a subset of the proteome", false, [&] { LoadFastaFile(next); },
       [] { return ProteinCount == 2 && Proteins[2].Name == "SP|NEXT|TWO" && FastaLines.size() == 4; }},
      {"FASTA, its proteins", [&] { LoadFastaFile(small); }, [&] { LoadFastaFile(big); }, bigLines, big,
       "Please load a smaller file, or a subset of the proteome", false, [&] { LoadFastaFile(next); },
       [] { return ProteinCount == 2 && FormMain->SGProteins.RowCount() == 4; }},
      {".mseq", [&] { LoadFastaFile(small); }, [&] { LoadFastaFile(mseq); }, 64 << 10, mseq,
       "Please load a smaller file", false, [&] { LoadFastaFile(next); }, [] { return ProteinCount == 2; }},
      {"proteome",
       [&] {
         LoadFastaFile(small);
         // The load under test reads the proteome of the ticked organism, and the message names it
         // "the proteome of Homo sapiens".
         SelectOrganism("Homo sapiens");
       },
       [&] { FormMain->Button49.Click(); }, 1, "the proteome of Homo sapiens", "Please select fewer organisms",
       false, [&] { FormMain->Button49.Click(); },
       [] { return ProteinCount == 4 && FormMain->SgProteinSelect.RowCount() == 4; }},
      {"protein database for the organism list", [] {},
       [&] {
         host_->files.push_back({databank});
         // The organism list is read from the databank copy. Afterwards SgOrganisms has four rows:
         // a header and the three organisms.
         FormMain->Button24.Click();
       },
       1, databank, "Please choose a smaller protein database", false,
       [&] {
         host_->files.push_back({databank});
         FormMain->Button24.Click();
       },
       [] { return FormMain->SgOrganisms.RowCount() == 4; }},
      {"MGF peak lists", [&] { LoadFastaFile(small); }, [&] { ChooseCID({mgfA, mgfB}, ui::mbYes); }, 1,
       "the peak lists", "Please load fewer or smaller files", true, [&] { FormMain->LOADselectedfiles1.Click(); },
       [] { return Scans.size() > 2 && PeakListCount == 2; }},
      {"mzXML peak list", [&] { LoadFastaFile(small); }, [&] { ChooseCID({mzxml}, ui::mbYes); }, 1, "the peak lists",
       "Please load fewer or smaller files", true, [&] { FormMain->LOADselectedfiles1.Click(); },
       [] { return Scans.size() > 2 && PeakListCount == 1; }},
      {"result file, its text", saveResults,
       [&] {
         host_->files.push_back({results});
         // Loadresults1Click opens the file queued in host_->files, which is why the load and the
         // next load each queue it again.
         FormMain->Loadresults1Click();
       },
       1, results, "Please load a smaller result file", false,
       [&] {
         host_->files.push_back({results});
         FormMain->Loadresults1Click();
       },
       [] { return Scans.size() == 6 && PeakListCount == 1; }},
      {"result file, its peak lists", saveResults,
       [&] {
         host_->files.push_back({results});
         // With resultsText as the budget, the text of run.VSR fits, so the failure comes from
         // reading the peak list it names, and the earlier peak lists are dropped.
         FormMain->Loadresults1Click();
       },
       resultsText, results, "Please load a result file of fewer or smaller peak lists", true,
       [&] {
         host_->files.push_back({results});
         FormMain->Loadresults1Click();
       },
       [] { return Scans.size() == 6 && PeakListCount == 1; }},
      {"block library", [] {}, [] { FormDenovo->LoadBlocks("DNI4"); }, 1, ui::JoinPath(DataDir, "DNI4.txt"),
       "Please use four-residue blocks", false, [] { FormDenovo->LoadBlocks("DNI4"); },
       [] { return DenovoBlocksY.size() > 100 && DenovoBlocksB.size() == DenovoBlocksY.size(); }},
  };

  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FormMain->Button55.Click();
    // Each case starts from the same emptied state: no file selection, peak lists, block files or
    // de novo blocks, no organism ticked, and the precursor window hidden.
    FormMain->Clearfileselection1.Click();
    DropPeakLists();
    ForgetBlockFiles();
    DenovoBlocksY.clear();
    DenovoBlocksB.clear();
    SelectOrganism("");
    FormPrecursors->Hide();
    c.before();
    // Cleared after before(), so the single message and log line counted below come from the load
    // alone.
    host_->messages.clear();
    FormDebug->Minfo.Lines.Clear();
    // The snapshot includes what before() loaded, which the failed load must leave in place.
    const std::vector<std::string> before = ProgramState();
    const std::string organismList = Slurp(organismsFile);

    // The budget holds only for the load and is reset at once, so the next load runs without a
    // limit.
    LoadMemoryLimitBytes = c.budget;
    c.load();
    LoadMemoryLimitBytes = 0;
    // The questions of the file chooser are shown too.
    std::vector<std::string> told;
    for (const std::string& m : host_->messages)
      if (!m.ends_with("?")) told.push_back(m);
    ASSERT_EQ(told.size(), 1u) << (told.empty() ? "" : told[0] + "\n" + told.back());
    const std::string& message = told[0];
    // This makes the peak-list message read "...to load the peak lists, so nothing of them was
    // loaded."
    const std::string of = c.what == "the peak lists" ? "them" : "it";
    EXPECT_TRUE(message.starts_with("Oops! There is not enough memory to load " + c.what + ", so nothing of " + of +
                                    " was loaded."))
        << message;
    EXPECT_NE(message.find(c.advice), std::string::npos) << message;
    // No line break in the message may be followed by a space.
    EXPECT_EQ(message.find("\r\n "), std::string::npos) << message;
    // Exactly one timed log line records the failure.
    EXPECT_EQ(TimedLogLines("Error: not enough memory to load " + c.what + ";"), 1);
    // Cases whose load drops the peak lists first compare against the snapshot with an empty Scans
    // list and zero counts.
    EXPECT_EQ(ProgramState(), c.dropsPeakLists ? WithoutPeakLists(before) : before);
    EXPECT_EQ(Slurp(organismsFile), organismList);
    // The busy state must have ended even though the load stopped part way.
    EXPECT_FALSE(ui::Busy());

    host_->messages.clear();
    c.loadNext();
    EXPECT_TRUE(c.nextLoaded()) << ProteinCount << " proteins, " << Scans.size() << " scans";
    // The next load, with no budget, must raise no "Oops!" message.
    for (const std::string& m : host_->messages) EXPECT_EQ(m.find("Oops!"), std::string::npos) << m;
  }
}

}  // namespace
