// The database layer: tables read by record number and field name, copied into "MEMORY".
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "db/database.h"
#include "fapdb/hostile_files.h"

namespace {

// The file name includes the process id so that test processes running at the same time use
// different files. It is removed before and after each test.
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
    // The inner scope closes the writing Database before the same file is opened again for
    // reading.
    db::Database file(path_.string());
    ASSERT_TRUE(file.Ok());
    ASSERT_TRUE(file.Exec("CREATE TABLE headers (scan INTEGER, peptide_A TEXT, precursor_mass REAL)"));
    // The doubled quote in 'it''s' is SQL's escape for one apostrophe, which is read back as
    // "it's".
    ASSERT_TRUE(file.Exec("INSERT INTO headers VALUES (12, 'PEPTIDEK', 927.45), (13, 'it''s', NULL)"));
  }
  db::Database file(path_.string());
  // Table and field names are matched without regard to case: "HEADERS" and "Peptide_a" find the
  // lowercase names.
  db::Table table(&file, "HEADERS");
  ASSERT_TRUE(table.Open()) << table.Error();
  EXPECT_EQ(table.RecordCount(), 2);
  EXPECT_EQ(table.FieldText(1, "Peptide_a"), "PEPTIDEK");
  EXPECT_EQ(table.FieldText(2, "peptide_A"), "it's");
  EXPECT_EQ(table.FieldText(2, "precursor_mass"), "");
  EXPECT_EQ(table.FieldText(1, "no such field"), "");
  // Records are numbered from 1. Record 0, record 3 of two, an unknown field and a NULL value all
  // read as an empty string.
  EXPECT_EQ(table.FieldText(3, "scan"), "");
  EXPECT_EQ(table.FieldText(0, "scan"), "");

  db::Table copy = table.CopyTo(db::Database::Memory(), "MemTableHeaders");
  ASSERT_TRUE(copy.Active()) << copy.Error();
  EXPECT_EQ(copy.RecordCount(), 2);
  EXPECT_EQ(copy.FieldNames(), table.FieldNames());
  // The copy keeps the value as a number that std::stod turns back into exactly 927.45.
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

  // A table built on a null Database fails to open, and copying from it gives an inactive table
  // rather than an exception.
  db::Table none(nullptr, "headers");
  EXPECT_FALSE(none.Open());
  EXPECT_FALSE(none.CopyTo(db::Database::Memory(), "x").Active());

  const auto text = path_.string() + ".txt";
  std::ofstream(text) << "this is not a database file, just some words of text for the reader\n";
  db::Database notDb(text);
  db::Table t(&notDb, "headers");
  EXPECT_FALSE(t.Open());
  EXPECT_NE(t.Error().find("is not a database"), std::string::npos) << t.Error();
  // The error of the missing table is checked after the other tables have failed, so each Table
  // keeps its own error text.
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
  // With true, tables go from memory into the file. "Templates" replaces the file's "templates"
  // despite the different case, "kept" stays, and copy_a's index goes along.
  memory.CopyTablesWithFile(path_.string(), true, {{"copy_a", "Templates"}, {"copy_a", "second"}});
  {
    db::Database file;
    file.SetFileName(path_.string());
    ASSERT_TRUE(file.Open());
    EXPECT_EQ(file.TableNames(), (std::vector<std::string>{"kept", "Templates", "second"}));
    db::Table t(&file, "templates");
    ASSERT_TRUE(t.Open());
    EXPECT_EQ(t.FieldNames(), (std::vector<std::string>{"name", "n", "x"}));
    // Field indexes count from 0 here, so index 1 is the INTEGER field n.
    EXPECT_EQ(t.TypeOf(1), db::FieldType::Integer);
    EXPECT_EQ(t.FieldText(2, "name"), "two");
    EXPECT_TRUE(t.SetIndexName("copy_a_by_n"));
  }
  // Back into memory; a missing table leaves every target as it was.
  memory.Run("DROP TABLE IF EXISTS copy_b");
  // With false, tables come from the file into memory. The pair naming "absent" makes the whole
  // call throw, and the check that follows shows copy_b was not created either.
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

