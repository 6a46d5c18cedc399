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
