// Writing through the database layer: typed setters, append, edit, post and delete by
// field name, the cursor, index order, restructuring, table copies with their indexes and
// bound queries.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <random>
#include <string>

#include "db/database.h"

namespace {

class TableEditTest : public testing::Test {
 protected:
  void SetUp() override {
    path_ = std::filesystem::temp_directory_path() / ("voskel-edit-" + std::to_string(::getpid()) + ".abs");
    std::filesystem::remove(path_);
    {
      db::Database make(path_.string());
      // The column free has no declared type. The other three are REAL, INTEGER and TEXT, which
      // the setters convert to.
      ASSERT_TRUE(make.Exec("CREATE TABLE peaks (mz REAL, charge INTEGER, label TEXT, free)"));
      // The index bycharge is used later to check that records can be read in index order.
      ASSERT_TRUE(make.Exec("CREATE INDEX bycharge ON peaks (charge)"));
    }
    database_.SetFileName(path_.string());
    ASSERT_TRUE(database_.Open()) << database_.Error();
  }
  void TearDown() override {
    database_.Close();
    std::filesystem::remove(path_);
  }
  void AppendPeak(db::Table& t, const std::string& mz, const std::string& charge, const std::string& label) {
    t.Append();
    // Field names are given in mixed case on purpose, since lookups ignore case.
    t.SetText("MZ", mz);
    t.SetText("Charge", charge);
    t.SetText("label", label);
    t.Post();
  }

