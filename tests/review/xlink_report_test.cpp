// The cross-link report into the result list, and the candidate and hit tables of its
// "All X-links" page.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "review/form_overscan.h"
#include "review/result_fixture.h"
#include "review/xlink_report.h"
#include "review/xlink_tables.h"
#include "shell/form_debug.h"
#include "shell/form_main.h"

namespace {

// Fixture for the cross-link report. SetUp builds candidate 1 and crosslinker 1 on top of the
// result-list fixture, so that results added with pointer 1 have every cell filled.
class XlinkReport : public ResultListTest {
 protected:
  void SetUp() override {
    ResultListTest::SetUp();
    // Makes sure crosslinker index 1 exists without shrinking a longer list.
    Crosslinkers.resize(std::max<size_t>(Crosslinkers.size(), 2));
    Crosslinkers[1].name = "BS3";
    // Candidate 1: MKPEP K2 of ALPHA to KAA K3 of the decoy.
    Crosslinks.assign(2, Tcrosslink{});
    Crosslinks[1] = Candidate(1, 1, 2, 1);
    // These absolute residues show up as the "X-res A" and "X-res B" cells, 2 and 3.
    Crosslinks[1].AbsoluteResA = 2;
    Crosslinks[1].AbsoluteResB = 3;
    Crosslinks[1].Icrosslinker = 1;
    Crosslinks[1].Extra.Edit().DomainA = "core";
  }

  static Tcrosslink Candidate(int proteinA, int peptideA, int proteinB, int peptideB) {
    return SampleCandidate(proteinA, peptideA, proteinB, peptideB);
  }
  // The defaults pair ALPHA peptide 1 with the decoy's peptide 1 under candidate 1. Returns the
  // new result's index.
  static int AddXlink(float score, int proteinA = 1, int peptideA = 1, int proteinB = 2, int peptideB = 1,
                      int pointer = 1) {
    return AddSampleXlink(score, proteinA, peptideA, proteinB, peptideB, pointer);
  }

  static void Report() {
    // Grids are cleared first, so repeated reports start from empty rows instead of adding to
    // them.
    FormOverscan->ClearResultGrids();
    FormMain->ReportXlinkResults();
  }

