// Database files whose schema carries SQL or is not the program's own: the database window
// refuses them by name before anything is written, and nothing outside the file changes.
#include <gtest/gtest.h>

#include "fapdb/db_fixture.h"
#include "fapdb/hostile_files.h"
#include "input/fasta_writers.h"

namespace {

namespace fs = std::filesystem;

// Fixture over the database window that makes damaged copies of the master copy and checks that
// opening them changes nothing.
class HostileDatabaseTest : public DatabaseWindowTest {
 protected:
  // The file every hostile database is copied from.
  fs::path Master() const { return dbFolder_ / "mastercopy.abs"; }
  // The file the SQL hidden in a type would create; while it stays absent, that SQL never ran.
  fs::path Made() const { return dbFolder_ / "made-by-the-file.abs"; }
  // A working database copied from the master copy and then changed by `statements`.
  fs::path Hostile(const std::vector<std::string>& statements) {
    // One fixed name, removed first, so each case starts from a fresh copy of the master rather
    // than from the previous case's changes.
    const fs::path file = root_ / "hostile.abs";
    fs::remove(file);
    // EXPECT rather than ASSERT: a failed copy or statement is reported, and the path is still
    // returned.
    EXPECT_TRUE(CopyFileByStream(Master().string(), file.string()));
    EXPECT_TRUE(RunOnFile(file, statements));
    return file;
  }
  // "headers" made again with one field declared as `type`.
  std::vector<std::string> HeadersWithType(const std::string& field, const std::string& type) const {
    // Builds the field list in HeaderFields order, with each name in double quotes; only `field`
    // gets `type`, written as a text literal so its whole text becomes the declared type.
    std::string definition;
    for (const SpectralField& f : HeaderFields())
      definition += std::string(definition.empty() ? "" : ", ") + '"' + f.name + "\" " +
                    (f.name == field ? Literal(type) : std::string(f.type));
    // Dropping and creating again leaves headers empty and with the new declaration.
    return {"DROP TABLE headers", "CREATE TABLE headers (" + definition + ")"};
  }
};

TEST_F(HostileDatabaseTest, AFileWhoseSchemaIsNotTheProgramsIsRefusedByNameAndNothingOutsideItChanges) {
  struct Case {
    const char* name;
    std::vector<std::string> statements;
    std::string reason;  // what the refusal says
  };
  const Case cases[] = {
      {"SQL in a type of headers", HeadersWithType("Score", TypeWithSql("REAL", Master(), "headers", Made())),
       "field Score of table headers has the type \"REAL); ATTACH DATABASE"},
      {"SQL in a type of the peak template",
       {"DROP TABLE scandata",
        "CREATE TABLE scandata (\"mz\" " + Literal(TypeWithSql("REAL", Master(), "scandata", Made())) +
            ", \"intensity\" REAL, \"peakcharge\" INTEGER, \"peaktype\" TEXT, \"iontype\" TEXT, \"ioncount\" INTEGER)"},
       "field mz of table scandata has the type"},
      {"SQL in a default", {"ALTER TABLE Sample ADD COLUMN \"site\" VARCHAR(50) DEFAULT 'x''); DROP TABLE headers; --'"},
       "field site of table Sample has a default value"},
      {"an expression index", {"CREATE INDEX bylowerfile ON headers (lower(\"File\"))"},
       "index bylowerfile of table headers is on an expression"},
      {"an index with a condition", {"CREATE INDEX bygood ON headers (\"Score\") WHERE \"Score\" > 10"},
       "index bygood of table headers has a condition"},
      {"a view named like a table", {"DROP TABLE headers", "CREATE VIEW headers AS SELECT * FROM Sample"},
       "it holds a view headers"},
      {"a trigger", {"CREATE TRIGGER wipe AFTER INSERT ON headers BEGIN DELETE FROM Sample; END"},
       "it holds a trigger wipe"},
      {"a missing table", {"DROP TABLE Proteins"}, "it has no table Proteins"},
      {"a missing field", {"DROP TABLE scandata", "CREATE TABLE scandata (\"mz\" REAL)"},
       "table scandata has no field intensity"},
      {"a peak table without its fields", {"CREATE TABLE scan_3 (\"x\" INTEGER)"}, "table scan_3 has no field mz"},
      {"an empty file", {"DROP TABLE headers", "DROP TABLE scandata", "DROP TABLE Sample", "DROP TABLE Proteins"},
       "it holds no tables"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path file = Hostile(c.statements);
    // Taken after the hostile file is made, so only what Open writes can differ.
    const auto before = FolderPicture(root_);
    // Cleared so that back() is this case's refusal, not an earlier message.
    host_->messages.clear();
    Open(file.string());
    EXPECT_EQ(FolderPicture(root_), before) << "written: the file, the master copy or a file beside them";
    // Checked apart from the picture, since the ATTACH in a type would create Made().
    EXPECT_FALSE(fs::exists(Made()));
    ASSERT_FALSE(host_->messages.empty());
    EXPECT_NE(host_->messages.back().find(file.string() + " is not a database of identified scans: " + c.reason),
              std::string::npos)
        << host_->messages.back();
    // A refused file leaves the window without a database: not connected, caption "none", box
    // unticked.
    EXPECT_FALSE(FormDB->DbVoskel.Connected());
    EXPECT_EQ(FormDB->LCurrentDB.Caption(), "none");
    EXPECT_FALSE(FormDB->CbIncludeDB.Checked());
  }
}

TEST_F(HostileDatabaseTest, AFileOfZeroBytesIsRefusedAndStaysEmpty) {
  const fs::path file = root_ / "empty.abs";
  // The temporary stream creates the empty file and closes it at the end of the statement.
  std::ofstream{file};
  Open(file.string());
  // Still zero bytes shows that opening wrote nothing, not even a header.
  EXPECT_EQ(fs::file_size(file), 0u);
  ASSERT_FALSE(host_->messages.empty());
  EXPECT_NE(host_->messages.back().find("it holds no tables"), std::string::npos) << host_->messages.back();
}

// The doubled quote keeps the name as scan_9"); DROP TABLE headers; --, a table with all the peak
// fields.
TEST_F(HostileDatabaseTest, SqlInATableNameStaysANameAndTheArchiveTouchesOnlyItsOwnFile) {
  // Names are always quoted: such a table is one more peak table, and the archive runs.
  const fs::path file = Hostile({"CREATE TABLE \"scan_9\"\"); DROP TABLE headers; --\" (\"mz\" REAL, \"intensity\" "
                                 "REAL, \"peakcharge\" INTEGER, \"peaktype\" TEXT, \"iontype\" TEXT, \"ioncount\" "
                                 "INTEGER)"});
  // Only the folder of master copies is pictured, since archiving writes into the opened file
  // itself.
  const auto master = FolderPicture(dbFolder_);
  Open(file.string());
  ASSERT_TRUE(FormDB->DbVoskel.Connected());
  AddSampleResult(1, 30);
  FormDB->Button1.Click();
  EXPECT_TRUE(Said("All done !"));
  EXPECT_EQ(FolderPicture(dbFolder_), master);
  // headers still exists and holds rows, so the DROP in the name never ran.
  EXPECT_GE(RowsOf(file.string(), "headers"), 1);
  // The table is looked up by its raw name; it exists and still holds no rows.
  EXPECT_EQ(RowsOf(file.string(), "scan_9\"); DROP TABLE headers; --"), 0);
}

}  // namespace
