// The structure window: the PDB reader on small fixtures and on the structures of Debian's
// test packages, residue distances, the theoretical distance map of the heat map (indexed
// against its plain walk), drawn cross-links and the hand-over of predicted pairs.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <random>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "crosslink/form_cross_link_heatmap.h"
#include "crosslink/form_custom_xlink.h"
#include "crosslink/form_pdb.h"
#include "crosslink/pdb_structure.h"
#include "crosslink_fixture.h"
#include "model/settings.h"
#include "ui/busy.h"
#include "ui/dispatch.h"
#include "ui/numbers.h"

namespace {

namespace fs = std::filesystem;

// Directory of sample structures from a Debian test-data package; the test that reads it skips
// itself when the directory is absent.
const fs::path kMustang = "/usr/share/doc/mustang-testdata/examples/pdbs";
// A two-chain structure shipped with PyMOL's tutorial data; the HivProtease fixture skips every
// test when the file is absent.
const fs::path kHivProtease = "/usr/share/pymol/data/tut/1hpv.pdb";

// One atom record whose defaults are a lysine C-alpha at (1, 1, 1) in chain A, residue 1; tests
// override single fields with designated initializers. altLoc stays a blank unless set, and record
// must stay six characters wide so the later columns line up.
struct Atom {
  std::string residue = "LYS";
  char chain = 'A';
  int number = 1;
  double x = 1, y = 1, z = 1;
  char altLoc = ' ';
  std::string name = " CA ";
  std::string record = "ATOM  ";
};

// Lays the fields into fixed PDB columns: record in 1-6, serial in 7-11, atom name in 13-16,
// altLoc in 17, residue in 18-20, chain in 22, number in 23-26 and X, Y, Z as %8.3f in 31-38,
// 39-46 and 47-54. As 0-based offsets these are 22 for the number and 30 and 38 for X and Y, which
// the garbled-line tests replace. Default fields give a 66-character line.
std::string Line(const Atom& a, int serial = 1) {
  // snprintf truncates rather than overruns if a field is given longer than the layout expects.
  char buffer[100];
  std::snprintf(buffer, sizeof buffer, "%s%5d %4s%c%3s %c%4d    %8.3f%8.3f%8.3f  1.00  0.00", a.record.c_str(), serial,
                a.name.c_str(), a.altLoc, a.residue.c_str(), a.chain, a.number, a.x, a.y, a.z);
  return buffer;
}

// Numbers the atoms with serials from 1 and frames them with a HEADER line and an END line.
std::string Pdb(const std::vector<Atom>& atoms) {
  std::string text = "HEADER    TEST\n";
  int serial = 0;
  for (const Atom& a : atoms) text += Line(a, ++serial) + "\n";
  return text + "END\n";
}

// C-alpha atoms as the reader should see them, read independently of it: every "ATOM"
// line with " CA " in columns 13-16 before the first "ENDMDL".
struct PlainAtom {
  int number;
  char chain;
  double x, y, z;
  std::string residue;
};
// rfind(prefix, 0) is a prefix test, so "HETATM" lines never match "ATOM". Lines shorter than 54
// characters are skipped, so every substr below stays inside the line. Chain is 0-based column 21,
// the number spans 22-25, the coordinates start at 30, 38 and 46, and the residue name spans
// 17-19.
std::vector<PlainAtom> PlainCAlphas(const fs::path& file) {
  std::ifstream in(file);
  std::vector<PlainAtom> atoms;
  std::string line;
  while (std::getline(in, line)) {
    if (line.rfind("ENDMDL", 0) == 0) break;
    if (line.rfind("ATOM", 0) != 0 || line.size() < 54 || line.substr(12, 4) != " CA ") continue;
    atoms.push_back({std::stoi(line.substr(22, 4)), line[21], std::stod(line.substr(30, 8)), std::stod(line.substr(38, 8)),
                     std::stod(line.substr(46, 8)), line.substr(17, 3)});
  }
  return atoms;
}

// Each test gets fresh forms that replace the global form pointers, plus a temporary directory of
// its own. The directory name holds the process id and the test name, so concurrent runs and
// consecutive tests never share files.
class StructureWindow : public CrosslinkTest {
 protected:
  std::unique_ptr<TFormCrossLinkHeatmap> map_;
  std::unique_ptr<TFormCustomXlink> hunt_;
  std::unique_ptr<TFormPDB> pdb_;
  // The previous globals, kept so that TearDown can restore them.
  TFormCrossLinkHeatmap* mapBefore_ = nullptr;
  TFormCustomXlink* huntBefore_ = nullptr;
  TFormPDB* pdbBefore_ = nullptr;
  fs::path dir_;

