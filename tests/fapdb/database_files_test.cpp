// The database window's files: the master copy, and the "File" menu's open, create,
// rename, empty and close.
#include <gtest/gtest.h>

#include <fstream>

#include "fapdb/db_fixture.h"
#include "shell/form_main.h"
#include "ui/dispatch.h"

namespace {

namespace fs = std::filesystem;

using DatabaseFiles = DatabaseWindowTest;

// Bytes reads a whole file in binary. A missing file gives an empty string, because the failed
// stream's iterator equals the end iterator.
std::string Bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// This test checks the master copy in the source tree. When VOSKEL_WRITE_MASTERCOPY is set, the
// file is first deleted and rebuilt with MakeMasterCopy. The file must then hold the four tables
// in order, with no rows in any of them.
TEST(MasterCopy, TheShippedMasterCopyHoldsTheFourEmptyTablesWithTheirIndexes) {
  const std::string shipped = std::string(VOSKEL_SOURCE_DIR) + "/database/mastercopy.abs";
  if (std::getenv("VOSKEL_WRITE_MASTERCOPY")) {
    fs::remove(shipped);
    MakeMasterCopy(shipped);
  }
  db::Database file;
  file.SetFileName(shipped);
  ASSERT_TRUE(file.Open()) << "make it with VOSKEL_WRITE_MASTERCOPY=1 test_fapdb --gtest_filter=MasterCopy.*";
  EXPECT_EQ(file.TableNames(), (std::vector<std::string>{"headers", "scandata", "Sample", "Proteins"}));
  db::Table headers(&file, "headers");
  ASSERT_TRUE(headers.Open());
  // The loop reads the headers fields by their positions in HeaderFields, so names and types must
  // follow the same order. "INTEGER" maps to Integer, "REAL" to Float and anything else to Text,
  // and every field's index name must be accepted.
  ASSERT_EQ(headers.FieldNames().size(), 28u);
  for (size_t f = 0; f < HeaderFields().size(); ++f) {
    const SpectralField& field = HeaderFields()[f];
    EXPECT_EQ(headers.FieldNames()[f], field.name);
    const db::FieldType want = std::string(field.type) == "INTEGER" ? db::FieldType::Integer
                               : std::string(field.type) == "REAL"  ? db::FieldType::Float
                                                                    : db::FieldType::Text;
    EXPECT_EQ(headers.TypeOf(static_cast<int>(f)), want) << field.name;
    EXPECT_TRUE(headers.SetIndexName(field.index)) << field.index;
  }
  for (const char* table : {"headers", "scandata", "Sample", "Proteins"}) {
    db::Table t(&file, table);
    ASSERT_TRUE(t.Open()) << table;
    EXPECT_EQ(t.RecordCount(), 0) << table;
  }
}

// At start the label reads "None", while after a close it reads "none". A missing database folder
// is logged as an error, and the working directory is left at DataDir.
TEST_F(DatabaseFiles, TheWindowStartsWithNoDatabaseAndLogsItsFolders) {
  EXPECT_EQ(FormDB->LCurrentDB.Caption(), "None");
  EXPECT_FALSE(FormDB->CbIncludeDB.Checked());
  EXPECT_EQ(FormDB->PageControl1.ActivePage(), &FormDB->TabSheet1);
  EXPECT_TRUE(Said("programdirectory is: " + ProgramDir));
  // The database folder did not exist when the window was made; the working directory is
  // the data folder's.
  EXPECT_TRUE(Said("Error! Database-directory could not be located"));
  EXPECT_EQ(fs::current_path(), fs::path(DataDir));
  EXPECT_TRUE(FormMain->Resultdatabase1.Visible());
  FormMain->Resultdatabase1.Click();
  EXPECT_TRUE(FormDB->Visible());
}

// Create adds ".abs", logs the canonical path, shows "(Open)" and leaves CbIncludeDB unticked. The
// new file is a byte-for-byte copy of dbFolder_'s mastercopy.abs.
TEST_F(DatabaseFiles, CreateOpenAndCloseSetLabelsTicksAndTables) {
  const std::string x = Create("x");
  EXPECT_EQ(fs::path(x).filename(), "x.abs");
  EXPECT_TRUE(Said("OK! A new database was created as: " + fs::weakly_canonical(x).string()));
  EXPECT_EQ(FormDB->LCurrentDB.Caption(), "x.abs (Open)");
  EXPECT_FALSE(FormDB->CbIncludeDB.Checked());
  for (db::Table* t : {&FormDB->TableHeaders, &FormDB->TableScanData, &FormDB->TableSample, &FormDB->TableProteins})
    EXPECT_TRUE(t->Active()) << t->TableName();
  EXPECT_EQ(Bytes(x), Bytes((dbFolder_ / "mastercopy.abs").string()));
  EXPECT_EQ(FormDB->ListBoxDbParameters.Items.Items(), (std::vector<std::string>{"file"}));
  EXPECT_EQ(FormDB->DBGridHeaders.Cells(0, 0), "ResultID");

  // Closing deactivates the tables and leaves only the grid's title row.
  FormDB->CloseDatabase1Click();
  EXPECT_EQ(FormDB->LCurrentDB.Caption(), "none");
  EXPECT_FALSE(FormDB->TableHeaders.Active());
  EXPECT_EQ(FormDB->DBGridHeaders.RowCount(), 1);

  // Opening an existing file shows the bare name and ticks CbIncludeDB, and the fourth column gets
  // width 100. Closing again unticks it.
  Open(x);
  EXPECT_TRUE(Said("opening database x.abs"));
  EXPECT_EQ(FormDB->LCurrentDB.Caption(), "x.abs");
  EXPECT_TRUE(FormDB->CbIncludeDB.Checked());
  for (db::Table* t : {&FormDB->TableHeaders, &FormDB->TableSample, &FormDB->TableProteins})
    EXPECT_TRUE(t->Active()) << t->TableName();
  EXPECT_EQ(FormDB->DBGridHeaders.ColWidth(3), 100);
  FormDB->CloseDatabase1Click();
  EXPECT_TRUE(Said("Closing database: " + fs::weakly_canonical(x).string()));
  EXPECT_FALSE(FormDB->CbIncludeDB.Checked()) << "a search must not use a closed database";
}

// Create appends ".abs" and rename appends ".ABS", unless the typed name already ends in ".abs" in
// any case. So "notes.abs.txt" gets ".abs", and "copyabs", which has no dot, gets ".ABS". Each
// pushed path is the name the next file choice returns.
TEST_F(DatabaseFiles, TheExtensionIsAddedOnlyWhenTheTypedNameLacksIt) {
  struct Case {
    bool rename;
    const char* typed;
    const char* made;
  };
  const Case cases[] = {{false, "bsa_db", "bsa_db.abs"},         {false, "bsa_db2.abs", "bsa_db2.abs"},
                        {false, "upper.ABS", "upper.ABS"},        {false, "notes.abs.txt", "notes.abs.txt.abs"},
                        {true, "copy", "copy.ABS"},               {true, "copy2.abs", "copy2.abs"},
                        {true, "copy3.Abs", "copy3.Abs"},         {true, "copyabs", "copyabs.ABS"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    // A rename needs an open source, so each rename case creates source.abs first and removes it
    // at the end.
    if (c.rename) Create("source");
    host_->files.push_back({(dbFolder_ / c.typed).string()});
    if (c.rename)
      FormDB->Savedatabase1Click();
    else
      FormDB->Createnewdatabase1Click();
    EXPECT_TRUE(fs::exists(dbFolder_ / c.made));
    // No second extension may be appended to a name that already has one.
    EXPECT_FALSE(fs::exists(dbFolder_ / (std::string(c.made) + (c.rename ? ".ABS" : ".abs"))));
    EXPECT_EQ(FormDB->LCurrentDB.Caption(), std::string(c.made) + (c.rename ? "" : " (Open)"));
    EXPECT_TRUE(FormDB->DbVoskel.Connected());
    FormDB->CloseDatabase1Click();
    fs::remove(dbFolder_ / "source.abs");
  }
}

// The master copy is recognised whatever its case, by Open as well as by Create, while
// "mastercopy2" and "mastercopy3" are ordinary names. The memo is cleared each round, so Said sees
// only that case's log.
TEST_F(DatabaseFiles, TheMasterCopyIsRefusedInAnyCaseAndAnOverwriteIsAsked) {
  struct Case {
    const char* name;
    bool viaCreate;
    bool refused;
  };
  const Case cases[] = {{"mastercopy.abs", false, true},  {"MasterCopy.ABS", false, true},
                        {"mastercopy2.abs", false, false}, {"mastercopy", true, true},
                        {"MASTERCOPY.abs", true, true},    {"mastercopy3", true, false}};
  fs::copy_file(dbFolder_ / "mastercopy.abs", dbFolder_ / "mastercopy2.abs");
  fs::copy_file(dbFolder_ / "mastercopy.abs", dbFolder_ / "MasterCopy.ABS");
  for (const Case& c : cases) {
    FormDB->MemoDB.Lines.Clear();
    if (c.viaCreate) Create(c.name);
    else Open((dbFolder_ / c.name).string());
    EXPECT_EQ(Said("Hint! You cannot work directly on the master-copy"), c.refused) << c.name;
    EXPECT_EQ(FormDB->DbVoskel.Connected(), !c.refused) << c.name;
    FormDB->CloseDatabase1Click();
  }
  // Create onto an existing file asks; Cancel leaves it.
  const std::string y = Create("y");
  FormDB->CloseDatabase1Click();
  std::ofstream(y, std::ios::app) << "x";
  const std::string before = Bytes(y);
  host_->answers.push_back(ui::mbCancel);
  Create("y");
  EXPECT_EQ(Bytes(y), before);
  EXPECT_FALSE(FormDB->DbVoskel.Connected());
  host_->answers.push_back(ui::mbOK);
  Create("y");
  EXPECT_TRUE(FormDB->DbVoskel.Connected());
}

// Renaming copies the open file to y.ABS, including its Sample row, and reopens all four tables on
// the copy. work.abs keeps its bytes.
TEST_F(DatabaseFiles, RenameCopiesToANewFileRefusingItselfAndTheMaster) {
  const std::string work = Create("work");
  FormDB->TableSample.Append();
  FormDB->TableSample.SetText("file", "a.mgf");
  FormDB->TableSample.Post();
  const std::string before = Bytes(work);

  host_->files.push_back({(dbFolder_ / "y").string()});
  FormDB->Savedatabase1Click();
  const std::string y = (dbFolder_ / "y.ABS").string();
  EXPECT_TRUE(Said("OK! database saved as: " + fs::weakly_canonical(y).string()));
  EXPECT_TRUE(Said("You may wish to save it under another name"));
  EXPECT_EQ(FormDB->LCurrentDB.Caption(), "y.ABS");
  EXPECT_EQ(Bytes(work), before);
  EXPECT_EQ(RowsOf(y, "Sample"), 1);
  for (db::Table* t : {&FormDB->TableHeaders, &FormDB->TableScanData, &FormDB->TableSample, &FormDB->TableProteins})
    EXPECT_TRUE(t->Active()) << t->TableName();

  // Names compared as the file system compares them: onto itself by its name or a link, or
  // onto the master copy, is refused and the database stays open; the name in capitals is
  // another file here, and a real copy.
  fs::create_symlink(y, dbFolder_ / "link.ABS");
  const std::string yBytes = Bytes(y);
  struct Onto {
    const char* chosen;
    bool refused;
  };
  const Onto ontos[] = {{"y", true}, {"link", true}, {"mastercopy", true}, {"MasterCopy", true}, {"Y", false}};
  for (const Onto& onto : ontos) {
    SCOPED_TRACE(onto.chosen);
    const std::string now = FormDB->DbVoskel.FileName();
    FormDB->MemoDB.Lines.Clear();
    host_->files.push_back({(dbFolder_ / onto.chosen).string()});
    FormDB->Savedatabase1Click();
    const std::string made = (dbFolder_ / (std::string(onto.chosen) + ".ABS")).string();
    EXPECT_EQ(FormDB->DbVoskel.FileName(), onto.refused ? now : fs::weakly_canonical(made).string());
    EXPECT_TRUE(FormDB->DbVoskel.Connected());
    EXPECT_EQ(FormDB->LCurrentDB.Caption(), onto.refused ? "y.ABS" : "Y.ABS");
    EXPECT_EQ(Said("Hint! A database cannot be copied onto itself or onto the master-copy"), onto.refused);
    EXPECT_EQ(Said("OK! database saved as: " + fs::weakly_canonical(made).string()), !onto.refused);
    // Refusals go only to the memo, so no dialog message may appear, and y.ABS never changes.
    EXPECT_TRUE(host_->messages.empty()) << host_->messages.front();
    EXPECT_EQ(Bytes(y), yBytes);
  }
  EXPECT_EQ(RowsOf((dbFolder_ / "Y.ABS").string(), "Sample"), 1);
  EXPECT_EQ(RowsOf((dbFolder_ / "mastercopy.abs").string(), "Sample"), 0);

  // Onto another existing file: asked first; Cancel leaves both files.
  std::ofstream(dbFolder_ / "other.ABS") << "kept";
  host_->files.push_back({(dbFolder_ / "other").string()});
  host_->answers.push_back(ui::mbCancel);
  FormDB->Savedatabase1Click();
  EXPECT_TRUE(host_->Shown("File " + (dbFolder_ / "other.ABS").string() + " already exists. Ok to overwrite ?"));
  EXPECT_EQ(Bytes((dbFolder_ / "other.ABS").string()), "kept");
  EXPECT_EQ(FormDB->LCurrentDB.Caption(), "Y.ABS");
}

// Emptying asks first. Cancel leaves the file byte-for-byte as it was. OK removes rows, extra
// Sample columns and peak tables such as scan_1, keeping the four tables and the plain label.
TEST_F(DatabaseFiles, EmptyAsksFirstAndLeavesOnlyTheEmptyTables) {
  const std::string work = Create("work");
  FormDB->TableSample.AddTextField("Temperature", 50);
  FormDB->TableSample.Append();
  FormDB->TableSample.SetText("file", "a.mgf");
  FormDB->TableSample.Post();
  FormDB->CreatePeaksTable(1);
  const std::string before = Bytes(work);

  host_->answers.push_back(ui::mbCancel);
  FormDB->ClearDatabase1Click();
  EXPECT_TRUE(host_->Shown("This will permanently wipe all entries in the current datbase. Proceed ?"));
  EXPECT_EQ(Bytes(work), before);
  EXPECT_EQ(FormDB->TableSample.RecordCount(), 1);

  host_->answers.push_back(ui::mbOK);
  FormDB->ClearDatabase1Click();
  EXPECT_TRUE(Said("database cleared"));
  EXPECT_EQ(FormDB->LCurrentDB.Caption(), "work.abs");
  EXPECT_EQ(TablesOf(work), (std::vector<std::string>{"headers", "scandata", "Sample", "Proteins"}));
  EXPECT_EQ(FormDB->TableSample.FieldNames(), (std::vector<std::string>{"file"}));
  EXPECT_EQ(FormDB->TableSample.RecordCount(), 0);
  EXPECT_TRUE(FormDB->TableProteins.Active());
  EXPECT_EQ(FormDB->ListBoxDbParameters.Items.Items(), (std::vector<std::string>{"file"}));
}

// A non-database file is reported in a dialog and left unchanged, and nothing connects.
TEST_F(DatabaseFiles, AFileThatIsNoDatabaseIsReportedAndNothingIsOpened) {
  const fs::path bad = dbFolder_ / "notes.abs";
  std::ofstream(bad) << "These are my notes, not a database at all. Some more words to fill a page.\n";
  Open(bad.string());
  EXPECT_FALSE(FormDB->DbVoskel.Connected());
  EXPECT_FALSE(FormDB->CbIncludeDB.Checked());
  EXPECT_TRUE(host_->Shown("The file " + bad.string() + " could not be opened as a database"));
  EXPECT_EQ(Bytes(bad.string()), "These are my notes, not a database at all. Some more words to fill a page.\n");

  // A missing master copy: Create reports it and leaves no file.
  fs::remove(dbFolder_ / "mastercopy.abs");
  host_->files.push_back({(dbFolder_ / "z").string()});
  EXPECT_FALSE(ui::Dispatch([] { FormDB->Createnewdatabase1Click(); }));
  EXPECT_FALSE(fs::exists(dbFolder_ / "z.abs"));
}

}  // namespace
