#include "ui/grid.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <random>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "ui/controls.h"
#include "ui/files.h"
#include "ui/host.h"
#include "ui/numbers.h"
#include "support/xlsx_reader.h"

namespace fs = std::filesystem;

namespace {

// A grid with headers in row 0 and the given data rows below it.
void Fill(ui::StringGrid& g, const std::vector<std::vector<std::string>>& rows) {
  g.SetRowCount(static_cast<int>(rows.size()));
  for (size_t r = 0; r < rows.size(); ++r)
    for (size_t c = 0; c < rows[r].size(); ++c) g.SetCell(static_cast<int>(c), static_cast<int>(r), rows[r][c]);
}

std::vector<std::string> Column(const ui::StringGrid& g, int col) {
  std::vector<std::string> out;
  for (int r = 0; r < g.RowCount(); ++r) out.push_back(g.Cells(col, r));
  return out;
}

std::vector<std::string> HeaderRow(const ui::StringGrid& g) {
  std::vector<std::string> out;
  for (int c = 0; c < g.ColCount(); ++c) out.push_back(g.Cells(c, 0));
  return out;
}

class TempDir {
 public:
  TempDir() {
    path_ = fs::temp_directory_path() / ("voskel_grid_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                                         "_" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(path_);
    fs::create_directories(path_);
  }
  ~TempDir() { fs::remove_all(path_); }
  std::string File(const std::string& name) const { return (path_ / name).string(); }
  std::vector<std::string> Entries() const {
    std::vector<std::string> out;
    for (const auto& e : fs::directory_iterator(path_)) out.push_back(e.path().filename().string());
    return out;
  }

 private:
  fs::path path_;
};

TEST(StringGridColumnByHeader, ExactFirstMatchHiddenIncludedCaseSensitive) {
  ui::StringGrid g(nullptr, "SgResults", 7, 2);
  g.SetHeaders({"Id", "Protein", "Score", "Protein", "score", "", "Link (N/O/A) "});
  g.SetColWidth(2, 0);
  struct Case {
    const char* header;
    int want;
  } cases[] = {
      {"Protein", 1},         // first match from the left
      {"Score", 2},           // a hidden column is still found
      {"score", 4},           // letter case counts
      {"SCORE", -1},          //
      {"Prot", -1},           // no prefix matches
      {"Protein ", -1},       // nor one with a blank added
      {"Link (N/O/A) ", 6},   // a header's own trailing blank is part of it
      {"Link (N/O/A)", -1},   //
      {"", 5},                // the column without a header
      {"Missing", -1},
  };
  for (const auto& c : cases) EXPECT_EQ(g.ColumnByHeader(c.header), c.want) << '"' << c.header << '"';
}

TEST(StringGridColumnByHeader, FollowsTheColumnAfterAUserMove) {
  ui::StringGrid g(nullptr, "Sg", 3, 2);
  g.SetHeaders({"ResultID", "Score", "Peptide"});
  g.SetCell(1, 1, "42");
  g.MoveColumn(1, 2);
  int score = g.ColumnByHeader("Score");
  EXPECT_EQ(score, 2);
  EXPECT_EQ(g.Cells(score, 1), "42");
}

TEST(StringGridCheckBoxes, UserClickTogglesAndReportsTheNewState) {
  ui::StringGrid g(nullptr, "SGProteins", 3, 4);
  std::vector<std::tuple<int, int, bool>> clicks;
  g.OnCheckBoxClick = [&](int col, int row, bool state) { clicks.emplace_back(col, row, state); };
  g.AddCheckBox(1, 2, true);
  g.SetCell(1, 2, "Include");

  EXPECT_TRUE(g.HasCheckBox(1, 2));
  EXPECT_TRUE(g.CheckBoxState(1, 2));
  g.ToggleCheckBox(1, 2);
  g.ToggleCheckBox(1, 2);
  ASSERT_EQ(clicks.size(), 2u);
  EXPECT_EQ(clicks[0], std::make_tuple(1, 2, false));
  EXPECT_EQ(clicks[1], std::make_tuple(1, 2, true));
  EXPECT_EQ(g.Cells(1, 2), "Include");  // the text stays beside the box

  // Setting the state from code, clicking a cell without a box, or outside the grid: no event.
  g.SetCheckBoxState(1, 2, false);
  EXPECT_FALSE(g.CheckBoxState(1, 2));
  g.ToggleCheckBox(0, 2);
  g.ToggleCheckBox(9, 9);
  g.ToggleCheckBox(-1, 0);
  EXPECT_EQ(clicks.size(), 2u);
  EXPECT_FALSE(g.CheckBoxState(0, 2));

  g.RemoveCheckBox(1, 2);
  EXPECT_FALSE(g.HasCheckBox(1, 2));
  EXPECT_FALSE(g.CheckBoxState(1, 2));
  g.ToggleCheckBox(1, 2);
  EXPECT_EQ(clicks.size(), 2u);
}

TEST(StringGridSort, MultiKeyNumericAndTextStable) {
  // Name is the row's tag; rows with equal keys must keep this order.
  const std::vector<std::vector<std::string>> table = {
      {"Name", "Mass", "Charge", "Seq"},
      {"r1", "10", "2", "b"},
      {"r2", "9.5", "3", "a"},
      {"r3", "100", "2", "B"},
      {"r4", "", "3", "a"},
      {"r5", "9.5", "2", "c"},
      {"r6", "n/a", "1", "a"},
  };
  struct Case {
    const char* what;
    std::vector<ui::SortKey> keys;
    std::vector<std::string> order;
  } cases[] = {
      {"numeric mass, non-numbers below all numbers, ties stable",
       {{1, true, true}},
       {"Name", "r4", "r6", "r2", "r5", "r1", "r3"}},
      {"numeric mass descending", {{1, true, false}}, {"Name", "r3", "r1", "r2", "r5", "r4", "r6"}},
      {"the same column as text", {{1, false, true}}, {"Name", "r4", "r1", "r3", "r2", "r5", "r6"}},
      {"text is case-sensitive, ties stable", {{3, false, true}}, {"Name", "r3", "r2", "r4", "r6", "r1", "r5"}},
      {"charge descending, then mass ascending",
       {{2, true, false}, {1, true, true}},
       {"Name", "r4", "r2", "r5", "r1", "r3", "r6"}},
      {"a key outside the grid is ignored", {{9, true, true}, {2, true, true}}, {"Name", "r6", "r1", "r3", "r5", "r2", "r4"}},
  };
  for (const auto& c : cases) {
    ui::StringGrid g(nullptr, "Sg", 4, 1);
    Fill(g, table);
    g.SortByKeys(c.keys);
    EXPECT_EQ(Column(g, 0), c.order) << c.what;
  }
}

TEST(StringGridSort, RowsCarryTheirColoursAndCheckBoxes) {
  ui::StringGrid g(nullptr, "Sg", 2, 1);
  Fill(g, {{"Name", "Score"}, {"low", "1"}, {"high", "30"}, {"mid", "12"}});
  g.SetRowColor(1, ui::clRed);
  g.SetCellFontColor(1, 2, ui::clGreen);
  g.AddCheckBox(0, 2, true);
  g.SortByKeys({{1, true, false}});
  EXPECT_EQ(Column(g, 0), (std::vector<std::string>{"Name", "high", "mid", "low"}));
  EXPECT_EQ(g.RowColor(3), ui::clRed);
  EXPECT_EQ(g.CellFontColor(1, 1), ui::clGreen);
  EXPECT_TRUE(g.CheckBoxState(0, 1));
  EXPECT_FALSE(g.HasCheckBox(0, 2));
}

TEST(StringGridSort, HeaderClicksChooseNumericReverseAndAddKeys) {
  ui::StringGrid g(nullptr, "StringgridModified", 3, 1);
  Fill(g, {{"Name", "Score", "File"}, {"a", "9", "y"}, {"b", "10", "x"}, {"c", "10", "y"}});
  int sorted = 0;
  g.OnSorted = [&] { ++sorted; };

  g.ClickHeader(1, false);  // numbers: 9 before 10
  EXPECT_EQ(Column(g, 0), (std::vector<std::string>{"Name", "a", "b", "c"}));
  g.ClickHeader(1, false);  // again: reversed
  EXPECT_EQ(Column(g, 0), (std::vector<std::string>{"Name", "b", "c", "a"}));
  g.ClickHeader(2, true);   // shift-click adds File as a second key
  EXPECT_EQ(Column(g, 0), (std::vector<std::string>{"Name", "b", "c", "a"}));
  ASSERT_EQ(g.SortKeys().size(), 2u);
  g.ClickHeader(2, true);   // and again reverses that key only
  EXPECT_EQ(Column(g, 0), (std::vector<std::string>{"Name", "c", "b", "a"}));
  EXPECT_EQ(sorted, 4);
  g.ClickHeader(7, false);
  EXPECT_EQ(sorted, 4);
}

TEST(StringGridRows, InsertAndDeleteKeepColoursAndChecksAligned) {
  ui::StringGrid g(nullptr, "SgDefMod", 2, 1);
  Fill(g, {{"No.", "Residue No."}, {"1", "5"}, {"2", "9"}, {"3", "12"}});
  g.SetRowColor(2, ui::clYellow);
  g.SetCellColor(1, 3, ui::clAqua);
  g.AddCheckBox(0, 3, true);

  g.InsertRows(2, 1);  // "Insert" below row 1
  ASSERT_EQ(g.RowCount(), 5);
  EXPECT_EQ(Column(g, 0), (std::vector<std::string>{"No.", "1", "", "2", "3"}));
  EXPECT_EQ(g.RowColor(2), ui::clDefault);
  EXPECT_FALSE(g.HasCheckBox(0, 2));
  EXPECT_EQ(g.RowColor(3), ui::clYellow);
  EXPECT_EQ(g.CellColor(1, 4), ui::clAqua);
  EXPECT_TRUE(g.CheckBoxState(0, 4));

  g.DeleteRows(1, 2);
  EXPECT_EQ(Column(g, 0), (std::vector<std::string>{"No.", "2", "3"}));
  EXPECT_EQ(g.RowColor(1), ui::clYellow);
  EXPECT_EQ(g.CellColor(1, 2), ui::clAqua);
  EXPECT_TRUE(g.CheckBoxState(0, 2));
  EXPECT_EQ(g.EffectiveBackColor(0, 1), ui::clYellow);  // the row's colour
  EXPECT_EQ(g.EffectiveBackColor(1, 2), ui::clAqua);    // the cell's own wins

  // Emptying as the result list does: clear rows 1.. and keep header plus one blank row.
  g.ClearRows(1, g.RowCount() - 1);
  g.SetRowCount(2);
  EXPECT_EQ(g.RowCount(), 2);
  EXPECT_EQ(g.Cells(0, 1), "");
  EXPECT_EQ(g.RowColor(1), ui::clDefault);
  EXPECT_FALSE(g.HasCheckBox(0, 1));
  EXPECT_EQ(g.Cells(0, 0), "No.");
}

TEST(StringGridRows, BadIndicesAreHarmless) {
  ui::StringGrid g(nullptr, "Sg", 2, 3);
  g.SetCell(0, 1, "kept");
  g.SetCell(5, 1, "x");
  g.SetCell(-1, 0, "x");
  g.SetCell(0, 99, "x");
  EXPECT_EQ(g.Cells(5, 1), "");
  EXPECT_EQ(g.Cells(0, -3), "");
  g.SetCellColor(7, 7, ui::clRed);
  g.AddCheckBox(-2, 0, true);
  g.InsertRows(-1, 2);
  g.InsertRows(9, 2);
  g.DeleteRows(3, 1);
  g.DeleteRows(1, -4);
  g.ClearRows(-5, 5);  // rows -5..-1 are outside: nothing cleared
  g.MoveColumn(0, 5);
  g.SetColWidth(-1, 10);
  g.SortByKeys({});
  EXPECT_EQ(g.RowCount(), 3);
  EXPECT_EQ(g.Cells(0, 1), "kept");

  g.SetRowCount(0);  // a grid keeps one row
  EXPECT_EQ(g.RowCount(), 1);
  g.SetRowCount(3);
  g.DeleteRows(0, 100);
  EXPECT_EQ(g.RowCount(), 1);
  EXPECT_EQ(g.Cells(0, 0), "");
}

TEST(StringGridColumns, MoveAndStateStringRoundTrip) {
  const std::vector<std::string> headers = {"Id", "Protein", "Score", "File"};
  ui::StringGrid user(nullptr, "Sg", 4, 2);
  user.SetHeaders(headers);
  user.SetCell(2, 1, "17.5");
  user.SetCellColor(2, 1, ui::clLime);
  user.MoveColumn(2, 0);  // Score first
  user.MoveColumn(3, 1);  // File second
  user.SetColWidth(user.ColumnByHeader("Id"), 0);
  user.SetColWidth(user.ColumnByHeader("File"), 120);
  std::string state = user.ColumnState();

  // A fresh grid in the form's order takes the user's layout.
  ui::StringGrid fresh(nullptr, "Sg", 4, 2);
  fresh.SetHeaders(headers);
  fresh.SetCell(2, 1, "17.5");
  fresh.SetCellColor(2, 1, ui::clLime);
  ASSERT_TRUE(fresh.SetColumnState(state));
  EXPECT_EQ(HeaderRow(fresh), HeaderRow(user));
  EXPECT_EQ(HeaderRow(fresh), (std::vector<std::string>{"Score", "File", "Id", "Protein"}));
  for (int c = 0; c < 4; ++c) EXPECT_EQ(fresh.ColWidth(c), user.ColWidth(c)) << c;
  EXPECT_EQ(fresh.Cells(0, 1), "17.5");
  EXPECT_EQ(fresh.CellColor(0, 1), ui::clLime);
  EXPECT_EQ(fresh.ColumnState(), state);

  // Restoring onto a grid already moved gives the same layout.
  ui::StringGrid moved(nullptr, "Sg", 4, 2);
  moved.SetHeaders(headers);
  moved.MoveColumn(0, 3);
  ASSERT_TRUE(moved.SetColumnState(state));
  EXPECT_EQ(HeaderRow(moved), HeaderRow(user));

  // Texts that do not fit the grid leave it as it was.
  for (const char* bad : {"", "garbage", "3:0,64;1,64;2,64", "4:0,64;0,64;2,64;3,64", "4:0,64;1,64;2,64",
                          "4:0,64;1,-5;2,64;3,64", "4:0,64;1,64;2,64;9,64", "4:0,x;1,64;2,64;3,64",
                          "4:0,64;1,64;2,64;3,64;1,64"}) {
    ui::StringGrid g(nullptr, "Sg", 4, 2);
    g.SetHeaders(headers);
    std::string before = g.ColumnState();
    EXPECT_FALSE(g.SetColumnState(bad)) << bad;
    EXPECT_EQ(g.ColumnState(), before) << bad;
    EXPECT_EQ(HeaderRow(g), headers) << bad;
  }
}

TEST(StringGridColumns, AutoSizeFitsEveryColumnButTheFixedOnes) {
  ui::StringGrid g(nullptr, "Sg", 3, 2);
  g.SetHeaders({"Id", "Protein", "X"});
  g.SetCell(1, 1, "a much longer protein name");
  g.SetColWidth(0, 33);
  g.SetColWidth(2, 0);  // hidden columns are fitted too; callers hide them again
  g.AutoSizeColumns(false, 4);
  EXPECT_EQ(g.ColWidth(0), 33);
  EXPECT_EQ(g.ColWidth(1), ui::StringGrid::TextWidthPx("a much longer protein name") + 4);
  EXPECT_EQ(g.ColWidth(2), ui::StringGrid::TextWidthPx("X") + 4);
}

// A long grid is read in parts on threads: the widest cell counts wherever it lies, at
// the first or last row, on either side of a part's edge, in a fixed column, with a box.
TEST(StringGridColumns, AutoSizeGivesTheSameWidthsOnAnyThreadCount) {
  struct Case {
    int row, col;
    const char* text;
    bool box;
  };
  const Case cases[] = {
      {0, 1, "a header wider than every cell", false},
      {1, 2, "the first data row's long text", false},
      {20000, 3, "the last row's long text here", false},
      {4999, 1, "just before a part's edge", false},
      {5000, 1, "just after a part's edge, longer", false},
      {9999, 0, "a fixed column's long text, fitted only when asked", false},
      {12345, 2, "\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9 accented", false},
      {7777, 3, "a boxed cell's long text", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.row) + "," + std::to_string(c.col));
    ui::StringGrid g(nullptr, "Sg", 4, 20001, 1, 1);
    g.BeginUpdate();
    g.SetHeaders({"Id", "Protein", "Peptide", "Notes"});
    for (int r = 1; r < g.RowCount(); ++r)
      for (int col = 0; col < 4; ++col) g.SetCell(col, r, std::to_string(r % 1000));
    g.SetCell(c.col, c.row, c.text);
    if (c.box) g.AddCheckBox(c.col, c.row, true);
    g.EndUpdate();
    for (const bool fixedToo : {false, true}) {
      for (int col = 0; col < 4; ++col) g.SetColWidth(col, 1);
      g.AutoSizeColumns(fixedToo, 4, 1);
      std::vector<int> one;
      for (int col = 0; col < 4; ++col) one.push_back(g.ColWidth(col));
      for (const int threads : {2, 3, 8}) {
        for (int col = 0; col < 4; ++col) g.SetColWidth(col, 1);
        g.AutoSizeColumns(fixedToo, 4, threads);
        for (int col = 0; col < 4; ++col)
          EXPECT_EQ(g.ColWidth(col), one[static_cast<size_t>(col)]) << threads << " threads, column " << col;
      }
      if (c.col > 0 || fixedToo)
        EXPECT_EQ(one[static_cast<size_t>(c.col)],
                  std::max(ui::StringGrid::TextWidthPx(c.text) + (c.box ? 16 : 0), ui::StringGrid::TextWidthPx("999")) + 4);
    }
  }
}

// A wide grid of few rows is read in parts too: the widest cells at a part's first and
// last row, in the first and last column, give the same widths on any thread count.
TEST(StringGridColumns, AWideGridOfFewRowsFitsTheSameOnAnyThreadCount) {
  constexpr int kCols = 90, kRows = 1501;
  ui::StringGrid g(nullptr, "Sg", kCols, kRows, 1, 1);
  g.BeginUpdate();
  for (int r = 0; r < kRows; ++r)
    for (int c = 0; c < kCols; ++c) g.SetCell(c, r, std::to_string((r * 7 + c) % 100));
  const struct {
    int col, row;
    const char* text;
  } wide[] = {{0, 1, "fixed column, first data row"}, {1, 187, "before an edge"}, {2, 188, "after an edge, longer"},
              {kCols - 1, kRows - 1, "the last cell of the last row"}, {45, 750, "\xc3\xa9\xc3\xa9\xc3\xa9 accented"}};
  for (const auto& w : wide) g.SetCell(w.col, w.row, w.text);
  g.EndUpdate();
  for (const bool fixedToo : {false, true}) {
    std::vector<std::vector<int>> widths;
    for (const int threads : {1, 2, 3, 8}) {
      for (int c = 0; c < kCols; ++c) g.SetColWidth(c, 1);
      g.AutoSizeColumns(fixedToo, 4, threads);
      widths.emplace_back();
      for (int c = 0; c < kCols; ++c) widths.back().push_back(g.ColWidth(c));
      EXPECT_EQ(widths.back(), widths.front()) << threads << " threads";
    }
    for (const auto& w : wide)
      if (w.col > 0 || fixedToo)
        EXPECT_EQ(widths.front()[static_cast<size_t>(w.col)], ui::StringGrid::TextWidthPx(w.text) + 4) << w.text;
    EXPECT_EQ(widths.front()[0], fixedToo ? ui::StringGrid::TextWidthPx(wide[0].text) + 4 : 1);
  }
}

TEST(StringGridNotify, UpdateModeSendsOneResetAtTheOuterEnd) {
  ui::StringGrid g(nullptr, "Sg", 3, 2);
  std::vector<ui::GridChange> changes;
  int views = 0;
  g.Watch([&](const ui::GridChange& c) { changes.push_back(c); });
  g.View = [&] { ++views; };

  g.SetCell(2, 1, "x");
  ASSERT_EQ(changes.size(), 1u);
  EXPECT_EQ(changes[0].kind, ui::GridChange::Cell);
  EXPECT_EQ(changes[0].col, 2);
  EXPECT_EQ(changes[0].row, 1);
  g.SetCell(2, 1, "x");  // no change, no notice
  EXPECT_EQ(changes.size(), 1u);

  uint64_t before = g.Generation();
  g.BeginUpdate();
  g.BeginUpdate();
  for (int i = 0; i < 500; ++i) {
    g.SetRowCount(g.RowCount() + 1);
    g.SetCell(0, g.RowCount() - 1, std::to_string(i));
  }
  g.EndUpdate();
  EXPECT_EQ(changes.size(), 1u);
  g.EndUpdate();
  ASSERT_EQ(changes.size(), 2u);
  EXPECT_EQ(changes[1].kind, ui::GridChange::Reset);
  EXPECT_EQ(views, 2);
  EXPECT_GT(g.Generation(), before);

  g.BeginUpdate();  // nothing changed: nothing sent
  g.EndUpdate();
  g.EndUpdate();    // unbalanced: ignored
  EXPECT_EQ(changes.size(), 2u);
}

TEST(StringGridSelection, ClicksSelectNonFixedCellsAndAskFirst) {
  ui::StringGrid g(nullptr, "SgHiScoring", 3, 4);
  std::vector<std::string> events;
  bool allow = true;
  g.OnSelectCell = [&](int c, int r, bool& can) {
    events.push_back("select " + std::to_string(c) + "," + std::to_string(r));
    can = allow;
  };
  g.OnClickCell = [&](int c, int r) { events.push_back("cell " + std::to_string(c) + "," + std::to_string(r)); };
  g.OnClick = [&] { events.push_back("click"); };

  g.ClickCell(2, 3);
  EXPECT_EQ(g.Col(), 2);
  EXPECT_EQ(g.Row(), 3);
  g.ClickCell(1, 0);  // a header: no selection, the cell click still reaches the form
  allow = false;
  g.ClickCell(1, 2);  // refused by the handler
  EXPECT_EQ(g.Row(), 3);
  EXPECT_EQ(events, (std::vector<std::string>{"select 2,3", "cell 2,3", "click", "cell 1,0", "select 1,2", "cell 1,2"}));

  g.DeleteRows(2, 2);  // the current row went away: the selection stays inside the grid
  EXPECT_LT(g.Row(), g.RowCount());
}

TEST(StringGridExport, TabTextRowsByCrLfCellsByTab) {
  ui::ScopedTestHost host;
  ui::StringGrid g(nullptr, "Sg", 3, 1);
  Fill(g, {{"Id", "Protein", "Score"}, {"1", "", "3.5"}});
  g.SetColWidth(0, 0);  // hidden columns are copied too
  const std::string want = "Id\tProtein\tScore\r\n1\t\t3.5\r\n";
  EXPECT_EQ(g.ToTabText(), want);
  g.CopyToClipboard();
  EXPECT_EQ(host->clipboard, want);
}

TEST(StringGridExport, HtmlTableEscapesTextAndCarriesCellColours) {
  ui::ScopedTestHost host;
  ui::StringGrid g(nullptr, "Sg", 2, 1);
  Fill(g, {{"", "G"}, {"A", "1 < 2 & \"x\""}});
  g.SetCellColor(1, 1, 0x00A5FF);  // orange, stored blue-green-red
  const std::string want =
      "<table border=\"1\">\r\n<tr><td></td><td>G</td></tr>\r\n"
      "<tr><td>A</td><td bgcolor=\"#FFA500\">1 &lt; 2 &amp; &quot;x&quot;</td></tr>\r\n</table>\r\n";
  EXPECT_EQ(g.ToHtmlTable(), want);
  g.CopyToClipboardHtml();
  EXPECT_EQ(host->clipboardHtml, want);
  EXPECT_EQ(host->clipboard, g.ToTabText()) << "pasted as plain text the cells stay apart";
}

TEST(StringGridExport, XlsxWritesNumbersAsNumbersAndTextAsText) {
  TempDir dir;
  ui::StringGrid g(nullptr, "SgHiScoring", 4, 1);
  Fill(g, {{"Id", "Protein", "Score", "Note"}, {"1", "sp|P12345|ALBU & co <x>", "17.25", ""}, {"2", "inf", "-3e2", "\x01 bad \xff"}});
  const std::string path = dir.File("results.XLS");
  ASSERT_TRUE(g.SaveToXLSX(path));
  std::string bytes;
  ASSERT_TRUE(ui::ReadWholeFile(path, bytes));
  ASSERT_GE(bytes.size(), 4u);
  EXPECT_EQ(bytes.substr(0, 2), "PK");
  EXPECT_EQ(dir.Entries(), std::vector<std::string>{"results.XLS"});  // no temporary left

  std::string sheet, strings;
  ASSERT_TRUE(ZipMember(bytes, "xl/worksheets/sheet1.xml", sheet));
  ASSERT_TRUE(ZipMember(bytes, "xl/sharedStrings.xml", strings));
  EXPECT_NE(sheet.find("<c r=\"A2\"><v>1</v></c>"), std::string::npos) << sheet;
  EXPECT_NE(sheet.find("<c r=\"C2\"><v>17.25</v></c>"), std::string::npos) << sheet;
  EXPECT_NE(sheet.find("<c r=\"C3\"><v>-300</v></c>"), std::string::npos) << sheet;
  EXPECT_NE(sheet.find("<c r=\"B3\" t=\"s\">"), std::string::npos) << sheet;  // "inf" stays text
  EXPECT_EQ(sheet.find("r=\"D2\""), std::string::npos) << sheet;              // empty cells are not written
  EXPECT_NE(strings.find("sp|P12345|ALBU &amp; co &lt;x&gt;"), std::string::npos) << strings;
  EXPECT_NE(strings.find("? bad ?"), std::string::npos) << strings;
}

TEST(StringGridExport, XlsxFailureLeavesNoFile) {
  TempDir dir;
  ui::StringGrid g(nullptr, "Sg", 2, 2);
  g.SetCell(0, 0, "x");
  const std::string missingFolder = dir.File("no such folder/out.xls");
  EXPECT_FALSE(g.SaveToXLSX(missingFolder));
  EXPECT_FALSE(fs::exists(missingFolder));

  fs::create_directories(dir.File("taken/inner"));  // the name is a folder
  EXPECT_FALSE(g.SaveToXLSX(dir.File("taken")));
  EXPECT_TRUE(fs::is_directory(dir.File("taken")));
  EXPECT_EQ(dir.Entries(), std::vector<std::string>{"taken"});
  EXPECT_FALSE(g.SaveToXLSX(""));
}

}  // namespace