TEST_F(DatabaseTest, TextReadFromAFileNeverRunsAsSqlInEitherCopy) {
  const std::filesystem::path master = path_.string() + ".master", made = path_.string() + ".made";
  std::filesystem::remove(made);
  ASSERT_TRUE(RunOnFile(master, {"DROP TABLE IF EXISTS kept", "CREATE TABLE kept (y INTEGER)"}));
  // The declared type of mz is text made by TypeWithSql from the master path, a table name and a
  // second path. Each copy must keep that text unchanged, create no file at the second path and
  // leave the master's table in place.
  const std::string type = TypeWithSql("REAL", master, "kept", made);
  ASSERT_TRUE(RunOnFile(path_, {"CREATE TABLE peaks (\"mz\" " + Literal(type) + ", \"n\" INTEGER)",
                                "INSERT INTO peaks VALUES (1.5, 2)",
                                "CREATE TABLE keyed (\"a\" TEXT)", "CREATE INDEX bylength ON keyed (length(\"a\"))"}));
  db::Database& memory = db::Database::Memory();
  db::Database file;
  file.SetFileName(path_.string());
  ASSERT_TRUE(file.Open());
  const std::vector<std::pair<const char*, std::function<std::string()>>> copies = {
      {"table by table",
       [&] {
         const db::Table copy = db::Table(&file, "peaks").CopyTo(memory, "hostile_copy");
         return copy.Active() ? std::string() : copy.Error();
       }},
      {"with the file attached",
       [&] {
         memory.CopyTablesWithFile(path_.string(), false, {{"peaks", "hostile_copy"}});
         return std::string();
       }},
  };
  // Both copy routes, table by table and with the file attached, run the same checks on the
  // result, and the copy is dropped before the next route.
  for (const auto& [name, copy] : copies) {
    SCOPED_TRACE(name);
    EXPECT_EQ(copy(), "");
    db::Query declared(&memory);
    declared.SetSQL("SELECT type FROM pragma_table_info('hostile_copy') WHERE name = 'mz'");
    declared.Open();
    EXPECT_EQ(declared.FieldText(1, 0), type) << "the type is kept as text";
    db::Table copied(&memory, "hostile_copy");
    ASSERT_TRUE(copied.Open());
    EXPECT_EQ(copied.FieldText(1, "n"), "2");
    EXPECT_FALSE(std::filesystem::exists(made));
    db::Database check;
    check.SetFileName(master.string());
    ASSERT_TRUE(check.OpenReadOnly());
    EXPECT_TRUE(check.HasTable("kept"));
    memory.Run("DROP TABLE hostile_copy");
  }
  // An index that is no plain list of fields is named, and nothing is copied.
  EXPECT_EQ(db::Table(&file, "keyed").CopyTo(memory, "keyed_copy").Error(),
            "index bylength of table keyed is on an expression");
  EXPECT_FALSE(memory.HasTable("keyed_copy"));
  try {
    memory.CopyTablesWithFile(path_.string(), false, {{"keyed", "keyed_copy"}});
    ADD_FAILURE() << "copied";
  } catch (const db::Error& e) {
    EXPECT_STREQ(e.what(), "index bylength of table keyed is on an expression");
  }
  EXPECT_FALSE(memory.HasTable("keyed_copy"));
  std::filesystem::remove(master);
}

TEST_F(DatabaseTest, OneStatementRunsAtATimeAndAReadOnlyFileTakesNoWrite) {
  db::Database file(path_.string());
  ASSERT_TRUE(file.Exec("CREATE TABLE kept (y INTEGER)"));
  // One statement followed by a comment runs. Two statements are refused before either runs, so
  // "added" never exists and "kept" survives.
  EXPECT_TRUE(file.Exec("INSERT INTO kept VALUES (1); -- one statement, then a comment"));
  EXPECT_FALSE(file.Exec("CREATE TABLE added (x INTEGER); DROP TABLE kept"));
  EXPECT_NE(file.Error().find("more than one statement"), std::string::npos) << file.Error();
  EXPECT_FALSE(file.HasTable("added")) << "nothing of the text ran";
  EXPECT_TRUE(file.HasTable("kept"));
  EXPECT_THROW(file.Run("DELETE FROM kept; DROP TABLE kept"), db::Error);
  EXPECT_EQ(db::Table(&file, "kept").Open(), true);

  // The same Database object is pointed at the file again and reopened read-only. Exec then fails,
  // and a posted append throws.
  file.SetFileName(path_.string());
  ASSERT_TRUE(file.OpenReadOnly());
  EXPECT_FALSE(file.Exec("DROP TABLE kept"));
  db::Table kept(&file, "kept");
  ASSERT_TRUE(kept.Open());
  EXPECT_EQ(kept.RecordCount(), 1);
  kept.Append();
  kept.SetInteger("y", 2);
  EXPECT_THROW(kept.Post(), db::Error);
}

}  // namespace
