/*
 * Drives the main window's protein pages headless, each test in a fresh temporary folder holding a
 * copied three-organism databank and an organism list. Buttons are clicked through a test host
 * that answers file dialogs from its queued `files` lists and records messages and opened
 * addresses. Tests check the grids against the global `Proteins` and `ProteinCount`. Proteins are
 * numbered from 1, so a cleared list still holds one element. SetUp clears the globals before the
 * program starts, and TearDown ends the program and restores the working folder before deleting
 * it.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>

#include "input/fasta_writers.h"
#include "model/globals.h"
#include "model/settings.h"
#include "shell/form_browser.h"
#include "shell/form_main.h"
#include "shell/startup.h"
#include "ui/host.h"
#include "ui/numbers.h"

namespace fs = std::filesystem;

namespace {

// NEDD8 (human) and interleukin-8 (human), as the laboratory contaminant list holds them.
constexpr const char* kNedd8 = "MLIKVKTLTGKEIEIDIEPTDKVERIKERVEEKEGIPPQQQRLIYSGKQMNDEKTAADYKILGGSVLHLVLALRGGGGLRQ";
// Five of these residues are cysteines and the NEDD8 sequence has none, so the mass test covers
// the per-cysteine hydrogen in one protein only.
constexpr const char* kIl8 =
    "MTSKLAVALLAAFLISAALCEGAVLPRSAKELRCQCIKTYSKPFHPKFIKELRVIESGPHCANTEIIVKLSDGRELCLDPKENWVQRVVEKFLKRAENS";

// The program started headless in a folder of its own, with the three-organism databank.
class ProteinPagesTest : public ::testing::Test {
 protected:
  // Globals outlive a test, so they are cleared before the program starts rather than only after
  // the previous test.
  void SetUp() override {
    ClearGlobalLists();
    ResetRunState();
    previous_ = fs::current_path();
    // The process id and test name keep reruns and parallel test processes out of each other's
    // folders; remove_all then drops whatever an aborted earlier run left behind.
    root_ = fs::temp_directory_path() /
            ("voskel-proteinpages-" + std::to_string(::getpid()) + "-" +
             ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(root_);
    fs::create_directories(root_ / "data");
    const std::string fixtures = std::string(VOSKEL_SOURCE_DIR) + "/tests/data/";
    fs::copy_file(fixtures + "uniprot_three_organisms.fasta", root_ / "data" / "uniprot_sprot.fasta");
    // CRLF endings and a line without a tab: the start-up grid test expects three organisms from
    // these four lines, so the tabless line yields no row and the number after the tab becomes the
    // organism's count.
    std::ofstream(root_ / "data" / "organisms.txt")
        << "Homo sapiens\t3\r\nno tab here\r\nMus musculus\t2\r\nEscherichia coli (strain K12)\t4321\r\n";
    // The working folder is switched before StartProgram so the program starts in the folder that
    // holds data/.
    fs::current_path(root_);
    StartProgram();
  }
  // The program ends first, and the working folder is restored before the temporary one is
  // removed, so nothing is deleted while it is still the current directory.
  void TearDown() override {
    EndProgram();
    fs::current_path(previous_);
    fs::remove_all(root_);
    ClearGlobalLists();
  }
  // Binary mode writes "\n" unchanged, so the FASTA text reaches the reader exactly as built in
  // the test.
  fs::path Write(const std::string& name, const std::string& text) {
    fs::path p = root_ / name;
    std::ofstream(p, std::ios::binary) << text;
    return p;
  }
  static std::string ReadText(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  // Each click consumes one queued dialog answer, so one list is pushed per load; an empty list
  // acts as a cancelled dialog.
  void LoadFastaFiles(const std::vector<std::string>& files) {
    host_->files.push_back(files);
    FormMain->BLoadFASTA.Click();
  }
  fs::path previous_, root_;
  // ClicksDuringALoadCannotPullTheProteinsAway installs another host for one load and reinstalls
  // this one through &*host_.
  ui::ScopedTestHost host_;
};

// Row 0 is the header and column 0 numbers the rows, so three organisms give four rows, with the
// name in column 2 and the count in column 3.
TEST_F(ProteinPagesTest, OrganismGridAtStartUp) {
  const ui::StringGrid& g = FormMain->SgOrganisms;
  ASSERT_EQ(g.RowCount(), 4);
  EXPECT_EQ(g.Cells(0, 1), "1");
  EXPECT_EQ(g.Cells(2, 1), "Homo sapiens");
  EXPECT_EQ(g.Cells(2, 3), "Escherichia coli (strain K12)");
  EXPECT_EQ(g.Cells(3, 3), "4321");
  // Each organism row starts with an unchecked box, so no organism is selected until the user
  // checks one.
  for (int r = 1; r <= 3; ++r) EXPECT_TRUE(g.HasCheckBox(1, r) && !g.CheckBoxState(1, r));
}

TEST_F(ProteinPagesTest, LoadingFastaFillsTheProteinGridAndASecondLoadAppends) {
  // The second load must add to the first rather than replace it, so after both there are two
  // proteins.
  LoadFastaFiles({Write("a.fasta", std::string(">sp|NEDD8_HUMAN|\n") + kNedd8 + "\n").string()});
  LoadFastaFiles({Write("b.fasta", std::string(">sp|IL8_HUMAN|\n") + kIl8 + "\n").string()});
  ASSERT_EQ(ProteinCount, 2);
  const ui::StringGrid& g = FormMain->SGProteins;
  ASSERT_EQ(g.RowCount(), 4);  // header, two proteins, one empty row
  EXPECT_EQ(g.Cells(0, 2), "2");
  // The header is stored without its '>' and upper-cased.
  EXPECT_EQ(g.Cells(2, 2), "SP|IL8_HUMAN|");
  EXPECT_EQ(g.Cells(3, 2), "N");
  EXPECT_TRUE(g.CheckBoxState(1, 1) && g.CheckBoxState(1, 2));
  // The format list holds one item per loaded protein.
  EXPECT_EQ(FormMain->ListBoxFormatProteins.Items.Count(), 2);
  EXPECT_TRUE(FormMain->BClearProteins.Enabled());

  // The list index is 0-based, so index 1 is the second protein, IL-8, whose sequence appears as a
  // single line.
  FormMain->ListBoxFormatProteins.SetItemIndex(1);
  FormMain->ListBoxFormatProteins.Click();
  EXPECT_EQ(FormMain->MFormatProteins.Lines.Items(), std::vector<std::string>{kIl8});

  // Grid row 1 is protein 1, so this click makes NEDD8 the selected protein and shows its sequence
  // and name.
  FormMain->SGProteins.ClickCell(2, 1);
  EXPECT_EQ(FormMain->RichEditProteins.Text(), kNedd8);
  EXPECT_EQ(FormMain->Eprotein.Text(), "SP|NEDD8_HUMAN|");
  EXPECT_EQ(SelectedProtein, 1);

  FormMain->LookupentryonUniprot1.Click();
  // The host records each opened address, and the browser window shows the same one.
  ASSERT_EQ(host_->openedUrls.size(), 1u);
  EXPECT_EQ(host_->openedUrls[0], "https://www.uniprot.org/uniprot/?query=NEDD8_");
  EXPECT_EQ(FormBrowser->Eaddress.Text(), host_->openedUrls[0]);
  EXPECT_TRUE(FormBrowser->Visible());
}

TEST_F(ProteinPagesTest, ProteinMassesAreResiduesOfSetAPlusWaterLessOneHydrogenPerCysteine) {
  // Monoisotopic residue masses as the textbooks give them, not as the program computes them.
  const std::map<char, double> residueDa = {
      {'G', 57.02146},  {'A', 71.03711},  {'S', 87.03203},  {'P', 97.05276},  {'V', 99.06841},
      {'T', 101.04768}, {'C', 103.00919}, {'L', 113.08406}, {'I', 113.08406}, {'N', 114.04293},
      {'D', 115.02694}, {'Q', 128.05858}, {'K', 128.09496}, {'E', 129.04259}, {'M', 131.04049},
      {'H', 137.05891}, {'F', 147.06841}, {'R', 156.10111}, {'Y', 163.06333}, {'W', 186.07931}};
  // Starts from the water mass and subtracts one hydrogen per cysteine; for "GC" that is 18.01056
  // + 57.02146 + 103.00919 − 1.007825 = 177.033385.
  auto byHand = [&](const std::string& sequence) {
    double sum = 18.01056;
    for (char c : sequence) sum += residueDa.at(c) - (c == 'C' ? 1.007825 : 0.0);
    return sum;
  };
  // The third record has a header but no sequence line and is still counted as a protein.
  LoadFastaFiles({Write("a.fasta", std::string(">sp|IL8_HUMAN|\n") + kIl8 + "\n>sp|NEDD8_HUMAN|\n" + kNedd8 +
                                       "\n>no sequence\n")
                      .string()});
  ASSERT_EQ(ProteinCount, 3);
  EXPECT_NEAR(Proteins[1].mass, byHand(kIl8), 0.005);  // five cysteines
  EXPECT_NEAR(Proteins[2].mass, byHand(kNedd8), 0.005);
  // With no residues only the water mass remains.
  EXPECT_NEAR(Proteins[3].mass, 18.01056, 1e-4);
  // Column 4 of the grid shows the mass through the same "#.###" format call the test uses here.
  EXPECT_EQ(FormMain->SGProteins.Cells(4, 2), ui::FormatFloat("#.###", Proteins[2].mass));

  // Masses follow the proteins through a clear and a new load.
  FormMain->BClearProteins.Click();
  // After the clear the new load is numbered from 1 again, with its mass computed afresh.
  LoadFastaFiles({Write("b.fasta", std::string(">sp|NEDD8_HUMAN|\n") + kNedd8 + "\n").string()});
  ASSERT_EQ(ProteinCount, 1);
  EXPECT_NEAR(Proteins[1].mass, byHand(kNedd8), 0.005);
}

// Runs a user's clicks whenever a long loop lets window messages run.
class ClickingHost : public ui::TestHost {
 public:
  // Run on every ProcessMessages call, standing in for what a user clicks while a long loop lets
  // the window respond.
  std::function<void()> clicks;
  // The call count lets a test show that the loop really yielded to the window more than once.
  void ProcessMessages() override {
    ++processMessagesCalls;
    if (clicks) clicks();
  }
};

// 1200 records make the load long enough to yield several times, so the queued clicks run in the
// middle of it.
TEST_F(ProteinPagesTest, ClicksDuringALoadCannotPullTheProteinsAway) {
  std::string text;
  for (int i = 1; i <= 1200; ++i) text += ">sp|NEDD8_HUMAN| copy " + std::to_string(i) + "\n" + kNedd8 + "\n";
  const fs::path file = Write("many.fasta", text);
  // With Mus musculus checked, Button49 would really select proteins instead of only showing the
  // no-organism hint.
  FormMain->SgOrganisms.ToggleCheckBox(1, 2);

  ClickingHost clicking;
  clicking.files.push_back({file.string()});
  // Clearing the proteins, clearing the selection and selecting a proteome are each refused during
  // the load; the load's wait message is shown and the selection-cleared message never is.
  clicking.clicks = [] {
    FormMain->BClearProteins.Click();
    FormMain->Button55.Click();
    FormMain->Button49.Click();
  };
  // The load runs under the clicking host, and host_ is put back so later clicks and TearDown use
  // it.
  ui::SetHost(&clicking);
  FormMain->BLoadFASTA.Click();
  ui::SetHost(&*host_);

  ASSERT_GT(clicking.processMessagesCalls, 2);
  EXPECT_TRUE(clicking.Shown("Please wait until the proteins are loaded."));
  EXPECT_FALSE(clicking.Shown("Protein selection cleared."));
  ASSERT_EQ(ProteinCount, 1200);
  // The last record reaches row 1200 intact, its whole header upper-cased.
  EXPECT_EQ(FormMain->SGProteins.Cells(2, 1200), "SP|NEDD8_HUMAN| COPY 1200");
  // The busy flag is reset after the load, which is what lets the clear below work again.
  EXPECT_FALSE(FormMain->proteinWorkRunning);

  FormMain->BClearProteins.Click();  // once the load is done, clearing works again
  EXPECT_EQ(ProteinCount, 0);
}

// Up to 3000 proteins are listed; one more leaves the grid with only its header and one empty row.
TEST_F(ProteinPagesTest, TheProteinGridListsAtMost3000Proteins) {
  for (int count : {3000, 3001}) {
    SCOPED_TRACE(count);
    FormMain->ClearProteins();
    // One extra element because element 0 is not a listed protein; 3000 proteins give 3002 rows:
    // header, 3000 proteins and one empty row.
    Proteins.resize(static_cast<size_t>(count) + 1);
    for (int i = 1; i <= count; ++i) Proteins[static_cast<size_t>(i)].Name = "P" + std::to_string(i);
    FormMain->ListFastaProteins();
    EXPECT_EQ(FormMain->SGProteins.RowCount(), count == 3000 ? 3002 : 2);
    EXPECT_EQ(FormMain->SGProteins.Cells(2, 3000), count == 3000 ? "P3000" : "");
  }
}

TEST_F(ProteinPagesTest, ProteomeSelectionAndClearing) {
  // With no organism checked Button49 only shows a hint.
  FormMain->Button49.Click();
  EXPECT_TRUE(host_->Shown("Hint: You have not selected any organism(s) to include"));

  FormMain->SgOrganisms.ToggleCheckBox(1, 2);  // Mus musculus
  FormMain->Button49.Click();
  ASSERT_EQ(ProteinCount, 2);
  const ui::StringGrid& sel = FormMain->SgProteinSelect;
  // Header plus one row for each of the two mouse proteins.
  ASSERT_EQ(sel.RowCount(), 3);
  EXPECT_EQ(sel.Cells(1, 1), "1");
  EXPECT_EQ(sel.Cells(1, 2), "2");
  EXPECT_EQ(sel.Cells(2, 2).substr(0, 21), "tr|Q6ITT1|Q6ITT1_MOUS");
  EXPECT_TRUE(sel.CheckBoxState(0, 1));

  // The extraction writes the checked organisms' proteins.
  host_->files.push_back({(root_ / "mouse.fasta").string()});
  FormMain->Button20.Click();
  EXPECT_TRUE(host_->Shown("Done! Exported 2 sequences"));
  EXPECT_EQ(ReadText(root_ / "mouse.fasta.fasta").substr(0, 22), ">sp|Q9Z0K7|SLUR1_MOUSE");

  // Sentinel values that Button55 must leave unchanged.
  Modifications.resize(3);
  ScanCounter = 7;
  FormMain->Button55.Click();
  EXPECT_TRUE(host_->Shown("Protein selection cleared."));
  EXPECT_EQ(ProteinCount, 0);
  // Element 0 stays, so a cleared list has size 1.
  EXPECT_EQ(Proteins.size(), 1u);
  EXPECT_EQ(FormMain->SgProteinSelect.RowCount(), 2);
  EXPECT_FALSE(FormMain->SgOrganisms.CheckBoxState(1, 2));
  // Clearing proteins leaves the modification definitions and the loaded scans alone.
  EXPECT_EQ(Modifications.size(), 3u);
  EXPECT_EQ(ScanCounter, 7);
}

// Each protein dialog must carry its own title, the same FASTA filter and multi-select.
TEST_F(ProteinPagesTest, ProteinFileDialogsSayWhatTheyWant) {
  const std::pair<ui::Button*, std::string> cases[] = {
      {&FormMain->BLoadFASTA, "Load FASTA file"},
      {&FormMain->Button24, "Select protein database to read from"},
  };
  for (const auto& [button, title] : cases) {
    // An empty answer cancels the dialog, so no protein is loaded by either button.
    host_->files.push_back({});  // cancelled: nothing is read
    button->Click();
    ASSERT_FALSE(host_->fileRequests.empty());
    const ui::FileDialogRequest& asked = host_->fileRequests.back();
    EXPECT_EQ(asked.title, title);
    EXPECT_EQ(asked.filter, "FASTA files (*.fasta *.fa *.mseq *.txt)|*.fasta;*.fa;*.mseq;*.txt|All files (*)|*");
    EXPECT_TRUE(asked.multiSelect);
  }
  EXPECT_EQ(ProteinCount, 0);
}

// Rereading the databank replaces the counts from organisms.txt: E. coli goes from 4321 to the 2
// entries the databank holds.
TEST_F(ProteinPagesTest, RefreshingTheOrganismListShowsIt) {
  host_->files.push_back({(root_ / "data" / "uniprot_sprot.fasta").string()});
  FormMain->Button24.Click();
  const ui::StringGrid& g = FormMain->SgOrganisms;
  ASSERT_EQ(g.RowCount(), 4);
  EXPECT_EQ(g.Cells(2, 3), "Escherichia coli (strain K12)");
  EXPECT_EQ(g.Cells(3, 3), "2");
}

// Row 2 has residue 0 and must yield an empty entry; row 3 has " 12x" and a lower-case "y" and
// must still be read as residue 12, variable.
TEST_F(ProteinPagesTest, ModificationGridToProteinAndBack) {
  LoadFastaFiles({Write("a.fasta", std::string(">sp|NEDD8_HUMAN|\n") + kNedd8 + "\n").string()});
  ui::StringGrid& mods = FormMain->SgDefMod;
  mods.SetRowCount(4);
  const std::vector<std::vector<std::string>> rows = {
      {"1", "5", "Phospho", "79.96633", "Y"}, {"2", "0", "ignored", "1", "Y"}, {"3", " 12x", "Oxidation", "15.9949", "y"}};
  for (int r = 1; r <= 3; ++r)
    for (int c = 0; c < 5; ++c) mods.SetCell(c, r, rows[static_cast<size_t>(r - 1)][static_cast<size_t>(c)]);
  FormMain->SgProteinDomains.SetCell(1, 1, "ubiquitin-like");
  FormMain->SgProteinDomains.SetCell(2, 1, "1");
  FormMain->SgProteinDomains.SetCell(3, 1, "76");
  FormMain->SgDefGlyco.SetCell(1, 1, "0");
  FormMain->SgDefXlinks.SetCell(1, 1, "8");
  FormMain->SgDefXlinks.SetCell(2, 1, "22");

  // Selecting protein 1's row makes it the protein the grids are written to.
  FormMain->SGProteins.SelectCell(2, 1);
  FormMain->BupdateDefMod.Click();
  const TProtein& p = Proteins[1];
  // Element 0 plus one entry per grid row gives four modification entries.
  ASSERT_EQ(p.DefMod.size(), 4u);
  EXPECT_EQ(p.DefMod[1].residue, 5);
  EXPECT_TRUE(p.DefMod[1].isvariable);
  EXPECT_EQ(p.DefMod[2].residue, 0);  // the failing row leaves an empty entry
  EXPECT_TRUE(p.DefMod[2].name.empty());
  EXPECT_EQ(p.DefMod[3].residue, 12);  // lenient whole-number read
  EXPECT_FLOAT_EQ(p.DefMod[3].mass, 15.9949f);
  EXPECT_TRUE(p.DefMod[3].isvariable);
  ASSERT_EQ(p.Domain.size(), 2u);
  EXPECT_EQ(p.Domain[1].last, 76);
  // A glycosylation row with residue 0 leaves no entry at all, not even element 0.
  EXPECT_TRUE(p.DefGlycosylation.empty());
  ASSERT_EQ(p.DefXlink.size(), 2u);
  EXPECT_EQ(p.DefXlink[1].ResB, 22);

  // Listed again: three rows, the second with residue 0 and empty texts.
  ASSERT_EQ(mods.RowCount(), 4);
  // Listed again, the mass is shown rounded: 79.96633 becomes 79.9663.
  EXPECT_EQ(mods.Cells(3, 1), "79.9663");
  EXPECT_EQ(mods.Cells(1, 2), "0");
  EXPECT_EQ(mods.Cells(2, 2), "");
  EXPECT_EQ(mods.Cells(4, 2), "");
  EXPECT_EQ(mods.Cells(0, 3), "3");

  // Saved with its annotations, read back through the FASTA path.
  host_->files.push_back({(root_ / "annotated").string()});
  // Button15 saves under the chosen name with ".mseq" appended, which the reload below opens.
  FormMain->Button15.Click();
  EXPECT_TRUE(host_->Shown("done!"));
  FormMain->BClearProteins.Click();
  for (const ui::StringGrid* g : {&FormMain->SgDefMod, &FormMain->SgProteinDomains, &FormMain->SgDefGlyco,
                                  &FormMain->SgDefXlinks})
    EXPECT_EQ(g->Cells(1, 1), "") << g->Name();
  // Read back, the empty modification entry is gone, so Oxidation moves from element 3 to element
  // 2 and names come back upper-cased.
  LoadFastaFiles({(root_ / "annotated.mseq").string()});
  ASSERT_EQ(ProteinCount, 1);
  EXPECT_EQ(Proteins[1].DefMod.size(), 3u);
  EXPECT_EQ(Proteins[1].DefMod[2].name, "OXIDATION");
  EXPECT_EQ(Proteins[1].Domain[1].name, "UBIQUITIN-LIKE");
  EXPECT_EQ(Proteins[1].DefXlink[1].ResA, 8);
}

// A cancelled save dialog must not show any message.
TEST_F(ProteinPagesTest, CancelledSaveWritesNothing) {
  LoadFastaFiles({Write("a.fasta", std::string(">sp|NEDD8_HUMAN|\n") + kNedd8 + "\n").string()});
  host_->files.push_back({});
  const size_t shown = host_->messages.size();
  FormMain->Button30.Click();
  EXPECT_EQ(host_->messages.size(), shown);
}

TEST_F(ProteinPagesTest, FastaWritersChooseTheirProteins) {
  Proteins.resize(5);
  // Element 0 is the only protein flagged LZPASS, so the level-0 export can only contain it.
  Proteins[0].Name = "blank";  // element 0 is walked like the others
  Proteins[0].LZPASS = true;
  // Proteins[1] is reset before its fields are set.
  Proteins[1] = {};
  Proteins[1].Name = "ranked, not included";
  Proteins[1].Sequence = kNedd8;
  Proteins[1].Ranking = 2;
  Proteins[2].Name = "included";
  Proteins[2].Sequence = kIl8;
  Proteins[2].IncludeProtein = true;
  Proteins[2].L1accept = true;
  Proteins[3].Name = "ranked too low";
  Proteins[3].Ranking = 3;
  Proteins[4].Name = "empty";
  Proteins[4].IncludeProtein = true;
  // Four proteins counted, with element 0 walked as well by the level-0 writer.
  ProteinCount = 4;

  struct Case {
    std::function<void()> write;
    std::string expected;
  };
  const std::string nedd8 = ">ranked, not included\r\n" + std::string(kNedd8) + "\r\n\r\n";
  const std::string il8 = ">included\r\n" + std::string(kIl8) + "\r\n\r\n";
  const std::string empty = ">empty\r\n\r\n\r\n";
  // ExportFasta(2, true) writes proteins ranked 2 or better plus the included ones, so ranking 3
  // is dropped; with false only the ranked ones remain; rank limit 0 writes nothing; level 0 takes
  // LZPASS and level 1 takes L1accept proteins.
  const Case cases[] = {
      {[] { ExportFasta(2, true); }, nedd8 + il8 + empty},
      {[] { ExportFasta(2, false); }, nedd8},
      {[] { ExportFasta(0, false); }, ""},
      {[] { ExportLevel0Fasta(); }, ">blank\r\n\r\n\r\n"},
      {[] { ExportLevel1Fasta(); }, il8},
  };
  for (size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(i);
    const fs::path chosen = root_ / ("out" + std::to_string(i) + ".fasta");
    host_->files.push_back({chosen.string()});
    cases[i].write();
    EXPECT_EQ(ReadText(chosen.string() + ".fasta"), cases[i].expected);  // ".fasta" always appended
  }
  // The first case writes three records, which is the count reported.
  EXPECT_TRUE(host_->Shown("3 protein sequences exported OK!"));

  // A name in a folder that does not exist: reported, nothing claimed.
  host_->files.push_back({(root_ / "no" / "such" / "folder").string()});
  const size_t shown = host_->messages.size();
  ExportLevel1Fasta();
  ASSERT_EQ(host_->messages.size(), shown + 1);
  EXPECT_EQ(host_->messages.back().find("exported OK"), std::string::npos);
}

// 3 MiB plus 17 bytes, with bytes from i·31 mod 251 that include zeros, so a truncated copy or one
// stopped at a zero byte would not compare equal.
TEST_F(ProteinPagesTest, CopyFileByStreamCopiesExactlyOrNotAtAll) {
  std::string big(3 * 1024 * 1024 + 17, '\0');
  for (size_t i = 0; i < big.size(); ++i) big[i] = static_cast<char>(i * 31 % 251);
  const fs::path source = Write("source.bin", big);
  EXPECT_TRUE(CopyFileByStream(source.string(), (root_ / "copy.bin").string()));
  EXPECT_EQ(ReadText(root_ / "copy.bin"), big);

  Write("keep.bin", "old");
  // A missing source returns false and leaves an existing destination file as it was.
  EXPECT_FALSE(CopyFileByStream((root_ / "missing.bin").string(), (root_ / "keep.bin").string()));
  EXPECT_EQ(ReadText(root_ / "keep.bin"), "old");
}

}  // namespace