namespace {

// A block of `rows` rows whose first cell reads "r<index>", coloured by index.
ui::StringGrid::RowBlock NumberedRows(int cols, int rows) {
  ui::StringGrid::RowBlock block(cols);
  for (int r = 0; r < rows; ++r) {
    const int row = block.AddRow();
    block.SetCell(0, row, "r" + std::to_string(r));
    block.SetCellColor(0, row, static_cast<ui::Color>(0x100 + r));
  }
  return block;
}

}  // namespace

// Rows filled apart and appended read as rows written cell by cell, with their colours,
// and the grid watcher hears of the whole block once.
TEST(StringGridAppendRows, ReadsAsRowsWrittenCellByCellWithOneNotice) {
  auto build = [](ui::StringGrid& g, bool byBlock) {
    g.SetHeaders({"Id", "Name", "Score"});
    if (!byBlock) {
      g.SetRowCount(3);
      g.SetCell(0, 1, "1");
      g.SetCell(1, 1, "ALPHA");
      g.SetCellColor(1, 1, ui::clAqua);
      g.SetCellFontColor(2, 1, ui::clRed);
      g.SetCell(0, 2, "2");
      g.SetCell(2, 2, "17.5");
      return;
    }
    ui::StringGrid::RowBlock block(3);
    block.AddRow();
    block.SetCell(0, 0, "1");
    block.SetCell(1, 0, "ALPHA");
    block.SetCellColor(1, 0, ui::clAqua);
    block.SetCellFontColor(2, 0, ui::clRed);
    block.AddRow();
    block.SetCell(0, 1, "2");
    block.SetCell(2, 1, "17.5");
    // Outside the block: ignored as on the grid.
    block.SetCell(3, 0, "x");
    block.SetCell(-1, 0, "x");
    block.SetCell(0, 2, "x");
    block.SetCellColor(0, -1, ui::clRed);
    block.SetCellFontColor(9, 1, ui::clRed);
    g.AppendRows(std::move(block));
  };
  ui::StringGrid cells(nullptr, "Sg", 3, 1, 0), blocks(nullptr, "Sg", 3, 1, 0);
  build(cells, false);
  std::vector<ui::GridChange> changes;
  int views = 0;
  blocks.Watch([&](const ui::GridChange& c) { changes.push_back(c); });
  blocks.View = [&] { ++views; };
  build(blocks, true);

  EXPECT_EQ(blocks.ToTabText(), cells.ToTabText());
  EXPECT_EQ(blocks.ToHtmlTable(), cells.ToHtmlTable());
  for (int r = 0; r < cells.RowCount(); ++r)
    for (int c = 0; c < cells.ColCount(); ++c) {
      EXPECT_EQ(blocks.CellColor(c, r), cells.CellColor(c, r)) << c << "," << r;
      EXPECT_EQ(blocks.CellFontColor(c, r), cells.CellFontColor(c, r)) << c << "," << r;
    }
  // The headers (one Reset in their update) and the block (one Reset).
  ASSERT_EQ(changes.size(), 2u);
  EXPECT_EQ(changes[1].kind, ui::GridChange::Reset);
  EXPECT_EQ(views, 2);
}