  void SetUp() override {
    CrosslinkTest::SetUp();
    mapBefore_ = FormCrossLinkHeatmap;
    huntBefore_ = FormCustomXlink;
    pdbBefore_ = FormPDB;
    pdb_ = std::make_unique<TFormPDB>();
    map_ = std::make_unique<TFormCrossLinkHeatmap>();
    hunt_ = std::make_unique<TFormCustomXlink>();
    // Code reaching the forms through these globals now acts on the fixture's instances.
    FormPDB = pdb_.get();
    FormCrossLinkHeatmap = map_.get();
    FormCustomXlink = hunt_.get();
    dir_ = fs::temp_directory_path() /
           ("voskel_pdb_" + std::to_string(getpid()) + "_" + testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(dir_);
  }
  void TearDown() override {
    // The globals are restored here, before the unique_ptrs free the forms when the fixture is
    // destroyed, so they never point at a freed form.
    FormPDB = pdbBefore_;
    FormCrossLinkHeatmap = mapBefore_;
    FormCustomXlink = huntBefore_;
    // The error_code overload lets a failed cleanup pass without throwing from TearDown.
    std::error_code ec;
    fs::remove_all(dir_, ec);
    CrosslinkTest::TearDown();
  }
  TFormPDB& P() { return *pdb_; }
  TFormCrossLinkHeatmap& H() { return *map_; }

  std::string Write(const std::string& name, const std::string& text) {
    const fs::path file = dir_ / name;
    // Written in binary mode so that CR, CR LF and UTF-16 bytes reach the reader exactly as given.
    std::ofstream(file, std::ios::binary) << text;
    return file.string();
  }
  // "Load PDB" in the heat map with the file chosen in the dialog.
  void Load(const std::string& path) {
    // host_->files is the queue of answers to the open dialog; the heat map's Button3 takes the
    // next one.
    host_->files.push_back({path});
    H().Button3.Click();
  }
  // Every text goes to the same s.pdb and overwrites the last one, which is why titles and log
  // lines below name "s.pdb".
  void LoadText(const std::string& text) { Load(Write("s.pdb", text)); }
  std::vector<std::string> Memo(const ui::Memo& m) const { return m.Lines.Items(); }
  // Series are indexed from 1 by chain run; see ChainRunsItemsAndSeries.
  int Points(int series) { return P().PDBSeries[static_cast<size_t>(series)]->Count(); }
};

// The twenty standard three-letter names map to their one-letter codes. Anything else maps to "X":
// a modified residue, water, a lower-case name or an empty name.
TEST(PdbReader, ResidueNames) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"GLY", "G"}, {"ALA", "A"}, {"VAL", "V"}, {"LEU", "L"}, {"ILE", "I"}, {"PRO", "P"}, {"CYS", "C"},
      {"MET", "M"}, {"THR", "T"}, {"SER", "S"}, {"HIS", "H"}, {"TYR", "Y"}, {"ARG", "R"}, {"PHE", "F"},
      {"TRP", "W"}, {"LYS", "K"}, {"GLU", "E"}, {"GLN", "Q"}, {"ASP", "D"}, {"ASN", "N"}, {"MSE", "X"},
      {"HOH", "X"}, {"lys", "X"}, {"", "X"}};
  for (const auto& [name, code] : cases) EXPECT_EQ(aaparser(name), code) << name;
}