  std::filesystem::path path_;
  db::Database database_;
};

TEST_F(TableEditTest, TextSettersConvertToTheFieldTypeAndRefuseWhatIsNoNumber) {
  db::Table t(&database_, "peaks");
  ASSERT_TRUE(t.Open());
  struct Case {
    const char* field;
    const char* text;
    const char* stored;  // as read back after reopening; nullptr: refused
  };
  const Case cases[] = {
      {"mz", "445.25", "445.25"},   {"mz", " 12 ", "12.0"}, {"mz", "", ""},       {"mz", "12,5", nullptr},
      {"charge", "3", "3"},         {"charge", "", ""},     {"charge", "2.5", nullptr}, {"charge", "x", nullptr},
      {"label", "it's", "it's"},    {"label", "", ""},      {"free", "abc", "abc"},
  };
  for (const Case& c : cases) {
    t.Append();
    if (!c.stored) {
      EXPECT_THROW(t.SetText(c.field, c.text), db::Error) << c.field << " " << c.text;
      // Cancel leaves the append state after a refused setter, so the next case can call Append.
      t.Cancel();
      continue;
    }
    t.SetText(c.field, c.text);
    t.Post();
    // The record just posted is the last one, so RecordCount() is its record number.
    EXPECT_EQ(t.FieldText(t.RecordCount(), c.field), c.stored) << c.field << " " << c.text;
  }
  const int posted = t.RecordCount();
  // Calling Open again rereads the file, which checks that what was posted reached the database.
  ASSERT_TRUE(t.Open());
  ASSERT_EQ(t.RecordCount(), posted);
  int r = 0;
  for (const Case& c : cases)
    if (c.stored) EXPECT_EQ(t.FieldText(++r, c.field), c.stored) << c.field << " " << c.text;
  // "" is stored as null, not as an empty text.
  db::Query nulls(&database_);
  nulls.SetSQL("select count(*) as n from peaks where label is null");
  nulls.Open();
  // Eight cases are stored and only "it's" gives label a value. The empty label and the other
  // seven records hold null, so the count is 8 - 1 = 7.
  EXPECT_EQ(nulls.FieldText(1, "n"), std::to_string(posted - 1));
  // The table is not in append or edit mode after Post, so the setter throws.
  EXPECT_THROW(t.SetText("mz", "1"), db::Error) << "not in edit mode";
  t.Append();
  EXPECT_THROW(t.SetText("nofield", "1"), db::Error);
}

// A float kept in a record, or written into a text field, reads as printf's "%.15g" made
// whole: the fast formatting against the plain one over every range of magnitudes, the
// boundaries of 15 digits and the values that are no number.
TEST(RealText, MatchesThePlainFormattingEverywhere) {
  // The fixed seed makes the 60 000 generated values the same on every run. They are added after
  // the hand-picked edges: signed zeros, the 15/16-digit boundary, extremes, the smallest
  // subnormal, infinities and NaNs of both signs.
  std::mt19937_64 random(72);
  std::vector<double> values = {0.0,    -0.0,        1.0,    -1.0,   0.1,     1e15,     1e16,      999999999999999.0,
                                1e-5,   1e-4,        123456789012345.6,      0.30000000000000004, 1e300, -1e-300,
                                5e-324, 1.7976931348623157e308, std::numeric_limits<double>::infinity(),
                                -std::numeric_limits<double>::infinity(), std::numeric_limits<double>::quiet_NaN(),
                                -std::numeric_limits<double>::quiet_NaN()};
  for (int i = 0; i < 20000; ++i) {
    double x;
    const uint64_t bits = random();
    // A random 64-bit pattern copied into a double covers every class of value, NaN and subnormal
    // included.
    std::memcpy(&x, &bits, sizeof x);
    values.push_back(x);
    // This line covers mantissas up to 2000 scaled by 2^-60 through 2^59. The next line covers
    // values that are first rounded through float, as stored peak masses are.
    values.push_back(std::ldexp(static_cast<double>(random() % 2000000) / 1000.0, static_cast<int>(random() % 120) - 60));
    values.push_back(static_cast<double>(static_cast<float>(static_cast<double>(random() % 100000000) / 1000.0)));
  }
  for (const double x : values) ASSERT_EQ(db::RealText(x), db::RealTextPlain(x)) << db::RealTextPlain(x);
}

TEST_F(TableEditTest, EditDeleteAndTheCursorKeepTableAndFileTogether) {
  db::Table t(&database_, "peaks");
  ASSERT_TRUE(t.Open());
  // An empty table has record number 0 and is at Eof.
  EXPECT_EQ(t.RecNo(), 0);
  EXPECT_TRUE(t.Eof());
  AppendPeak(t, "300.5", "2", "y7");
  AppendPeak(t, "100.25", "1", "b2");
  AppendPeak(t, "200", "3", "");
  // After three appends, the cursor stays on the last posted record, number 3.
  EXPECT_EQ(t.RecNo(), 3);
  t.SetRecNo(2);
  t.Edit();
  t.SetInteger("charge", 4);
  t.Post();
  EXPECT_EQ(t.AsInteger("charge"), 4);
  EXPECT_EQ(t.AsText("label"), "b2");
  t.SetRecNo(1);
  // Deleting record 1 removes 300.5. The walk from First to Eof then sees the other two in
  // insertion order, with "200" read back as "200.0".
  t.Delete();
  EXPECT_EQ(t.RecordCount(), 2);
  std::vector<std::string> seen;
  for (t.First(); !t.Eof(); t.Next()) seen.push_back(t.AsText("mz") + "/" + t.AsText("charge"));
  EXPECT_EQ(seen, (std::vector<std::string>{"100.25/4", "200.0/3"}));

  db::Table again(&database_, "peaks");
  ASSERT_TRUE(again.Open());
  EXPECT_EQ(again.RecordCount(), 2);
  EXPECT_EQ(again.FieldText(1, "charge"), "4");

  // The index orders the records; an unknown index leaves the order.
  ASSERT_TRUE(again.SetIndexName("BYCHARGE"));
  EXPECT_EQ(again.FieldText(1, "charge"), "3");
  EXPECT_FALSE(again.SetIndexName("bynothing"));
  EXPECT_EQ(again.FieldText(1, "charge"), "3");
  again.EmptyTable();
  EXPECT_EQ(again.RecordCount(), 0);
  // EmptyTable ran through a second Table on the same file, and Refresh is what makes t see the
  // empty table.
  ASSERT_TRUE(t.Refresh());
  EXPECT_EQ(t.RecordCount(), 0);

  // A closed database closes its tables; writing then is refused.
  database_.Close();
  // Closing the database leaves t inactive, and Append on it throws.
  EXPECT_FALSE(t.Active());
  EXPECT_THROW(t.Append(), db::Error);
}

TEST_F(TableEditTest, CopiesKeepTypesAndIndexesReplaceTheTargetAndNeverTouchTheSource) {
  db::Table t(&database_, "peaks");
  ASSERT_TRUE(t.Open());
  AppendPeak(t, "300.5", "2", "y7");
  AppendPeak(t, "100.25", "1", "it's");

  // Within the same database: the index name is taken, so the copy's gets a prefix.
  db::Table copy = t.CopyTo(database_, "scan_1");
  ASSERT_TRUE(copy.Active()) << copy.Error();
  EXPECT_EQ(copy.RecordCount(), 2);
  EXPECT_EQ(copy.TypeOf(copy.FieldIndex("charge")), db::FieldType::Integer);
  EXPECT_EQ(copy.TypeOf(copy.FieldIndex("mz")), db::FieldType::Float);
  EXPECT_TRUE(copy.SetIndexName("scan_1_bycharge"));
  EXPECT_EQ(copy.FieldText(1, "label"), "it's");
  copy.Append();
  // The copy keeps the INTEGER type, so non-numeric text is refused there as in the source.
  EXPECT_THROW(copy.SetText("charge", "two"), db::Error);
  copy.Cancel();

  // Into MEMORY, twice under one name: the second replaces the first.
  db::Table memory = t.CopyTo(db::Database::Memory(), "memcopy");
  ASSERT_TRUE(memory.Active());
  AppendPeak(memory, "1", "1", "");
  // The appended third record disappears because the second copy replaces the table rather than
  // adding to it.
  memory = t.CopyTo(db::Database::Memory(), "memcopy");
  EXPECT_EQ(memory.RecordCount(), 2);
  // In memory, the copied index keeps the name bycharge.
  EXPECT_TRUE(memory.SetIndexName("bycharge"));
  EXPECT_TRUE(memory.Drop());

  // A copy onto its own table, named in other case, fails. The source keeps both records, and
  // memcopy never appears among the file's tables.
  EXPECT_FALSE(t.CopyTo(database_, "PEAKS").Active()) << "onto itself";
  ASSERT_TRUE(t.Refresh());
  EXPECT_EQ(t.RecordCount(), 2);
  EXPECT_EQ(database_.TableNames(), (std::vector<std::string>{"peaks", "scan_1"}));
}

TEST_F(TableEditTest, FieldsAreAddedAndRenamedAndQueriesBindTheirValues) {
  db::Table t(&database_, "peaks");
  ASSERT_TRUE(t.Open());
  AppendPeak(t, "300.5", "2", "O'Brien's");
  // The new text field is added last and has type Text. The rename keeps its place and the
  // existing record.
  t.AddTextField("Temperature", 50);
  EXPECT_EQ(t.FieldNames().back(), "Temperature");
  EXPECT_EQ(t.TypeOf(t.FieldIndex("temperature")), db::FieldType::Text);
  t.RenameField("temperature", "Heat");
  EXPECT_EQ(t.FieldNames().back(), "Heat");
  EXPECT_EQ(t.RecordCount(), 1);
  EXPECT_THROW(t.RenameField("nofield", "x"), db::Error);

  db::Query q(&database_);
  q.SetSQL("select * from peaks where label = ?1 and charge = ?2");
  // Values are bound to ?1 and ?2, so the apostrophes in the label need no escaping.
  q.Bind(1, "O'Brien's");
  q.Bind(2, 2);
  q.Open();
  ASSERT_EQ(q.RecordCount(), 1);
  EXPECT_EQ(q.AsFloat("mz"), 300.5);
  q.SetSQL("select * from nowhere");
  EXPECT_THROW(q.Open(), db::Error);
}

TEST_F(TableEditTest, AFileThatIsNoDatabaseOrIsMissingIsNotOpened) {
  const std::string text = path_.string() + ".txt";
  // The file starts with the words "SQLite format 3" but holds prose, and opening still fails with
  // "is no database".
  std::ofstream(text) << "SQLite format 3 - but only in its first words, the rest is prose\n";
  db::Database notDb;
  notDb.SetFileName(text);
  EXPECT_FALSE(notDb.Open());
  EXPECT_FALSE(notDb.Connected());
  EXPECT_NE(notDb.Error().find("is no database"), std::string::npos) << notDb.Error();
  std::filesystem::remove(text);
  // After the file is removed, opening its name fails and creates no file.
  notDb.SetFileName(text);
  EXPECT_FALSE(notDb.Open());
  EXPECT_FALSE(std::filesystem::exists(text)) << "opening never creates a file";
}

}  // namespace