TEST(StringGridAppendRows, TakesTheRowsAskedForClampedToTheBlock) {
  struct Case {
    int first, count;
    std::vector<std::string> appended;
  };
  const Case cases[] = {
      {0, 4, {"r0", "r1", "r2", "r3"}},
      {1, 2, {"r1", "r2"}},
      {2, 99, {"r2", "r3"}},
      {-3, 2, {"r0", "r1"}},
      {3, 1, {"r3"}},
      {4, 1, {}},
      {9, 3, {}},
      {1, 0, {}},
      {1, -5, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.first) + "+" + std::to_string(c.count));
    ui::StringGrid g(nullptr, "Sg", 2, 2);
    g.SetCell(0, 1, "kept");
    int notices = 0;
    g.Watch([&](const ui::GridChange&) { ++notices; });
    const uint64_t before = g.Generation();
    ui::StringGrid::RowBlock block = NumberedRows(2, 4);
    g.AppendRows(block, c.first, c.count);
    std::vector<std::string> expected = {"", "kept"};
    expected.insert(expected.end(), c.appended.begin(), c.appended.end());
    EXPECT_EQ(Column(g, 0), expected);
    for (int r = 2; r < g.RowCount(); ++r)
      EXPECT_EQ(g.CellColor(0, r), static_cast<ui::Color>(0x100 + std::stoi(g.Cells(0, r).substr(1))));
    // An empty append is no change: no notice, the view's counter stays.
    EXPECT_EQ(notices, c.appended.empty() ? 0 : 1);
    EXPECT_EQ(g.Generation() > before, !c.appended.empty());
  }
}