// A model ends at its "ENDMDL" or, where a writer left that out, at the next "MODEL": the
// hint counts the models either way and only the first model's atoms are read.
TEST_F(StructureWindow, ModelsHintAndFirstModelOnly) {
  // Two atoms per model, the model's number in X; the ends of each model as given.
  auto models = [](int count, const char* head, const char* tail) {
    std::string text;
    for (int model = 1; model <= count; ++model) {
      // An empty head writes no MODEL line. Otherwise the model's number follows the padded record
      // name. Each atom's X is its model's number, so an atom read from a later model shows up as
      // an X other than 1.
      text += std::string(head) + (*head != '\0' ? std::to_string(model) + "\n" : "");
      for (int n = 1; n <= 2; ++n) text += Line({.number = n, .x = double(model)}) + "\n";
      text += tail;
    }
    return text;
  };
  // "MODEL" padded with spaces so that the serial follows at column 14.
  const std::string model = "MODEL        ";
  struct Case {
    const char* name;
    std::string text;
    int hintModels;  // 0: no hint
    // The reader keeps an unused entry 0, so two atoms read give 3.
    size_t atoms;    // entries read, entry 0 included
  };
  const Case cases[] = {
      {"three MODEL/ENDMDL pairs", models(3, model.c_str(), "ENDMDL\n"), 3, 3},
      {"one MODEL/ENDMDL pair", models(1, model.c_str(), "ENDMDL\n"), 0, 3},
      {"no MODEL record", models(1, "", ""), 0, 3},
      {"ENDMDL lines without MODEL", models(2, "", "ENDMDL\n"), 2, 3},
      {"two MODEL records without ENDMDL", models(2, model.c_str(), ""), 2, 3},
      {"three MODEL records without ENDMDL", models(3, model.c_str(), ""), 3, 3},
      {"one MODEL record without ENDMDL", models(1, model.c_str(), ""), 0, 3},
      {"the first model without ENDMDL, the second with", model + "1\n" + Line({.number = 1, .x = 1}) + "\n" + model + "2\n" +
           Line({.number = 1, .x = 2}) + "\nENDMDL\n", 2, 2},
      {"a bare MODEL record name", "MODEL\n" + Line({.number = 1, .x = 1}) + "\nMODEL\n" + Line({.number = 1, .x = 2}) + "\n", 2, 2},
      {"MODELS is no MODEL record", "MODELS\n" + Line({.number = 1, .x = 1}) + "\nMODELS\n" + Line({.number = 2, .x = 1}) + "\n", 0, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Cleared on each case because the hint check compares the whole message list.
    host_->messages.clear();
    LoadText(c.text);
    if (c.hintModels > 0)
      EXPECT_EQ(host_->messages, std::vector<std::string>{"Hint: This file contains " + std::to_string(c.hintModels) +
                                                          " models. The first one will be displayed"});
    else
      EXPECT_TRUE(host_->messages.empty());
    ASSERT_EQ(PDBResidues.size(), c.atoms);
    // Every atom read must carry the first model's X of 1.
    for (size_t i = 1; i < PDBResidues.size(); ++i) EXPECT_EQ(PDBResidues[i].X, 1.0f) << "atom " << i << " of the first model";
    EXPECT_TRUE(PDBLoaded);
    EXPECT_TRUE(H().Bintra.Enabled());
  }
}

TEST_F(StructureWindow, OtherNamesHetatmAndAlternateLocations) {
  // MSE and HOH are kept as "X". The HETATM record and the CB atom are skipped. Of the two
  // alternate locations of residue 5, only the first, A with X 5, is kept. A lone altLoc A, as on
  // residue 6, is read as usual.
  LoadText(Pdb({{.residue = "MSE", .number = 1},
                {.residue = "HOH", .number = 2},
                {.residue = "LYS", .number = 3, .record = "HETATM"},
                {.residue = "LYS", .number = 4, .name = " CB "},
                {.residue = "SER", .number = 5, .x = 5, .altLoc = 'A'},
                {.residue = "SER", .number = 5, .x = 6, .altLoc = 'B'},
                {.residue = "THR", .number = 6, .altLoc = 'A'}}));
  // Entry 0 plus MSE, HOH, SER 5 and THR 6.
  ASSERT_EQ(PDBResidues.size(), 5u);
  EXPECT_EQ(PDBResidues[1].Residue, "X");
  EXPECT_EQ(PDBResidues[2].Residue, "X");
  EXPECT_EQ(PDBResidues[3].ResNumber, 5);
  EXPECT_EQ(PDBResidues[3].X, 5.0f) << "the first alternate location";
  EXPECT_EQ(PDBResidues[4].ResNumber, 6);
  EXPECT_EQ(Memo(P().MpdbSequence), (std::vector<std::string>{">PdbSequence", "XXST"}));
}

TEST_F(StructureWindow, ChainRunsItemsAndSeries) {
  // Chain A, then B, then A again make three runs. Each run gets its own list item and series even
  // when a chain letter repeats.
  LoadText(Pdb({{.chain = 'A', .number = 1},
                {.chain = 'A', .number = 2},
                {.chain = 'B', .number = 1},
                {.chain = 'A', .number = 9},
                {.chain = 'A', .number = 10, .x = 0}}));
  EXPECT_EQ(P().ChainListBox.Items.Items(), (std::vector<std::string>{"A", "B", "A"}));
  for (int k = 0; k < 3; ++k) EXPECT_TRUE(P().ChainListBox.Checked(k));
  // The atom numbered 9 is the first of the third run.
  EXPECT_EQ(PDBResidues[4].NumChain, 3);
  EXPECT_EQ(Points(1), 2);
  EXPECT_EQ(Points(2), 1);
  EXPECT_EQ(Points(3), 1) << "an atom with a zero coordinate is not drawn";
  // Residues 9 (1, 1, 1) and 10 (0, 1, 1) are 1 Å apart, although 10 is left off the chart.
  EXPECT_EQ(P().ComputeResidueDistance(9, 10, false), 1.0f) << "but it counts in distances";
  EXPECT_EQ(P().ChartPDB.Title(), "s.pdb");
  ASSERT_EQ(Memo(P().MPDB).size(), 6u);
  EXPECT_EQ(Memo(P().MPDB)[0], "Entry\tResidue index\tResidue\tChain\tX\tY\tZ");
  // Row 3 is entry 3, residue index 1 of chain B, with the one-letter code and the default
  // coordinates.
  EXPECT_EQ(Memo(P().MPDB)[3], "3\t1\tK\tB\t1\t1\t1");

  // List item k drives series k + 1, so unchecking item 1, chain B's run, hides series 2.
  P().ChainListBox.ClickCheck(1);
  EXPECT_FALSE(P().PDBSeries[2]->Active());
  // Button5 hides the series, including series 1, and Button4 shows them all again.
  P().Button5.Click();
  EXPECT_FALSE(P().PDBSeries[1]->Active());
  P().Button4.Click();
  for (int k = 1; k <= 3; ++k) EXPECT_TRUE(P().PDBSeries[static_cast<size_t>(k)]->Active());
  EXPECT_FALSE(P().PDBSeries[1]->PointerVisible());
  // The pointer switch reaches all 15 series, not only the ones holding points.
  P().RbPointerOn.Click();
  for (int k = 1; k <= 15; ++k) EXPECT_TRUE(P().PDBSeries[static_cast<size_t>(k)]->PointerVisible());
}

TEST_F(StructureWindow, RunsPastFourteenShareTheLastSeries) {
  std::vector<Atom> atoms;
  // Alternating chains make every atom its own run: 16 runs of one atom each.
  for (int k = 0; k < 16; ++k) atoms.push_back({.chain = static_cast<char>('A' + k % 2), .number = k + 1});
  LoadText(Pdb(atoms));
  EXPECT_EQ(P().ChainListBox.Items.Count(), 16);
  // Runs 1 to 13 get a series each. Runs 14, 15 and 16 all land in series 14, and series 15 gets
  // none.
  EXPECT_EQ(Points(13), 1);
  EXPECT_EQ(Points(14), 3);
  EXPECT_EQ(Points(15), 0);
}

TEST_F(StructureWindow, GarbledLinesAreSkippedAndNamed) {
  const std::string good = Line({.number = 1});
  std::string bad = Line({.number = 2});
  const std::vector<std::pair<std::string, std::string>> cases = {
      {good.substr(0, 50), "line 3 skipped: too short for the coordinates"},
      {bad.replace(22, 4, "  x2"), "line 3 skipped: the residue number is not a whole number"},
      {Line({.number = 3}).replace(38, 8, "  1.2.3 "), "line 3 skipped: a coordinate is not a number"}};
  for (const auto& [line, said] : cases) {
    log_.clear();
    LoadText("HEADER\n" + good + "\n" + line + "\n" + Line({.number = 4}) + "\n");
    EXPECT_EQ(PDBResidues.size(), 3u) << line;
    EXPECT_TRUE(Logged("PDB file s.pdb " + said)) << line;
  }
}

TEST_F(StructureWindow, NoCAlphaLoadsNothingAndNothingIsPredicted) {
  // A CB atom and a HETATM C-alpha, so no C-alpha ATOM record remains.
  LoadText(Pdb({{.name = " CB "}, {.record = "HETATM"}}));
  EXPECT_EQ(PDBResidues.size(), 1u);
  EXPECT_EQ(Memo(P().MPDB), std::vector<std::string>{"Entry\tResidue index\tResidue\tChain\tX\tY\tZ"});
  EXPECT_EQ(Memo(P().MpdbSequence), (std::vector<std::string>{">PdbSequence", ""}));
  EXPECT_FALSE(PDBLoaded);
  // Prediction stays disabled until a structure with atoms is loaded.
  EXPECT_FALSE(H().Bintra.Enabled());
  EXPECT_EQ(P().ChainListBox.Items.Count(), 0);

  // A file that is not there: said by name; a cancelled dialog reads the last file again.
  Load((dir_ / "missing.pdb").string());
  ASSERT_FALSE(host_->messages.empty());
  EXPECT_TRUE(host_->messages.back().starts_with("Could not open the PDB file " + (dir_ / "missing.pdb").string()));
  EXPECT_FALSE(PDBLoaded);
  // The missing file now exists. The empty dialog answer then stands for a cancel, and the load
  // falls back to the last path chosen.
  Write("missing.pdb", Pdb({{}}));
  host_->files.push_back({});
  H().Button3.Click();
  EXPECT_TRUE(PDBLoaded);
}

TEST_F(StructureWindow, LoadingRefusesWhileASearchRuns) {
  // While a BusyScope is alive a search counts as running, so the load is refused with a message.
  ui::BusyScope busy;
  H().Button3.Click();
  EXPECT_EQ(host_->messages, std::vector<std::string>{"Oops! Please wait until the running search or load has finished."});
}

TEST_F(StructureWindow, CalcDistanceButton) {
  // With no structure loaded, the distance field stays empty.
  P().Button3.Click();
  EXPECT_EQ(P().Edistance.Text(), "") << "no structure";
  LoadText(Pdb({{.number = 1}, {.number = 2, .x = 4, .y = 5}}));
  // With offset 1, residue fields 0 and 1 refer to residues 1 and 2. Those are (1, 1, 1) and (4,
  // 5, 1), so dx 3 and dy 4 give 5.
  P().Eres1.SetText("0");
  P().Eres2.SetText("1");
  P().Eoffset.SetText("1");
  P().Button3.Click();
  EXPECT_EQ(P().Edistance.Text(), "5");
  // A residue field that is not a whole number makes the click fail inside Dispatch, which returns
  // false, and the message names the field.
  P().Eres2.SetText("1.5");
  EXPECT_FALSE(ui::Dispatch([&] { P().Button3.Click(); }));
  EXPECT_NE(host_->messages.back().find("Eres2"), std::string::npos);
}

TEST_F(StructureWindow, SavesTheChartAsSvg) {
  LoadText(Pdb({{.number = 1}, {.number = 2, .x = 4}}));
  // ".svg" is appended to "trace" but not added a second time to "trace.svg", so both saves write
  // the same file.
  for (const char* name : {"trace", "trace.svg"}) {
    host_->files.push_back({(dir_ / name).string()});
    P().Button2.Click();
  }
  EXPECT_TRUE(fs::exists(dir_ / "trace.svg"));
  EXPECT_FALSE(fs::exists(dir_ / "trace.svg.svg"));
}

// Five lysines on a line: 0.4, 20.4, 20.5 and 21.5 Å from the first.
class DistanceBandsTest : public StructureWindow {
 protected:
  void SetUp() override {
    StructureWindow::SetUp();
    LoadText(Pdb({{.number = 1, .x = 1},
                  {.number = 2, .x = 1.4},
                  {.number = 3, .x = 21.4},
                  {.number = 4, .x = 21.5},
                  {.number = 5, .x = 22.5}}));
  }
  // Looks a header up in row 0 of the heat map and returns -1 when it is absent.
  int Column(const std::string& header) {
    for (int c = 1; c < H().xheatmap.ColCount(); ++c)
      if (H().xheatmap.Cells(c, 0) == header) return c;
    return -1;
  }
};

TEST_F(DistanceBandsTest, BandsAndListing) {
  // The within-chain map: 6 rows are the corner and the five residues.
  P().Intrasubunit1.Click();
  const ui::StringGrid& g = H().xheatmap;
  ASSERT_EQ(g.RowCount(), 6);
  EXPECT_EQ(g.Cells(0, 0), " 0");
  EXPECT_EQ(g.Cells(0, 1), "K 1");
  struct Case {
    const char* column;
    const char* text;
    ui::Color colour;
  };
  // 0.4 Å rounds to 0 and shows "-" on white. 20.4 and 20.5 share the first band's colour, while
  // 21.5 falls into the second band.
  for (const Case& c : {Case{"K 2", "-", 0xFFFFFF}, Case{"K 3", "20.4", 0x00FF00}, Case{"K 4", "20.5", 0x00FF00},
                        Case{"K 5", "21.5", 0x00FFFF}}) {
    EXPECT_EQ(g.Cells(Column(c.column), 1), c.text) << c.column;
    EXPECT_EQ(g.CellColor(Column(c.column), 1), c.colour) << c.column;
  }
  // Row K 1 lists K 3 and K 4; every other pair of the first band as well.
  const ui::StringGrid& pairs = H().SGPDBXlinks;
  ASSERT_GT(pairs.RowCount(), 2);
  // The list's columns are PA, PB, protein and residue for each end, then the distance. The first
  // pair is K 1 to K 3 in chain A.
  EXPECT_EQ((std::vector<std::string>{pairs.Cells(0, 1), pairs.Cells(1, 1), pairs.Cells(2, 1), pairs.Cells(3, 1),
                                      pairs.Cells(4, 1), pairs.Cells(5, 1), pairs.Cells(6, 1)}),
            (std::vector<std::string>{"1", "1", "A", "K 1", "A", "K 3", "20.4"}));
  for (int r = 1; r < pairs.RowCount(); ++r) EXPECT_NE(pairs.Cells(6, r), "21.5");

  // The second band's box lists it; with only that one checked, only it.
  H().CbDC1.SetChecked(false);
  H().CbDc2.SetChecked(true);
  ASSERT_EQ(pairs.RowCount(), 5);  // K1-K5, K2-K5 and their mirrors
  // K1-K5 is 22.5 - 1 = 21.5 and K2-K5 is 22.5 - 1.4 = 21.1. K3-K5 (1.1) and K4-K5 (1.0) stay
  // outside this band.
  for (int r = 1; r < pairs.RowCount(); ++r) EXPECT_TRUE(pairs.Cells(6, r) == "21.5" || pairs.Cells(6, r) == "21.1");
}

TEST_F(DistanceBandsTest, PredictionNeedsResiduesAndAStructure) {
  // With no residues chosen, predicting only hints.
  H().EXB.SetText("");
  H().Bintra.Click();
  EXPECT_EQ(host_->messages.back(), "Hint: You have not yet selected any residues to cross-link.");
  // The between-subunits item adds exactly one message and lays out no map rows.
  P().Betweenhomologoussubunits1.Click();
  EXPECT_EQ(host_->messages.size(), 2u);
  EXPECT_EQ(H().xheatmap.RowCount(), 1);
  // A header without a number is skipped, not the rest of the map.
  H().EXB.SetText("K");
  H().Bintra.Click();
  // Row 2's header is broken after the layout, and only the recomputation below sees it.
  H().xheatmap.SetCell(0, 2, "K x");
  P().ComputeTheoreticalDistances(false);
  EXPECT_TRUE(Logged("Distance map: row header \"K x\" holds no residue number; row skipped"));
  // Row 3 is K 3: 21.4 - 1.4 = 20, shown as "20" without a decimal.
  EXPECT_EQ(H().xheatmap.Cells(Column("K 2"), 3), "20");
}

TEST_F(StructureWindow, DrawnCrosslinkPoints) {
  struct Case {
    std::vector<Atom> atoms;
    int points;
  };
  // Series 2 holds the drawn cross-link. Case two adds a residue 9 in chain B to case one's pair,
  // and case three puts 5 and 9 in chains C and D.
  const std::vector<Case> cases = {
      {{{.chain = 'A', .number = 5}, {.chain = 'A', .number = 9, .x = 2}}, 2},
      {{{.chain = 'A', .number = 5}, {.chain = 'A', .number = 9, .x = 2}, {.chain = 'B', .number = 9, .x = 3}}, 3},
      {{{.chain = 'C', .number = 5}, {.chain = 'D', .number = 9}}, 0}};
  for (const Case& c : cases) {
    LoadText(Pdb(c.atoms));
    P().DrawCrosslink(5, 9);
    EXPECT_EQ(Points(2), c.points);
  }
  // A load that draws nothing still leaves the structure loaded.
  ASSERT_TRUE(PDBLoaded);
  // The offset shifts both numbers: 4 + 1 and 8 + 1 find nothing in chains C and D either.
  LoadText(Pdb(cases[1].atoms));
  P().Eoffset.SetText("1");
  // The offset of 1 turns 4 and 8 into 5 and 9, the same as case two.
  P().DrawCrosslink(4, 8);
  ASSERT_EQ(Points(2), 3);
  // Chain A's residue 9 (X 2) comes first, then residue 5 (X 1).
  EXPECT_EQ(P().PDBSeries[2]->X(0), 2.0);
  EXPECT_EQ(P().PDBSeries[2]->X(1), 1.0);
}

TEST_F(StructureWindow, SearchTheseAppendsAfterTheKeptRows) {
  // Three pair rows under the header, each cell holding "row.column".
  H().SGPDBXlinks.SetRowCount(4);
  for (int r = 1; r <= 3; ++r)
    for (int c = 0; c < 7; ++c) H().SGPDBXlinks.SetCell(c, r, std::to_string(r) + "." + std::to_string(c));
  ui::StringGrid& list = hunt_->SgCustXlinks;
  // The rows are handed to the custom cross-link form and that form is shown. Its 5 rows are the
  // header, the three copied rows and one blank row.
  H().Button1.Click();
  EXPECT_TRUE(hunt_->Visible());
  ASSERT_EQ(list.RowCount(), 5);
  EXPECT_EQ(list.Cells(6, 3), "3.6");
  for (int c = 0; c < 7; ++c) EXPECT_EQ(list.Cells(c, 4), "");

  // Button2 empties the list back to 2 rows.
  hunt_->Button2.Click();
  EXPECT_EQ(list.RowCount(), 2);
  list.SetRowCount(4);
  // Rows 1 and 2 now hold text and row 3 is empty.
  list.SetCell(3, 1, "K 1");
  list.SetCell(5, 2, "K 2");
  H().Button1.Click();
  // The copied rows start at row 3, right after the last row with text, so the empty row is
  // reused. A blank row 6 ends the list.
  ASSERT_EQ(list.RowCount(), 7);
  EXPECT_EQ(list.Cells(3, 1), "K 1");
  EXPECT_EQ(list.Cells(5, 2), "K 2");
  EXPECT_EQ(list.Cells(0, 3), "1.0");
  EXPECT_EQ(list.Cells(6, 5), "3.6");
  EXPECT_EQ(list.Cells(0, 6), "");
}

// The indexed map equals the plain walk on random structures: chains that come back,
// repeated numbers, atoms at the origin, numbers without atoms and every band listed.
TEST(TheoreticalDistances, IndexedEqualsPlain) {
  // The fixed seed keeps the 30 rounds the same on every run.
  std::mt19937 random(49);
  for (int round = 0; round < 30; ++round) {
    // Entry 0 stays as the unused first element, as in the reader's output.
    std::vector<TPDBResidue> atoms(1);
    std::uniform_int_distribution<int> number(-2, 25), chain(0, 2), coordinate(-30, 30);
    const int n = std::uniform_int_distribution<int>(0, 60)(random);
    for (int i = 0; i < n; ++i) {
      TPDBResidue a;
      // Numbers run from -2 to 25, so some atoms have no header and some headers have no atom.
      // Three chain letters in random order make chains come back.
      a.ResNumber = number(random);
      a.Chain = std::string(1, static_cast<char>('A' + chain(random)));
      a.Residue = i % 3 ? "K" : "C";
      a.X = static_cast<float>(coordinate(random) * 0.5);
      // Every fourth round puts all atoms on the X axis, where X can also be 0.
      a.Y = round % 4 ? static_cast<float>(coordinate(random) * 0.75) : 0.0f;
      a.Z = round % 4 ? static_cast<float>(coordinate(random)) : 0.0f;
      atoms.push_back(a);
    }
    DistanceBands bands;
    // The first limit moves from 5 to 11. Bits 0 to 3 of the round choose which of the four bands
    // are listed.
    bands.limit[0] = 5 + round % 7;
    bands.limit[1] = 15;
    bands.limit[2] = 30;
    for (int b = 0; b < 4; ++b) bands.listed[b] = (round >> b) & 1;
    ui::StringGrid plainMap(nullptr, "m", 1, 1), fastMap(nullptr, "m", 1, 1);
    ui::StringGrid plainPairs(nullptr, "p", 7, 3), fastPairs(nullptr, "p", 7, 3);
    for (ui::StringGrid* g : {&plainMap, &fastMap}) {
      g->SetRowCount(20);
      g->SetColCount(22);
      // Row headers run from "K -2" to "K 16", with row 7 left empty to exercise the skip. Column
      // headers run from "K -1" to "K 19".
      for (int k = 1; k < 20; ++k) g->SetCell(0, k, k == 7 ? "" : "K " + std::to_string(k - 3));
      for (int k = 1; k < 22; ++k) g->SetCell(k, 0, "K " + std::to_string(k - 2));
    }
    // Odd rounds compare the between-chain map and even rounds the within-chain one.
    const bool inter = round % 2;
    FillTheoreticalDistancesPlain(atoms, bands, inter, plainMap, plainPairs);
    FillTheoreticalDistances(atoms, bands, inter, fastMap, fastPairs);
    EXPECT_EQ(fastMap.ToTabText(), plainMap.ToTabText()) << round;
    EXPECT_EQ(fastPairs.ToTabText(), plainPairs.ToTabText()) << round;
    // Cell colours are compared one by one, apart from the text.
    for (int r = 0; r < plainMap.RowCount(); ++r)
      for (int c = 0; c < plainMap.ColCount(); ++c) ASSERT_EQ(fastMap.CellColor(c, r), plainMap.CellColor(c, r));
  }
}

TEST_F(StructureWindow, EveryMustangStructureLoadsAllItsCAlphas) {
  if (!fs::is_directory(kMustang)) GTEST_SKIP() << "mustang-testdata is not installed";
  int files = 0;
  for (const auto& entry : fs::directory_iterator(kMustang)) {
    if (entry.path().extension() != ".pdb") continue;
    ++files;
    // The plain reader's C-alphas are the expected list, in file order.
    const std::vector<PlainAtom> expected = PlainCAlphas(entry.path());
    Load(entry.path().string());
    // One more entry than expected because of the reader's unused entry 0.
    ASSERT_EQ(PDBResidues.size(), expected.size() + 1) << entry.path();
    for (size_t i = 0; i < expected.size(); ++i) {
      EXPECT_EQ(PDBResidues[i + 1].ResNumber, expected[i].number);
      // The reader keeps single-precision coordinates, so the plain double is narrowed before
      // comparing.
      EXPECT_EQ(PDBResidues[i + 1].X, static_cast<float>(expected[i].x));
    }
    EXPECT_TRUE(PDBLoaded);
  }
  EXPECT_GE(files, 15);

  Load((kMustang / "1ard.pdb").string());
  // Lays the heat map out from the loaded structure alone.
  H().LayoutHeatmapByPDB();
  ASSERT_GT(H().xheatmap.RowCount(), 2);
  EXPECT_EQ(H().xheatmap.Cells(0, 1), "R 102") << "the first atom of the file is always taken";
  // A residue's distance to itself in the same chain is 0. With no other chain, the between-chain
  // distance is 0 as well.
  EXPECT_EQ(P().ComputeResidueDistance(110, 110, true), 0.0f) << "a monomer has no other chain";
  EXPECT_EQ(P().ComputeResidueDistance(110, 110, false), 0.0f);
}

class HivProtease : public StructureWindow {
 protected:
  void SetUp() override {
    StructureWindow::SetUp();
    // GTEST_SKIP in SetUp skips the test body too.
    if (!fs::exists(kHivProtease)) GTEST_SKIP() << "pymol-data is not installed";
    Load(kHivProtease.string());
    atoms_ = PlainCAlphas(kHivProtease);
  }
  std::vector<PlainAtom> atoms_;
};

TEST_F(HivProtease, DistanceBetweenTheSubunits) {
  ASSERT_EQ(P().ChainListBox.Items.Items(), (std::vector<std::string>{"A", "B"}));
  const PlainAtom* a = nullptr;
  const PlainAtom* b = nullptr;
  for (const PlainAtom& atom : atoms_)
    if (atom.number == 10) (atom.chain == 'A' ? a : b) = &atom;
  ASSERT_TRUE(a && b);
  // The last residue 10 is chain B's; the first of another chain is chain A's.
  const double d = std::sqrt((a->x - b->x) * (a->x - b->x) + (a->y - b->y) * (a->y - b->y) + (a->z - b->z) * (a->z - b->z));
  // The reader holds floats, so its distance can differ from the double computation by a little.
  EXPECT_NEAR(P().ComputeResidueDistance(10, 10, true), d, 1e-4);
  // Residue 10 measured to itself within its chain gives 0.
  EXPECT_EQ(P().ComputeResidueDistance(10, 10, false), 0.0f);
}

// Both menu items against a brute force over the file's own lysines.
TEST_F(HivProtease, LysineMapsMatchABruteForce) {
  // The second band is listed as well, which the plain walk below matches with listed[1].
  H().CbDc2.SetChecked(true);
  for (const bool inter : {true, false}) {
    (inter ? P().Betweenhomologoussubunits1 : P().Intrasubunit1).Click();
    EXPECT_TRUE(H().Visible());
    const ui::StringGrid& g = H().xheatmap;
    // The axes: the file's first atom and every lysine number.
    std::vector<int> axis = {atoms_.front().number};
    for (const PlainAtom& a : atoms_)
      if (a.residue == "LYS" && std::find(axis.begin(), axis.end(), a.number) == axis.end()) axis.push_back(a.number);
    std::map<std::pair<int, int>, double> cells;
    int listed = 0;
    for (const PlainAtom& i : atoms_) {
      if (std::find(axis.begin(), axis.end(), i.number) == axis.end()) continue;
      for (int column : axis) {
        // The first atom j with the column's number on the same or another chain, as inter asks,
        // gives the cell. A later atom i with the same number overwrites that cell in the map.
        for (const PlainAtom& j : atoms_) {
          if (j.number != column || (j.chain != i.chain) != inter) continue;
          const double d = std::sqrt((i.x - j.x) * (i.x - j.x) + (i.y - j.y) * (i.y - j.y) + (i.z - j.z) * (i.z - j.z));
          cells[{i.number, column}] = d;
          const int64_t rounded = ui::Round(static_cast<float>(d));
          // Pairs whose distance rounds to 1-30 Å are the ones expected in the list.
          listed += rounded > 0 && rounded <= 30;
          break;
        }
      }
    }
    ASSERT_EQ(g.RowCount(), 8) << "the corner, the first atom (PRO 1) and the six lysine numbers";
    int filled = 0;
    for (int r = 1; r < g.RowCount(); ++r)
      for (int c = 1; c < g.ColCount(); ++c) {
        const std::string& text = g.Cells(c, r);
        if (text.empty()) continue;
        ++filled;
        // substr(2) drops the one-letter code and the space before the number.
        const int rn = std::stoi(g.Cells(0, r).substr(2)), cn = std::stoi(g.Cells(c, 0).substr(2));
        ASSERT_TRUE(cells.count({rn, cn})) << rn << " " << cn;
        const double d = cells[{rn, cn}];
        // A distance that rounds to 0 shows "-"; any other shows with at most one decimal.
        EXPECT_EQ(text, ui::Round(static_cast<float>(d)) == 0 ? "-" : ui::FormatFloat("#.#", static_cast<float>(d)));
      }
    // No cell is filled beyond the brute-force pairs.
    EXPECT_EQ(filled, static_cast<int>(cells.size()));
    EXPECT_EQ(H().SGPDBXlinks.RowCount() - 1, listed) << inter;

    // The plain walk, run on the same headers and the reader's atoms, must reproduce both grids
    // text for text.
    ui::StringGrid plainMap(nullptr, "m", 1, 1), plainPairs(nullptr, "p", 7, 1);
    plainPairs.SetHeaders({"PA", "PB", "Protein 1", "Res 1", "Protein 2", "Res 2", "Dist"});
    plainMap.SetRowCount(g.RowCount());
    plainMap.SetColCount(g.ColCount());
    for (int k = 0; k < g.RowCount(); ++k) plainMap.SetCell(0, k, g.Cells(0, k));
    for (int k = 0; k < g.ColCount(); ++k) plainMap.SetCell(k, 0, g.Cells(k, 0));
    DistanceBands bands;
    bands.listed[1] = true;
    FillTheoreticalDistancesPlain(PDBResidues, bands, inter, plainMap, plainPairs);
    EXPECT_EQ(plainMap.ToTabText(), g.ToTabText());
    EXPECT_EQ(plainPairs.ToTabText(), H().SGPDBXlinks.ToTabText());
  }
}

}  // namespace

