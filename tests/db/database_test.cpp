// The database layer: tables read by record number and field name, copied into "MEMORY".
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "db/database.h"

namespace {

class DatabaseTest : public testing::Test {
 protected:
  void SetUp() override {
    path_ = std::filesystem::temp_directory_path() / ("voskel-db-" + std::to_string(::getpid()) + ".abs");
    std::filesystem::remove(path_);
  }
  void TearDown() override { std::filesystem::remove(path_); }
  std::filesystem::path path_;
};

TEST_F(DatabaseTest, ATableIsReadByRecordAndFieldAndCopiedIntoMemory) {
  {
    db::Database file(path_.string());
    ASSERT_TRUE(file.Ok());
    ASSERT_TRUE(file.Exec("CREATE TABLE headers (scan INTEGER, peptide_A TEXT, precursor_mass REAL)"));
    ASSERT_TRUE(file.Exec("INSERT INTO headers VALUES (12, 'PEPTIDEK', 927.45), (13, 'it''s', NULL)"));
  }
  db::Database file(path_.string());
  db::Table table(&file, "HEADERS");
  ASSERT_TRUE(table.Open()) << table.Error();
  EXPECT_EQ(table.RecordCount(), 2);
  EXPECT_EQ(table.FieldText(1, "Peptide_a"), "PEPTIDEK");
  EXPECT_EQ(table.FieldText(2, "peptide_A"), "it's");
  EXPECT_EQ(table.FieldText(2, "precursor_mass"), "");
  EXPECT_EQ(table.FieldText(1, "no such field"), "");
  EXPECT_EQ(table.FieldText(3, "scan"), "");
  EXPECT_EQ(table.FieldText(0, "scan"), "");

  db::Table copy = table.CopyTo(db::Database::Memory(), "MemTableHeaders");
  ASSERT_TRUE(copy.Active()) << copy.Error();
  EXPECT_EQ(copy.RecordCount(), 2);
  EXPECT_EQ(copy.FieldNames(), table.FieldNames());
  EXPECT_EQ(std::stod(copy.FieldText(1, "precursor_mass")), 927.45);
  EXPECT_EQ(copy.FieldText(2, "scan"), "13");
  // A second copy under the same name replaces the first.
  EXPECT_EQ(table.CopyTo(db::Database::Memory(), "MemTableHeaders").RecordCount(), 2);
  EXPECT_TRUE(copy.Drop());
  EXPECT_FALSE(copy.Active());
  EXPECT_FALSE(db::Database::Memory().HasTable("MemTableHeaders"));
}

TEST_F(DatabaseTest, AMissingTableOrAFileThatIsNoDatabaseLeavesTheTableClosed) {
  db::Database file(path_.string());
  db::Table missing(&file, "headers");
  EXPECT_FALSE(missing.Open());
  EXPECT_FALSE(missing.Error().empty());
  EXPECT_EQ(missing.RecordCount(), 0);

  db::Table none(nullptr, "headers");
  EXPECT_FALSE(none.Open());
  EXPECT_FALSE(none.CopyTo(db::Database::Memory(), "x").Active());

  const auto text = path_.string() + ".txt";
  std::ofstream(text) << "this is not a database file, just some words of text for the reader\n";
  db::Database notDb(text);
  db::Table t(&notDb, "headers");
  EXPECT_FALSE(t.Open());
  EXPECT_NE(t.Error().find("is not a database"), std::string::npos) << t.Error();
  EXPECT_EQ(missing.Error(), "no table headers");
  std::filesystem::remove(text);
}

}  // namespace

namespace {

TEST_F(DatabaseTest, TablesCopiedWithAFileArriveWholeWithTheirTypesOrNotAtAll) {
  db::Database& memory = db::Database::Memory();
  memory.Run("DROP TABLE IF EXISTS copy_a");
  memory.Run("CREATE TABLE copy_a (name TEXT, n INTEGER, x REAL)");
  memory.Run("CREATE INDEX copy_a_by_n ON copy_a (n)");
  memory.Run("INSERT INTO copy_a VALUES ('one', 1, 0.5), ('two', 2, 1.5)");
  {
    db::Database file(path_.string());
    file.Run("CREATE TABLE templates (old TEXT)");
    file.Run("CREATE TABLE kept (y INTEGER)");
  }
  memory.CopyTablesWithFile(path_.string(), true, {{"copy_a", "Templates"}, {"copy_a", "second"}});
  {
    db::Database file;
    file.SetFileName(path_.string());
    ASSERT_TRUE(file.Open());
    EXPECT_EQ(file.TableNames(), (std::vector<std::string>{"kept", "Templates", "second"}));
    db::Table t(&file, "templates");
    ASSERT_TRUE(t.Open());
    EXPECT_EQ(t.FieldNames(), (std::vector<std::string>{"name", "n", "x"}));
    EXPECT_EQ(t.TypeOf(1), db::FieldType::Integer);
    EXPECT_EQ(t.FieldText(2, "name"), "two");
    EXPECT_TRUE(t.SetIndexName("copy_a_by_n"));
  }
  // Back into memory; a missing table leaves every target as it was.
  memory.Run("DROP TABLE IF EXISTS copy_b");
  EXPECT_THROW(memory.CopyTablesWithFile(path_.string(), false, {{"second", "copy_b"}, {"absent", "copy_c"}}),
               db::Error);
  EXPECT_FALSE(memory.HasTable("copy_b"));
  memory.CopyTablesWithFile(path_.string(), false, {{"second", "copy_b"}});
  db::Table b(&memory, "copy_b");
  ASSERT_TRUE(b.Open());
  EXPECT_EQ(b.RecordCount(), 2);
  EXPECT_EQ(b.FieldText(1, "x"), "0.5");
  memory.Run("DROP TABLE copy_a");
  memory.Run("DROP TABLE copy_b");
}

}  // namespace