// The block's rows go in one part after another, as a report does when a message pump
// falls inside a block; an empty block appends nothing.
TEST(StringGridAppendRows, PartsOfOneBlockFollowEachOther) {
  ui::StringGrid g(nullptr, "Sg", 2, 1, 0, 1);
  ui::StringGrid::RowBlock block = NumberedRows(2, 5);
  g.AppendRows(block, 0, 2);
  g.AppendRows(block, 2, 3);
  EXPECT_EQ(Column(g, 0), (std::vector<std::string>{"", "r0", "r1", "r2", "r3", "r4"}));
  ui::StringGrid::RowBlock empty(2);
  g.AppendRows(std::move(empty));
  g.AppendRows(ui::StringGrid::RowBlock(0));
  EXPECT_EQ(g.RowCount(), 6);
}

// A block narrower than the grid leaves the other cells empty and writable; the cells of a
// wider one past the last column are dropped.
TEST(StringGridAppendRows, NarrowAndWideBlocksFitTheGridsColumns) {
  ui::StringGrid g(nullptr, "Sg", 3, 1, 0, 0);
  ui::StringGrid::RowBlock narrow(1), wide(5);
  narrow.SetCell(0, narrow.AddRow(), "n");
  const int row = wide.AddRow();
  for (int c = 0; c < 5; ++c) {
    wide.SetCell(c, row, "w" + std::to_string(c));
    wide.SetCellColor(c, row, ui::clLime);
  }
  g.AppendRows(std::move(narrow));
  g.AppendRows(std::move(wide));
  ASSERT_EQ(g.RowCount(), 3);
  EXPECT_EQ(g.ToTabText(), "\t\t\r\nn\t\t\r\nw0\tw1\tw2\r\n");
  g.SetCell(2, 1, "later");
  EXPECT_EQ(g.Cells(2, 1), "later");
  EXPECT_EQ(g.CellColor(2, 2), ui::clLime);
  EXPECT_EQ(g.CellColor(3, 2), ui::clDefault);
  g.SetColCount(5);  // the dropped cells do not come back
  EXPECT_EQ(g.Cells(3, 2), "");
}

