// A grid bound to a table: columns by field, refills, display formats, title clicks,
// cursor moves, and a user's edits and deletions written back.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "db/database.h"
#include "ui/db_grid.h"
#include "ui/db_navigator.h"
#include "ui/host.h"

namespace {

class DBGridTest : public testing::Test {
 protected:
  void SetUp() override {
    // The process id in the name keeps test processes running at once from sharing a file; the
    // remove clears one left by an earlier run with the same id.
    path_ = std::filesystem::temp_directory_path() / ("voskel-grid-" + std::to_string(::getpid()) + ".abs");
    std::filesystem::remove(path_);
    database_ = std::make_unique<db::Database>(path_.string());
    ASSERT_TRUE(database_->Exec("CREATE TABLE headers (ResultID INTEGER, Score REAL, Peptide_A TEXT)"));
    // Score holds 12.34567 and 0.5 so that a display format shows both rounding and a dropped
    // leading zero.
    ASSERT_TRUE(database_->Exec("INSERT INTO headers VALUES (1, 12.34567, 'PEPTIDE'), (2, 0.5, 'KAA')"));
    table_.SetDatabase(database_.get());
    ASSERT_TRUE(table_.Open());
  }
  void TearDown() override {
    // The grid is unbound before the table closes, so the close does not reach it as a change.
    grid_.SetTable(nullptr);
    table_.Close();
    database_.reset();
    std::filesystem::remove(path_);
  }
  // Grid row 0 is the title row holding the field names; data rows start at 1.
  std::vector<std::string> Row(int r) const {
    std::vector<std::string> cells;
    for (int c = 0; c < grid_.ColCount(); ++c) cells.push_back(grid_.Cells(c, r));
    return cells;
  }