  // Reads a column from row 1 down, skipping the header row. The column is found by header, so
  // moved columns are still read.
  static std::vector<std::string> Column(const ui::StringGrid& g, const std::string& header) {
    std::vector<std::string> out;
    for (int r = 1; r < g.RowCount(); ++r) out.push_back(g.Cells(g.ColumnByHeader(header), r));
    return out;
  }
};

// A score of 10 or more goes to grid 5, a score below that down to 3 goes to grid 2, and 2.9 goes
// nowhere. The group and the decoy as protein A play no part.
TEST_F(XlinkReport, RoutesByScoreAloneIgnoringGroupsAndProteins) {
  struct Case {
    float score;
    int group;
    const char* grids;
  } cases[] = {{10, 0, "5"}, {25, 1, "5"}, {9.9f, 2, "2"}, {3, 4, "2"}, {2.9f, 3, ""}};
  std::vector<int> ids;
  for (const Case& c : cases) {
    ids.push_back(AddXlink(c.score, 2, 1, 1, 2));  // the decoy as protein A: no protein filter
    ScanResults[ids.back()].ResultGroup = c.group;
  }
  const int ignored = AddXlink(30);
  ScanResults[ignored].ignore = true;
  const int linear = AddResult(2, 30);
  Report();
  for (size_t k = 0; k < ids.size(); ++k) EXPECT_EQ(GridsListing(ids[k]), cases[k].grids) << cases[k].score;
  EXPECT_EQ(GridsListing(ignored), "");
  EXPECT_EQ(GridsListing(linear), "");  // the linear report's
  // Rows in grid 5 follow result order: ids[0] was added before ids[1].
  EXPECT_LT(RowOf(5, ids[0]), RowOf(5, ids[1]));  // rows in result order
}

TEST_F(XlinkReport, WritesTheCellsOfAPair) {
  // The precursor's Quant of 4321 is what the "XIC" cell shows.
  Scans[1].MSprecursorPointer = 1;
  MSPrecursors.assign(2, TMSPrecursor{});
  MSPrecursors[1].Quant = 4321;
  Scans[1].XReporterCount = 2;
  Scans[1].MutableExtra().GoldenPairsCount = 5;
  // Peptide B's residue set "B" differs from A's "A", which gives "Set A <> set B" = Y.
  Proteins[2].Peptides[1].SResidueSet = "B";
  Proteins[1].Peptides[1].Extra.Edit().ObservedAboveCutoff = true;
  const int id = AddXlink(12.34f);
  ScanResults[id].BestForScan = true;
  // HasPA and HasPB give the "Linear peptide ions" text " PA, PB,".
  ScanResults[id].Extra.Edit().HasPA = true;
  ScanResults[id].Extra.Edit().HasPB = true;
  ScanResults[id].Frag_Apeptide = 5;
  ScanResults[id].Frag_Bpeptide = 4;
  Report();
  const int row = RowOf(5, id);
  ASSERT_GE(row, 1);
  // A score of 12.34 is shown with one decimal as "12.3". For a pair, every C cell is blank.
  const std::pair<const char*, const char*> cells[] = {
      {"Score", "12.3"},           {"ProteinAID", "1"},        {"PeptideBID", "1"},
      {"ProteinCID", ""},          {"PeptideCID", ""},         {"Protein C", ""},
      {"Peptide C", ""},           {"Peptide C mass", ""},     {"First res C", ""},
      {"Last res C", ""},          {"AA set C", ""},           {"C above cutoff", ""},
      {"Protein A", "ALPHA"},      {"Peptide A", "MKPEP"},     {"Protein B", "DECOY_BETA"},
      {"Peptide B", "KAA"},        {"Peptide A mass", "600.25"}, {"X-res A", "2"},
      {"X-res B", "3"},            {"X-res CA", "0"},          {"Crosslinker", "BS3"},
      {"Fragments", "9"},          {"Fragments A peptide", "5"}, {"Fragments B peptide", "4"},
      {"First res B", "3"},        {"Last res B", "5"},        {"Last res A", "5"},
      {"A above cutoff", "Y"},     {"B above cutoff", "N"},    {"AA set B", "B"},
      {"Set A <> set B", "Y"},     {"Pep A domain", "core"},   {"XIC", "4321"},
      {"Reporter ions", "2"},      {"Golden pairs", "5"},      {"Neighbouring peptides", ""},
      {"Linear peptide ions", " PA, PB,"}, {"File", "sample.mgf"}, {"Conditions", "heat"},
      {"Scan number", "1001"},     {"Retention", "601"},       {"Charge", "2"},
  };
  for (const auto& [header, text] : cells) EXPECT_EQ(Cell(5, header, row), text) << header;
  const ui::StringGrid& g = Grid(5);
  // The File cell carries a background colour and the scan number a font colour.
  EXPECT_EQ(g.CellColor(g.ColumnByHeader("File"), row), 0x33AA55u);
  EXPECT_EQ(g.CellFontColor(g.ColumnByHeader("Scan number"), row), 0x008000u);

  // With XRI annotation off the reporter ion cell goes blank. With Frag_Total at 0 the Fragments
  // cell reads "Low" instead of a count.
  FormMain->CbAnnotateXRI.SetChecked(false);
  ScanResults[id].Frag_Total = 0;
  Report();
  EXPECT_EQ(Cell(5, "Reporter ions", RowOf(5, id)), "");
  EXPECT_EQ(Cell(5, "Fragments", RowOf(5, id)), "Low");
}

TEST_F(XlinkReport, ATripleFillsItsCCells) {
  Proteins[1].Peptides[2].Extra.Edit().ObservedAboveCutoff = true;
  const int id = AddXlink(20);
  // A third peptide, ALPHA peptide 2 (TIDER, residues 6 to 10), turns the pair into a triple.
  ScanResults[id].ProteinCID = 1;
  ScanResults[id].PeptideCID = 2;
  Report();
  const int row = RowOf(5, id);
  const std::pair<const char*, const char*> cells[] = {
      {"ProteinCID", "1"}, {"Protein C", "ALPHA"}, {"Peptide C", "TIDER"}, {"First res C", "6"},
      {"Last res C", "10"}, {"C above cutoff", "Y"}, {"AA set C", "A"}, {"Peptide C mass", "600.25"}};
  for (const auto& [header, text] : cells) EXPECT_EQ(Cell(5, header, row), text) << header;
}

TEST_F(XlinkReport, NeighbouringPeptidesInEitherOrder) {
  struct Case {
    int proteinA, peptideA, proteinB, peptideB;
    const char* neighbouring;
  } cases[] = {{1, 1, 1, 2, "Y"}, {1, 2, 1, 1, "Y"}, {1, 1, 1, 1, ""}, {1, 1, 2, 1, ""}};
  for (const Case& c : cases) {
    // Keeps only entry 0, so each case's report holds just its own result.
    ScanResults.resize(1);
    const int id = AddXlink(20, c.proteinA, c.peptideA, c.proteinB, c.peptideB);
    Report();
    EXPECT_EQ(Cell(5, "Neighbouring peptides", RowOf(5, id)), c.neighbouring)
        << c.proteinA << ":" << c.peptideA << " x " << c.proteinB << ":" << c.peptideB;
  }
}

TEST_F(XlinkReport, RemarksEnterTheStoredNoteOnce) {
  Scans[1].DbResult = 7;
  Scans[1].numcharge = 8;  // the two peptides expect 3 + 3
  Proteins[1].Peptides[1].SemiTryptic = true;
  const int id = AddXlink(20);
  ScanResults[id].note = "seen";
  ScanResults[id].hasA1ion = true;
  // Three reports in a row must add the remarks to the stored note only once, after the existing
  // "seen".
  for (int run = 0; run < 3; ++run) FormMain->UpdateReport();
  const std::string note = "seen Dbmatch: 7 Semi tryptic (note: Scan charge exceeds expected by +2); has A1-ion";
  EXPECT_EQ(ScanResults[id].note, note);
  EXPECT_EQ(Cell(5, "Notes", RowOf(5, id)), note);
}

TEST_F(XlinkReport, AResultWithoutPeptideIsSkippedAndLaterOnesStillShow) {
  // The middle result has peptide B 0. It is skipped with one log line naming it, and the listing
  // goes on past it: the score-5 result still reaches grid 2.
  const int first = AddXlink(20), broken = AddXlink(20, 1, 1, 2, 0), last = AddXlink(5);
  const int logged = LogCount();
  Report();
  EXPECT_GE(RowOf(5, first), 1);
  EXPECT_EQ(GridsListing(broken), "");
  EXPECT_GE(RowOf(2, last), 1);
  ASSERT_EQ(LogCount(), logged + 1);
  EXPECT_NE(FormDebug->Minfo.Lines[logged].find("Cross-link result " + std::to_string(broken)), std::string::npos);
}

// With threads the grid of each result is read off up front: the rows, cells, colours,
// stored notes and log lines are those of one thread, across several stretches of results.
TEST_F(XlinkReport, AnyThreadCountListsAsOneThread) {
  // A fixed seed gives the same 10000 results on every run.
  std::mt19937 random(5);
  for (int k = 0; k < 10000; ++k) {
    const float score = static_cast<float>(random() % 300) / 10.0f;
    // About five results in six are linear, one cross-link in 50 is broken and one in 10 is
    // ignored. These cover every skip path.
    if (random() % 6 != 0) {
      AddResult(2, score);  // linear: the other report's
      continue;
    }
    const bool broken = random() % 50 == 0;
    const int id = AddXlink(score, 1, 1 + static_cast<int>(random() % 2), 2, broken ? 0 : 1);
    TScanResult& r = ScanResults[static_cast<size_t>(id)];
    r.ignore = random() % 10 == 0;
    if (random() % 3 == 0) r.note = " seen before";
  }
  // Snapshot taken because listing rewrites the stored notes. Each run restores it before listing.
  const std::vector<TScanResult> start = ScanResults;
  auto list = [&](int threads) {
    ScanResults = start;
    FormOverscan->ClearResultGrids();
    const int logged = LogCount();
    ListXlinkResults({static_cast<double>(HiScore), static_cast<double>(MinScore), true}, threads);
    std::vector<std::string> out;
    // Every cell of grids 2 and 5 is recorded with its background and font colour, so any change
    // in order, text or colour shows up.
    for (int n : {2, 5}) {
      const ui::StringGrid& g = Grid(n);
      for (int row = 0; row < g.RowCount(); ++row)
        for (int col = 0; col < g.ColCount(); ++col)
          out.push_back(std::to_string(n) + ":" + g.Cells(col, row) + "|" + std::to_string(g.CellColor(col, row)) +
                        "|" + std::to_string(g.CellFontColor(col, row)));
    }
    for (const TScanResult& r : ScanResults) out.emplace_back(r.note);
    for (int line = logged; line < LogCount(); ++line) out.push_back(FormDebug->Minfo.Lines[line]);
    return out;
  };
  const std::vector<std::string> one = list(1);
  // Guards that the random data filled both grids well enough for the comparison to mean
  // something.
  ASSERT_GT(Grid(5).RowCount(), 500);
  ASSERT_GT(Grid(2).RowCount(), 200);
  for (const int threads : {2, 4, 8}) {
    const std::vector<std::string> got = list(threads);
    EXPECT_EQ(got.size(), one.size()) << threads << " threads";
    // Sizes are checked on their own. The four-iterator mismatch stops at the shorter end and
    // reports the first differing entry.
    const auto diff = std::mismatch(one.begin(), one.end(), got.begin(), got.end());
    if (diff.first != one.end() && diff.second != got.end())
      ADD_FAILURE() << threads << " threads, entry " << (diff.first - one.begin()) << ": " << *diff.second
                    << " instead of " << *diff.first;
  }
}

// The rows of the list write their texts only when read; what they show is what rows
// written at once show: texts, colours, fitted widths, stored notes, and the order and
// export after a sort.
TEST_F(XlinkReport, RowsWrittenWhenReadShowWhatWrittenRowsShow) {
  std::mt19937 random(11);
  for (int k = 0; k < 300; ++k) {
    const int id = AddXlink(static_cast<float>(random() % 300) / 10.0f, 1, 1 + static_cast<int>(random() % 2), 2, 1);
    TScanResult& r = ScanResults[static_cast<size_t>(id)];
    r.BestForScan = random() % 2 == 0;
    if (random() % 3 == 0) r.note = " seen before";
  }
  const std::vector<TScanResult> start = ScanResults;
  const XlinkReportOptions options{static_cast<double>(HiScore), static_cast<double>(MinScore), true};
  auto shown = [&](bool written) {
    ScanResults = start;
    FormOverscan->ClearResultGrids();
    if (written) {
      // Column positions are looked up once per grid, the way the eager path writes rows.
      const XlinkReportColumns high(Grid(5)), low(Grid(2));
      // Starts at 1, so entry 0 is never listed. A grid number of 0 means the result is not
      // listed.
      for (int32_t i = 1; i < static_cast<int32_t>(ScanResults.size()); ++i) {
        const int n = XlinkResultGrid(ScanResults[static_cast<size_t>(i)], options);
        if (n == 0) continue;
        ui::StringGrid& g = Grid(n);
        const int row = g.RowCount();
        g.SetRowCount(row + 1);
        // A row in grid 5 gets the high columns and a row in grid 2 the low ones.
        WriteXlinkResultRow(g, n == 5 ? high : low, row, i, ScanResults[static_cast<size_t>(i)], options);
      }
    } else {
      // The path under test: rows listed with two threads and written only when read.
      ListXlinkResults(options, 2);
    }
    std::vector<std::string> out;
    // Notes are read before any row is read, so the lazy rows must already have stored their
    // remarks.
    for (const TScanResult& r : ScanResults) out.emplace_back(r.note);  // before any row is read
    FormOverscan->FitResultGridColumns();
    for (int n : {2, 5}) {
      ui::StringGrid& g = Grid(n);
      for (int col = 0; col < g.ColCount(); ++col) out.push_back("width " + std::to_string(g.ColWidth(col)));
      // Sorts by Score and then Peptide A, with the flags given for each key. Both the order and
      // the tab export must match the eager rows.
      g.SortByKeys({{g.ColumnByHeader("Score"), true, false}, {g.ColumnByHeader("Peptide A"), false, true}});
      out.push_back(g.ToTabText());
      for (int row = 0; row < g.RowCount(); ++row)
        for (int col = 0; col < g.ColCount(); ++col)
          out.push_back(std::to_string(g.CellColor(col, row)) + "|" + std::to_string(g.CellFontColor(col, row)));
    }
    return out;
  };
  const std::vector<std::string> written = shown(true);
  ASSERT_GT(Grid(5).RowCount(), 50);
  ASSERT_GT(Grid(2).RowCount(), 20);
  // The lazily written grids must match the eagerly written ones in every recorded detail.
  EXPECT_EQ(shown(false), written);
}

// The results listed, in row order, per grid: "5:a c|2:b".
std::string ListedNames(const std::vector<std::pair<int, char>>& named) {
  std::string out;
  for (int n : {5, 2}) {
    out += (n == 5 ? "5:" : "|2:");
    // ResultGrids is indexed by grid number. Ids not in the named list, such as broken or ignored
    // results, add nothing.
    const ui::StringGrid& g = *ResultGrids[static_cast<size_t>(n)];
    for (int row = 1; row < g.RowCount(); ++row) {
      const std::string id = g.Cells(g.ColumnByHeader("ResultID"), row);
      for (const auto& [index, name] : named)
        if (id == std::to_string(index)) out += name;
    }
  }
  return out;
}

// Past the row bound the highest scores stay, at an equal score the earlier result, still
// in result order; the count left out is logged, and a broken result is logged whatever
// the bound. Threads change nothing.
TEST_F(XlinkReport, ARowBoundKeepsTheHighestScores) {
  // Scores: a 20, c 12, then b, d and f at 5. The ignored and the 2.9 result never qualify, which
  // leaves five qualifying rows.
  const int a = AddXlink(20), b = AddXlink(5), c = AddXlink(12), d = AddXlink(5), broken = AddXlink(12, 1, 1, 2, 0),
            f = AddXlink(5), ignored = AddXlink(30), low = AddXlink(2.9f);
  // With a bound of 4, f, the latest of the three results at 5, is dropped. With a bound of 1 only
  // a at 20 stays. The count left out is 5 minus the bound.
  ScanResults[static_cast<size_t>(ignored)].ignore = true;
  const std::vector<std::pair<int, char>> named = {{a, 'a'}, {b, 'b'}, {c, 'c'}, {d, 'd'}, {f, 'f'}, {low, 'l'}};
  struct Case {
    int32_t maxRows;
    const char* listed;
    const char* leftOut;  // "": no such log line
  } cases[] = {
      {6, "5:ac|2:bdf", ""},
      {5, "5:ac|2:bdf", ""},
      {4, "5:ac|2:bd", "1"},
      {3, "5:ac|2:b", "2"},
      {2, "5:ac|2:", "3"},
      {1, "5:a|2:", "4"},
      {0, "5:|2:", "5"},
  };
  const std::vector<TScanResult> start = ScanResults;
  for (const Case& k : cases) {
    // Every bound runs with one thread and with four, which must agree.
    for (const int threads : {1, 4}) {
      ScanResults = start;
      FormOverscan->ClearResultGrids();
      const int logged = LogCount();
      XlinkReportOptions options{static_cast<double>(HiScore), static_cast<double>(MinScore), true};
      options.maxRows = k.maxRows;
      ListXlinkResults(options, threads);
      const std::string at = "bound " + std::to_string(k.maxRows) + ", " + std::to_string(threads) + " threads";
      EXPECT_EQ(ListedNames(named), k.listed) << at;
      std::vector<std::string> lines;
      for (int line = logged; line < LogCount(); ++line) lines.push_back(FormDebug->Minfo.Lines[line]);
      // The broken result is logged under every bound.
      const auto brokenLine = std::find_if(lines.begin(), lines.end(), [&](const std::string& line) {
        return line.find("Cross-link result " + std::to_string(broken) + " ") != std::string::npos;
      });
      EXPECT_NE(brokenLine, lines.end()) << at;
      const auto boundLine = std::find_if(lines.begin(), lines.end(), [](const std::string& line) {
        return line.find("highest-scoring cross-link results are listed") != std::string::npos;
      });
      // An empty leftOut string, whose first char is 0, means no bound line may appear.
      if (*k.leftOut == 0) {
        EXPECT_EQ(boundLine, lines.end()) << at;
      } else {
        ASSERT_NE(boundLine, lines.end()) << at;
        // The bound line names both the bound and how many were left out.
        EXPECT_NE(boundLine->find("Only the " + std::to_string(k.maxRows) + " "), std::string::npos) << *boundLine;
        EXPECT_NE(boundLine->find("; " + std::string(k.leftOut) + " more are left out"), std::string::npos)
            << *boundLine;
      }
    }
  }
}

// A search of ordinary size lists, under the standing bound, every result that qualifies,
// in result order.
TEST_F(XlinkReport, AnOrdinarySearchListsEveryQualifyingResult) {
  std::mt19937 random(8);
  std::vector<std::string> expected5{""}, expected2{""};  // row 1 stays blank
  const XlinkReportOptions options{static_cast<double>(HiScore), static_cast<double>(MinScore), true};
  // Expectations are built with the same XlinkResultGrid routing that the listing uses, leaving
  // out broken results, which the listing skips.
  for (int k = 0; k < 20000; ++k) {
    const float score = static_cast<float>(random() % 300) / 10.0f;
    const bool broken = random() % 100 == 0;
    const int id = AddXlink(score, 1, 1 + static_cast<int>(random() % 2), 2, broken ? 0 : 1);
    ScanResults[static_cast<size_t>(id)].ignore = random() % 10 == 0;
    const int n = XlinkResultGrid(ScanResults[static_cast<size_t>(id)], options);
    if (n == 0 || broken) continue;
    (n == 5 ? expected5 : expected2).push_back(std::to_string(id));
  }
  FormOverscan->ClearResultGrids();
  // The default options.maxRows has to cover every qualifying result among the 20000, listed here
  // on four threads.
  ListXlinkResults(options, 4);
  EXPECT_EQ(Column(Grid(5), "ResultID"), expected5);
  EXPECT_EQ(Column(Grid(2), "ResultID"), expected2);
}

TEST_F(XlinkReport, CellsFollowColumnsTheUserMoved) {
  const int id = AddXlink(20);
  ui::StringGrid& g = Grid(5);
  // Peptide B and ResultID are moved before the report. Cells are found by header, so Peptide B
  // still reads KAA.
  g.MoveColumn(g.ColumnByHeader("Peptide B"), 2);
  g.MoveColumn(g.ColumnByHeader("ResultID"), 40);
  Report();
  EXPECT_EQ(Cell(5, "Peptide B", RowOf(5, id)), "KAA");
}

TEST_F(XlinkReport, DeletingAProteinDropsItsCrossLinksAsProteinA) {
  const int linear = AddResult(2, 20, 1, 1), asA = AddXlink(20, 1, 1, 2, 1), asB = AddXlink(20, 2, 1, 1, 1);
  FormMain->UpdateReport();
  ASSERT_GE(RowOf(5, asA), 1);
  // The selected linear row belongs to protein 1. Deleting it drops the cross-link with protein 1
  // as A and keeps the one with it as B.
  Grid(1).SelectCell(1, RowOf(1, linear));
  FormOverscan->IDeleteProtein.Click();
  EXPECT_EQ(GridsListing(asA), "");
  EXPECT_EQ(GridsListing(asB), "5");
}

class XlinkCandidates : public XlinkReport {
 protected:
  // 1 hi-scoring, 2 low above MinScore, 3 low below MinScore, 4 never observed, 5 hi-scoring
  // without protein B, 6 at exactly the cut-off.
  void SetUp() override {
    XlinkReport::SetUp();
    // Entries 2 to 6 are copies of a plain candidate. Entry 1 keeps the residues, crosslinker and
    // domain set in the base SetUp.
    Crosslinks.resize(7, Candidate(1, 1, 2, 1));
    Crosslinks[5].ProteinB = 0;
    // Indexed by candidate number: 1 → 15, 2 → 5, 3 → 2, 5 → 15, 6 → 10. Entries 0 and 4 are
    // placeholders.
    const float scores[] = {0, 15, 5, 2, 0, 15, 10};
    for (int x = 1; x <= 6; ++x)
      if (x != 4) Crosslinks[x].bestResult = AddXlink(scores[x], 1, 1, 2, 1, x);
    Crosslinks[4].bestResult = 0;
    FormMain->EXscorecutoff.SetText("10");
  }