// In update mode the append is one more change folded into the Reset at the end, and the
// current cell and selected rows stay where they were.
TEST(StringGridAppendRows, InUpdateModeWaitsForTheEndAndKeepsTheSelection) {
  ui::StringGrid g(nullptr, "Sg", 2, 3, 0, 1);
  g.RowSelect = g.RangeSelect = true;
  ASSERT_TRUE(g.SelectCell(1, 1));
  g.SelectRows(1, 2);
  std::vector<ui::GridChange> changes;
  g.Watch([&](const ui::GridChange& c) { changes.push_back(c); });
  g.BeginUpdate();
  ui::StringGrid::RowBlock block = NumberedRows(2, 3);
  g.AppendRows(block, 0, 1);
  g.AppendRows(block, 1, 2);
  EXPECT_TRUE(changes.empty());
  g.EndUpdate();
  ASSERT_EQ(changes.size(), 1u);
  EXPECT_EQ(changes[0].kind, ui::GridChange::Reset);
  EXPECT_EQ(g.RowCount(), 6);
  EXPECT_EQ(g.Row(), 1);
  EXPECT_EQ(g.Col(), 1);
  EXPECT_EQ(g.SelectionTop(), 1);
  EXPECT_EQ(g.SelectionBottom(), 2);
}

namespace {

// The whole state a reader can see of a grid, read cell by cell.
std::vector<std::string> Everything(const ui::StringGrid& g) {
  std::vector<std::string> out{std::to_string(g.RowCount()) + "x" + std::to_string(g.ColCount()), g.ColumnState(),
                               std::to_string(g.Row()) + "," + std::to_string(g.SelectionTop()) + "," +
                                   std::to_string(g.SelectionBottom())};
  for (int r = 0; r < g.RowCount(); ++r)
    for (int c = 0; c < g.ColCount(); ++c)
      out.push_back(g.Cells(c, r) + "|" + std::to_string(g.CellColor(c, r)) + "|" +
                    std::to_string(g.EffectiveFontColor(c, r)) + "|" + std::to_string(g.CheckBoxState(c, r)));
  return out;
}

}  // namespace