namespace {

// Puts the two bytes FF FE in front and a zero after each character, which is little-endian UTF-16
// only for ASCII input.
std::string Utf16Le(const std::string& ascii) {
  std::string out = "\xFF\xFE";
  for (char c : ascii) out += std::string{c, '\0'};
  return out;
}

// Every line end and encoding a structure file comes in reads the same atoms; what reads
// nothing says so by name.
TEST_F(StructureWindow, LineEndsAndEncodingsReadAlikeAndEmptyFilesSaySo) {
  const std::string lf = Pdb({{.number = 1}, {.number = 2, .x = 5}, {.number = 3, .x = 9}});
  // Every LF in the sample is replaced with the given line end.
  auto with = [&](const char* end) { return std::regex_replace(lf, std::regex("\n"), end); };
  const std::vector<std::pair<std::string, std::string>> reads = {
      {"LF", lf}, {"CR LF", with("\r\n")}, {"CR", with("\r")}, {"UTF-16", Utf16Le(with("\r\n"))}};
  for (const auto& [name, text] : reads) {
    SCOPED_TRACE(name);
    host_->messages.clear();
    LoadText(text);
    // Entry 0 plus three atoms; the third's X of 9 shows that the columns were read right.
    ASSERT_EQ(PDBResidues.size(), 4u);
    EXPECT_EQ(PDBResidues[3].X, 9.0f);
    EXPECT_TRUE(host_->messages.empty());
  }
  struct Refused {
    const char* name;
    std::string text;
    const char* said;
  };
  // Each of these texts yields no atom and exactly one message that holds the given phrase. The
  // tab-separated line has no fixed columns, and a leading ENDMDL leaves the first model empty.
  const Refused refused[] = {
      {"empty", "", "holds no C-alpha atom"},
      {"tabs", "ATOM\t1\tCA\tLYS\tA\t1\t1.0\t2.0\t3.0\n", "holds no C-alpha atom"},
      {"ENDMDL first", "ENDMDL\n" + lf, "in its first model"},
      {"binary", std::string("\x7f" "ELF\0\0\0\0\0\0\0\0\0\0\0\0", 16) + std::string(600, '\0'), "is no text file"},
      {"UTF-32", std::string("\xFF\xFE\0\0A\0\0\0", 8), "UTF-32"},
  };
  for (const Refused& c : refused) {
    SCOPED_TRACE(c.name);
    host_->messages.clear();
    LoadText(c.text);
    EXPECT_EQ(PDBResidues.size(), 1u);
    EXPECT_FALSE(PDBLoaded);
    ASSERT_EQ(host_->messages.size(), 1u);
    EXPECT_NE(host_->messages[0].find(c.said), std::string::npos) << host_->messages[0];
  }
}

// A coordinate beyond any position is refused with its line; a flood of bad lines logs the
// first few and a count.
TEST_F(StructureWindow, OutOfRangeCoordinatesAreRefusedAndFloodsSummed) {
  LoadText("HEADER\n" + Line({.number = 1}) + "\n" + Line({.number = 2}).replace(30, 8, "9.99e+99") + "\n" +
           Line({.number = 3, .x = -999.5}) + "\n");
  ASSERT_EQ(PDBResidues.size(), 3u);
  EXPECT_EQ(PDBResidues[2].X, -999.5f);
  EXPECT_TRUE(Logged("PDB file s.pdb line 3 skipped: a coordinate is not a number within 100000 of the origin"));

  log_.clear();
  std::string flood = "HEADER\n";
  // Each of these lines ends at 26 characters, before the coordinate columns. 5000 - 4980 = 20, so
  // the log names twenty lines and then counts the rest.
  for (int i = 0; i < 5000; ++i) flood += "ATOM      1  CA  LYS A   1\n";
  LoadText(flood);
  EXPECT_EQ(PDBResidues.size(), 1u);
  EXPECT_LE(log_.size(), 30u);
  EXPECT_TRUE(Logged("4980")) << "the unshown lines are counted";
}

// A map too large for memory is refused before it is laid out, and one whose chains or
// listed pairs would be too many before it is filled; the refusal names the limit.
TEST_F(StructureWindow, TooLargeADistanceMapIsRefusedWithTheLimit) {
  std::vector<Atom> atoms;
  // One residue over the limit, 4 Å apart, with no atom at zero.
  for (int n = 1; n <= kMostMapResidues + 1; ++n) atoms.push_back({.number = n, .x = n * 4.0});
  LoadText(Pdb(atoms));
  H().EXA.SetText("K");
  H().EXB.SetText("K");
  host_->messages.clear();
  P().CalcCrosslinkDistances(false);
  ASSERT_EQ(host_->messages.size(), 1u);
  // The refusal states both the size asked for and the limit.
  EXPECT_NE(host_->messages[0].find("2001 x 2001 residues; at most 2000 x 2000 fit"), std::string::npos)
      << host_->messages[0];
  // The map is refused before it is laid out, so no rows are added.
  EXPECT_LE(H().xheatmap.RowCount(), 1);

  // 90 copies of one 120-residue chain, all within 20 Å: over a million pairs would be
  // listed, though the map is small.
  atoms.clear();
  for (int chain = 0; chain < 90; ++chain)
    for (int n = 1; n <= 120; ++n) atoms.push_back({.chain = static_cast<char>('!' + chain), .number = n, .x = 1 + n * 0.16});
  LoadText(Pdb(atoms));
  host_->messages.clear();
  const int pairRows = H().SGPDBXlinks.RowCount();
  P().CalcCrosslinkDistances(true);
  ASSERT_EQ(host_->messages.size(), 1u);
  EXPECT_NE(host_->messages[0].find("would list 1221480 pairs; at most 1000000 fit"), std::string::npos)
      << host_->messages[0];
  // The pair list keeps its earlier rows because the refusal comes before any filling.
  EXPECT_EQ(H().SGPDBXlinks.RowCount(), pairRows);
}

}  // namespace