  static ui::StringGrid& Candidates() { return FormOverscan->SGXCandidates; }
  static std::string Listed() {
    std::string out;
    // A blank X-link cell is shown as "." so blank rows show in the listing.
    for (const std::string& x : Column(Candidates(), "X-link")) out += x.empty() ? "." : x;
    return out;
  }
};

TEST_F(XlinkCandidates, FiltersChooseTheRowsAndScoresColourThem) {
  struct Case {
    bool hi, lo, none;
    const char* listed;  // X-link column from row 1, "." for a blank row
  } cases[] = {
      {true, true, false, ".1236."}, {true, false, false, ".16."},  {false, true, false, ".23."},
      {false, false, true, ".4."},   {true, true, true, ".12346."}, {false, false, false, ".."},
  };
  FormOverscan->ListCrossLinkCandidates();  // as the search does; then each box's click lists again
  for (const Case& c : cases) {
    FormOverscan->CbHiX.SetChecked(c.hi);
    FormOverscan->CbLoX.SetChecked(c.lo);
    FormOverscan->CbNoX.SetChecked(c.none);
    EXPECT_EQ(Listed(), c.listed) << c.hi << c.lo << c.none;
  }
  FormOverscan->CbHiX.SetChecked(true);
  FormOverscan->CbLoX.SetChecked(true);
  FormOverscan->CbNoX.SetChecked(true);
  const ui::StringGrid& g = Candidates();
  const std::vector<ui::Color> colors{ui::clDefault,
                                      kHiScoringCandidateColor,
                                      kLowScoringCandidateColor,
                                      ui::clDefault,  // below MinScore
                                      ui::clDefault,  // never observed
                                      kHiScoringCandidateColor,
                                      ui::clDefault};
  // Row r uses colors[r - 1]: row 1 is the leading blank, row 2 is candidate 1, and so on to the
  // trailing blank.
  for (int r = 1; r < g.RowCount(); ++r) EXPECT_EQ(g.RowColor(r), colors[static_cast<size_t>(r - 1)]) << r;
  const int row = 2;
  const std::pair<const char*, const char*> cells[] = {
      {"Best Score", "15"}, {"Best Scan", "1"}, {"Protein A", "ALPHA"}, {"Peptide A", "MKPEP"},
      {"Protein B", "DECOY_BETA"}, {"Peptide B", "KAA"}, {"Res Cb ", "0"}, {"Protein C", ""},
      {"Mass of X-Link", "1234.568"}, {"Description", "(XODYS) "}, {"Res set A", "A"}, {"Res set C", ""}};
  for (const auto& [header, text] : cells) EXPECT_EQ(g.Cells(g.ColumnByHeader(header), row), text) << header;
  // Column 0 is kept 1 wide.
  EXPECT_EQ(g.ColWidth(0), 1);
}

// Past the row bound the candidates with the highest best scores stay (the never observed
// count as 0), still in list order, and the log says how many were left out.
TEST_F(XlinkCandidates, ARowBoundKeepsTheHighestBestScores) {
  struct Case {
    int32_t maxRows;
    const char* listed;
    int leftOut;  // 0: no such log line
  } cases[] = {{6, ".12346.", 0}, {5, ".12346.", 0}, {4, ".1236.", 1}, {2, ".16.", 3}, {0, "..", 5}};
  for (const Case& c : cases) {
    const int logged = LogCount();
    // Cut-off 10 and all three boxes on, so before the bound every listable candidate qualifies.
    CandidateFilter filter{10, static_cast<double>(MinScore), true, true, true};
    filter.maxRows = c.maxRows;
    ListCandidates(Candidates(), filter);
    EXPECT_EQ(Listed(), c.listed) << c.maxRows;
    std::string lines;
    for (int line = logged; line < LogCount(); ++line) lines += FormDebug->Minfo.Lines[line] + "\n";
    // The whole log output must be exactly this one line, or nothing.
    EXPECT_EQ(lines, c.leftOut == 0 ? std::string()
                                    : "Only the " + std::to_string(c.maxRows) +
                                          " highest-scoring cross-link candidates are listed; " +
                                          std::to_string(c.leftOut) + " more are left out of the table\n")
        << c.maxRows;
  }
}

TEST_F(XlinkCandidates, ASingleCandidateIsListedAndNoneClearsTheTable) {
  FormOverscan->ListCrossLinkCandidates();
  // Only entry 0 and candidate 1 remain, and a single candidate must still be listed. With only
  // entry 0 left, the table keeps just blank rows.
  Crosslinks.resize(2);
  FormOverscan->ListCrossLinkCandidates();
  EXPECT_EQ(Listed(), ".1.");
  Crosslinks.resize(1);
  FormOverscan->ListCrossLinkCandidates();
  EXPECT_EQ(Listed(), "..");
}

TEST_F(XlinkCandidates, AClickListsTheCandidatesResultsAndANeverObservedOneEmptiesThem) {
  const int second = AddXlink(8, 1, 1, 2, 1, 1);  // a second result of candidate 1
  FormOverscan->ListCrossLinkCandidates();
  ui::StringGrid& hits = FormOverscan->SgXHits;
  // Row 2 holds candidate 1. Its hits are listed best first (15, then 8) with a trailing blank
  // row.
  Candidates().ClickCell(1, 2);  // candidate 1
  EXPECT_EQ(Column(hits, "Result"), (std::vector<std::string>{std::to_string(Crosslinks[1].bestResult),
                                                               std::to_string(second), ""}));
  EXPECT_EQ(Column(hits, "Score"), (std::vector<std::string>{"15", "8", ""}));
  EXPECT_EQ(Column(hits, "File"), (std::vector<std::string>{"sample.mgf", "sample.mgf", ""}));
  EXPECT_EQ(hits.RowColor(1), kHiScoringCandidateColor);
  EXPECT_EQ(hits.RowColor(2), ui::clDefault);
  // Its best result becomes current. PanelPepC has height 0 because the result is a pair.
  EXPECT_EQ(CurrentResult, Crosslinks[1].bestResult);  // its best result is shown, on two strips
  EXPECT_TRUE(FormPeptide->Visible());
  EXPECT_EQ(FormPeptide->PanelPepC.Height, 0);
  // Once the Result column is moved, a click still picks the result from that column.
  hits.MoveColumn(hits.ColumnByHeader("Result"), 3);
  hits.ClickCell(0, 2);
  EXPECT_EQ(CurrentResult, second);

  FormOverscan->CbNoX.SetChecked(true);
  Candidates().ClickCell(1, 5);  // candidate 4, never observed
  ASSERT_EQ(Candidates().Cells(0, 5), "4");
  // A never observed candidate leaves the hits grid with a header and one blank row.
  EXPECT_EQ(hits.RowCount(), 2);
  EXPECT_EQ(Column(hits, "Result"), std::vector<std::string>{""});
}

TEST(CrosslinkResultIndexTest, AgreesWithTheWalkOverEveryResult) {
  ClearGlobalLists();
  std::mt19937 rng(7);
  Crosslinks.assign(40, Tcrosslink{});
  auto addResults = [&](int n) {
    for (int i = 0; i < n; ++i) {
      TScanResult r;
      // Values run from -2 to 42. With 40 candidates that covers none, negative, inside and past
      // the end.
      r.Crosslinkpointer = static_cast<int32_t>(rng() % 45) - 2;  // none, outside the list, and inside
      ScanResults.push_back(r);
    }
  };
  addResults(500);
  CrosslinkResultIndex index;
  index.Build();
  auto agree = [&](const char* when) {
    // Queries from -1 to 45 also cover pointers that no result holds.
    for (int32_t x = -1; x <= 45; ++x) EXPECT_EQ(index.ResultsOf(x), CrosslinkResultsByWalk(x)) << when << " " << x;
  };
  agree("built");
  // Results added after Build must show up without a rebuild.
  addResults(30);
  agree("after results were added");
  // Every seventh result is moved to pointer 0, so it must leave its old candidate's list.
  for (size_t i = 1; i < ScanResults.size(); i += 7) ScanResults[i].Crosslinkpointer = 0;
  agree("after results left their candidates");
  // Cleared again so later tests start without these results.
  ClearGlobalLists();
}

}  // namespace