// Rows written when first read against the same rows written cell by cell, through seeded
// sequences of what windows and users do to a grid; each prefix of a sequence is compared
// on fresh grids, so that the operations meet rows not read yet.
TEST(StringGridSourcedRows, ReadAsRowsWrittenCellByCellWhateverIsDoneToThem) {
  constexpr int kCols = 5, kRows = 40;
  auto text = [](int64_t item, int col) {
    if ((item + col) % 7 == 0) return std::string();
    return col == 2 ? std::to_string((item * 37) % 11) + "." + std::to_string(item % 3) : "i" + std::to_string(item) + "c" + std::to_string(col);
  };
  enum Op { Read, Move, State, Sort, Insert, Delete, Clear, Shrink, Grow, Write, Colour, Widen, Narrow, Fit, Select, Block, Count };
  for (unsigned seed = 1; seed <= 25; ++seed) {
    std::mt19937 random(seed);
    std::vector<std::pair<Op, int>> ops;
    for (int k = 0; k < 10; ++k) ops.push_back({static_cast<Op>(random() % Count), static_cast<int>(random() % 1000)});
    for (size_t length = 1; length <= ops.size(); ++length) {
      SCOPED_TRACE("seed " + std::to_string(seed) + " steps " + std::to_string(length));
      ui::StringGrid sourced(nullptr, "Sg", kCols, 2, 0, 1), cells(nullptr, "Sg", kCols, 2, 0, 1);
      for (ui::StringGrid* g : {&sourced, &cells}) {
        g->SetHeaders({"A", "B", "C", "D", "E"});
        g->MoveColumn(4, 1);  // a user's move before the listing
        g->SetCell(0, 1, "kept");
      }
      sourced.AppendSourcedRows(
          [&](int64_t item, std::vector<std::string>& out) {
            ASSERT_EQ(out.size(), static_cast<size_t>(kCols));
            for (int c = 0; c < kCols; ++c) out[static_cast<size_t>(c)] = text(item, c);
          },
          kRows);
      cells.SetRowCount(2 + kRows);
      for (int r = 0; r < kRows; ++r)
        for (int c = 0; c < kCols; ++c) cells.SetCell(c, 2 + r, text(r, c));
      for (size_t k = 0; k < length; ++k) {
        const int n = ops[k].second;
        for (ui::StringGrid* g : {&sourced, &cells}) {
          const int rows = g->RowCount();
          switch (ops[k].first) {
            case Read: (void)g->Cells(n % kCols, n % rows); break;
            case Move: g->MoveColumn(n % kCols, (n / 7) % kCols); break;
            case State: g->SetColumnState(std::to_string(kCols) + ":3,10;0,20;4,30;1,40;2,50"); break;
            case Sort: g->SortByKeys({{n % kCols, n % 2 == 0, n % 3 != 0}}); break;
            case Insert: g->InsertRows(n % rows, 1 + n % 3); break;
            case Delete: g->DeleteRows(1 + n % rows, 1 + n % 5); break;
            case Clear: g->ClearRows(n % rows, 1 + n % 6); break;
            case Shrink: g->SetRowCount(std::max(2, rows - 1 - n % 9)); break;
            case Grow: g->SetRowCount(rows + 1 + n % 3); break;
            case Write: g->SetCell(n % kCols, n % rows, "w" + std::to_string(n)); break;
            case Colour:
              g->SetCellColor(n % kCols, n % rows, static_cast<ui::Color>(n));
              g->SetRowFontColor((n / 3) % rows, static_cast<ui::Color>(n + 1));
              g->AddCheckBox((n / 5) % kCols, (n / 2) % rows, n % 2 == 0);
              break;
            case Widen: g->SetColCount(kCols + 1 + n % 2); break;
            case Narrow: g->SetColCount(kCols - 1 - n % 2); break;
            case Fit: g->AutoSizeColumns(true, 2, 1 + n % 3); break;
            case Select: g->SelectCell(n % g->ColCount(), 1 + n % std::max(1, rows - 1)); break;
            case Block: {
              ui::StringGrid::RowBlock block(g->ColCount());
              block.SetCell(0, block.AddRow(), "block" + std::to_string(n));
              g->AppendRows(std::move(block));
              break;
            }
            case Count: break;
          }
        }
      }
      EXPECT_EQ(sourced.ToTabText(), cells.ToTabText());
      EXPECT_EQ(Everything(sourced), Everything(cells));
      for (int c = 0; c < cells.ColCount(); ++c) EXPECT_EQ(sourced.ColWidth(c), cells.ColWidth(c)) << c;
    }
  }
}