  std::filesystem::path path_;
  std::unique_ptr<db::Database> database_;
  // The table starts without a database; SetUp attaches it once the file exists.
  db::Table table_{nullptr, "headers"};
  ui::Form form_{"F", "F", 100, 100};
  ui::DBGrid grid_{&form_, "Grid"};
  ui::ScopedTestHost host_;
};

TEST_F(DBGridTest, TheGridShowsTheTableAndFollowsItsChanges) {
  std::vector<std::string> drawn;
  // The handler runs once per field, in column order, which is why drawn equals the title row; the
  // "#.###" format set here turns 12.34567 into "12.346" and 0.5 into ".5".
  grid_.OnDrawDataCell = [&](const std::string& field) {
    drawn.push_back(field);
    if (field == "Score") grid_.SetDisplayFormat(field, "#.###");
  };
  grid_.SetTable(&table_);
  EXPECT_EQ(Row(0), (std::vector<std::string>{"ResultID", "Score", "Peptide_A"}));
  EXPECT_EQ(Row(1), (std::vector<std::string>{"1", "12.346", "PEPTIDE"}));
  EXPECT_EQ(Row(2), (std::vector<std::string>{"2", ".5", "KAA"}));
  EXPECT_EQ(drawn, Row(0));

  table_.Append();
  table_.SetText("ResultID", "3");
  table_.Post();
  // Two records plus the posted one plus the title row give 4 grid rows.
  EXPECT_EQ(grid_.RowCount(), 4);
  EXPECT_EQ(grid_.Cells(0, 3), "3");
  // Record numbers map to grid rows one to one, since the title row takes row 0.
  table_.SetRecNo(1);
  EXPECT_EQ(grid_.Row(), 1);
  table_.Edit();
  table_.SetText("Peptide_A", "CHANGED");
  table_.Post();
  EXPECT_EQ(grid_.Cells(2, 1), "CHANGED");

  // While hidden the grid waits; shown again it is current.
  grid_.SetVisible(false);
  table_.Delete();
  // While hidden the grid still shows the deleted record: 4 rows until it is shown again, then 3,
  // with record 2's "KAA" moved up to row 1.
  EXPECT_EQ(grid_.RowCount(), 4);
  grid_.SetVisible(true);
  EXPECT_EQ(grid_.RowCount(), 3);
  EXPECT_EQ(grid_.Cells(2, 1), "KAA");

  table_.Close();
  // A closed table leaves only the title row.
  EXPECT_EQ(grid_.RowCount(), 1);
}

TEST_F(DBGridTest, ClicksKeysEditsAndDeletionsReachTheTable) {
  grid_.SetTable(&table_);
  int titleClicked = -1, cellClicks = 0;
  grid_.OnTitleClick = [&](int col) { titleClicked = col; };
  grid_.OnCellClick = [&] { ++cellClicks; };
  grid_.ClickHeader(1, false);
  EXPECT_EQ(titleClicked, 1);
  EXPECT_EQ(grid_.Cells(0, 1), "1") << "a title click does not sort the rows itself";

  // Clicking a cell moves the table's cursor to that cell's record.
  grid_.ClickCell(2, 2);
  EXPECT_EQ(table_.RecNo(), 2);
  EXPECT_EQ(cellClicks, 1);
  ui::KeyEvent up{ui::KeyUp};
  grid_.PressKey(up);
  EXPECT_TRUE(up.handled);
  EXPECT_EQ(table_.RecNo(), 1);

  grid_.EditCell(1, 2, "7.25");
  EXPECT_EQ(table_.FieldText(2, "Score"), "7.25");
  // Text that is no float is refused with a message, and the cell keeps its last posted value.
  grid_.EditCell(1, 2, "seven");
  EXPECT_TRUE(host_->Shown("'seven' is not a valid floating point value for field 'Score'"));
  EXPECT_EQ(grid_.Cells(1, 2), "7.25");

  grid_.SelectCell(0, 1);
  ui::KeyEvent del{ui::KeyDelete, true};
  // Answers are taken in order: Cancel keeps both records, OK deletes the selected record 1.
  host_->answers.push_back(ui::mbCancel);
  grid_.PressKey(del);
  EXPECT_EQ(table_.RecordCount(), 2);
  host_->answers.push_back(ui::mbOK);
  grid_.PressKey(del);
  EXPECT_TRUE(host_->Shown("Delete record?"));
  EXPECT_EQ(table_.RecordCount(), 1);
  EXPECT_EQ(grid_.Cells(2, 1), "KAA");
  // A second table on the same database shows that the deletion and the edit reached the file.
  db::Table fromFile(database_.get(), "headers");
  ASSERT_TRUE(fromFile.Open());
  EXPECT_EQ(fromFile.RecordCount(), 1);
  EXPECT_EQ(fromFile.FieldText(1, "Score"), "7.25");
}

TEST_F(DBGridTest, ARangeOfRowsIsSelectedAndOnlyTheUsersRowMovesAreReported) {
  ASSERT_TRUE(database_->Exec("INSERT INTO headers VALUES (3, 1, 'A'), (4, 2, 'B')"));
  // Rows inserted through SQL reach the table only after Refresh, giving four data rows.
  table_.Refresh();
  grid_.SetTable(&table_);
  grid_.RowSelect = grid_.RangeSelect = true;
  std::vector<int> moves;
  grid_.OnUserRowChange = [&](int row) { moves.push_back(row); };

  grid_.ClickCell(0, 2);
  // Bounds given in either order select rows 2 to 4.
  grid_.SelectRows(4, 2);
  for (int r = 0; r <= 4; ++r) EXPECT_EQ(grid_.RowSelected(r), r >= 2) << r;
  // The range is clamped to the data rows, 1 to 4.
  grid_.SelectRows(0, 9);  // the header row and rows past the list are no part of it
  EXPECT_EQ(grid_.SelectionTop(), 1);
  EXPECT_EQ(grid_.SelectionBottom(), 4);
  grid_.ClickCell(0, 3);  // a plain click makes its row the range again
  EXPECT_EQ(grid_.SelectionTop(), 3);
  EXPECT_EQ(grid_.SelectionBottom(), 3);

  // The table's own cursor moves the grid, keeping the range and reporting no user's move.
  grid_.SelectRows(2, 4);
  table_.SetRecNo(1);
  EXPECT_EQ(grid_.Row(), 1);
  EXPECT_EQ(grid_.SelectionTop(), 2);
  EXPECT_EQ(grid_.SelectionBottom(), 4);
  ui::KeyEvent down{ui::KeyDown};
  grid_.PressKey(down);
  // Reported are the clicks on rows 2 and 3 and the key move from row 1 to 2; neither SelectRows
  // nor SetRecNo(1) reports a move.
  EXPECT_EQ(moves, (std::vector<int>{2, 3, 2}));

  grid_.RangeSelect = false;
  grid_.SelectRows(1, 3);
  EXPECT_EQ(grid_.SelectionBottom(), 1) << "without RangeSelect a selection is one row";
}

TEST_F(DBGridTest, TheNavigatorMovesEditsAndDeletesThroughTheTable) {
  ui::DBNavigator nav(&form_, "Nav");
  nav.SetTable(&table_);
  grid_.SetTable(&table_);
  nav.BLast.Click();
  EXPECT_EQ(table_.RecNo(), 2);
  EXPECT_EQ(grid_.Row(), 2);
  nav.BFirst.Click();
  // The second BNext, already at the last record, leaves the cursor on record 2.
  nav.BNext.Click();
  nav.BNext.Click();
  EXPECT_EQ(table_.RecNo(), 2);
  nav.BPrior.Click();
  EXPECT_EQ(table_.RecNo(), 1);

  nav.BEdit.Click();
  table_.SetText("Score", "3.5");
  nav.BPost.Click();
  EXPECT_EQ(grid_.Cells(1, 1), "3.5");
  nav.BEdit.Click();
  table_.SetText("Score", "9");
  // Cancel drops the unposted 9, so the posted 3.5 stays.
  nav.BCancel.Click();
  EXPECT_EQ(table_.FieldText(1, "Score"), "3.5");

  host_->answers.push_back(ui::mbCancel);
  nav.BDelete.Click();
  EXPECT_EQ(table_.RecordCount(), 2);
  host_->answers.push_back(ui::mbOK);
  nav.BDelete.Click();
  EXPECT_EQ(table_.RecordCount(), 1);
  EXPECT_EQ(grid_.Cells(2, 1), "KAA");

  // Disabled (an operation runs), it leaves the table alone.
  nav.SetEnabled(false);
  // Disabled, the navigator's buttons do nothing, so no answer is queued or needed.
  nav.BDelete.Click();
  EXPECT_EQ(table_.RecordCount(), 1);
}

}  // namespace