// A row is written once, when first read, and only that row.
TEST(StringGridSourcedRows, WriteARowWhenFirstReadAndNotBefore) {
  ui::StringGrid g(nullptr, "Sg", 2, 1, 0, 1);
  g.SetHeaders({"Item", "Text"});
  std::vector<int64_t> asked;
  int resets = 0;
  g.Watch([&](const ui::GridChange& c) { resets += c.kind == ui::GridChange::Reset; });
  g.AppendSourcedRows(
      [&](int64_t item, std::vector<std::string>& out) {
        asked.push_back(item);
        out[0] = std::to_string(item);
        out[1] = "t";
      },
      1000000);
  EXPECT_EQ(resets, 1);
  EXPECT_EQ(g.RowCount(), 1000001);
  EXPECT_TRUE(asked.empty());
  EXPECT_EQ(g.Cells(0, 500001), "500000");
  EXPECT_EQ(g.Cells(1, 500001), "t");
  EXPECT_EQ(g.Cells(0, 1), "0");
  EXPECT_EQ(asked, (std::vector<int64_t>{500000, 0}));
  // Cleared rows are blank without being written.
  g.ClearRows(1, 1000000);
  EXPECT_EQ(g.Cells(0, 7), "");
  EXPECT_EQ(asked.size(), 2u);
}

namespace {

// The plain sort as the oracle: a stable sort of the data rows that compares their texts at
// every step, a text that reads as no finite number below every number. Returns what
// Everything reads of the grid once so sorted, from what it read before.
std::vector<std::string> SortedByComparingTexts(const ui::StringGrid& g, const std::vector<ui::SortKey>& keys) {
  std::vector<std::string> before = Everything(g);
  const int cols = g.ColCount();
  std::vector<ui::SortKey> valid;
  for (const ui::SortKey& k : keys)
    if (k.col >= 0 && k.col < cols) valid.push_back(k);
  if (valid.empty()) return before;
  auto number = [](const std::string& text, double& v) { return ui::TryStrToFloat(text, v) && std::isfinite(v); };
  std::vector<int> rows;
  for (int r = g.FixedRows(); r < g.RowCount(); ++r) rows.push_back(r);
  std::stable_sort(rows.begin(), rows.end(), [&](int a, int b) {
    for (const ui::SortKey& k : valid) {
      const std::string &x = g.Cells(k.col, a), &y = g.Cells(k.col, b);
      int result = 0;
      if (k.numeric) {
        double u = 0, v = 0;
        const bool nu = number(x, u), nv = number(y, v);
        result = nu != nv ? (nu ? 1 : -1) : nu ? (u < v ? -1 : u > v ? 1 : 0) : 0;
      } else {
        result = x.compare(y) < 0 ? -1 : x.compare(y) > 0 ? 1 : 0;
      }
      if (!k.ascending) result = -result;
      if (result != 0) return result < 0;
    }
    return false;
  });
  std::vector<std::string> after(before.begin(), before.begin() + 3 + static_cast<std::ptrdiff_t>(g.FixedRows()) * cols);
  for (int r : rows)
    for (int c = 0; c < cols; ++c) after.push_back(before[3 + static_cast<size_t>(r * cols + c)]);
  return after;
}

}  // namespace

// The sort that reads each key cell once against the plain one, on seeded grids full of
// ties, texts that are no number (empty, words, overflowing or padded numbers), negative
// and equal values, one or two fixed rows and rows carrying colours and boxes; some grids
// hold sourced rows not written yet.
TEST(StringGridSort, KeysReadOnceSortAsTheTextsComparedAtEveryStep) {
  const std::vector<std::string> pool = {"", "n/a", "1e999", "-1e999", " 7", "7 ", "7", "7.0", "-0", "0",
                                         "-3.5", "12", "120", "1.2e1", "abc", "ABC", "9.99", "-12", "nan"};
  for (unsigned seed = 1; seed <= 60; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 random(seed);
    const int cols = 1 + static_cast<int>(random() % 4), fixed = 1 + static_cast<int>(random() % 2);
    const int rows = fixed + static_cast<int>(random() % 60);
    std::vector<std::vector<std::string>> table(static_cast<size_t>(rows), std::vector<std::string>(static_cast<size_t>(cols)));
    for (auto& row : table)
      for (auto& cell : row)
        cell = random() % 3 == 0 ? std::to_string(static_cast<int>(random() % 7) - 3) : pool[random() % pool.size()];
    const bool sourced = seed % 4 == 0;
    std::vector<ui::SortKey> keys;
    for (int k = 1 + static_cast<int>(random() % 3); k > 0; --k)
      keys.push_back({static_cast<int>(random() % static_cast<unsigned>(cols + 1)) - (random() % 9 == 0 ? 2 : 0),
                      random() % 3 != 0, random() % 2 == 0});
    ui::StringGrid fast(nullptr, "Sg", cols, 1, 0, fixed), twin(nullptr, "Sg", cols, 1, 0, fixed);
    for (ui::StringGrid* g : {&fast, &twin}) {
      const int written = sourced ? fixed : rows;
      g->SetRowCount(written);
      for (int r = 0; r < written; ++r)
        for (int c = 0; c < cols; ++c) g->SetCell(c, r, table[static_cast<size_t>(r)][static_cast<size_t>(c)]);
      if (sourced)
        g->AppendSourcedRows(
            [&](int64_t item, std::vector<std::string>& out) { out = table[static_cast<size_t>(fixed + item)]; },
            rows - fixed);
      for (int r = fixed; r < rows; r += 3) g->SetRowColor(r, static_cast<ui::Color>(r));
      for (int r = fixed; r < rows; r += 5) g->AddCheckBox(0, r, r % 2 == 0);
    }
    fast.SortByKeys(keys);
    ASSERT_EQ(Everything(fast), SortedByComparingTexts(twin, keys));
  }
}
