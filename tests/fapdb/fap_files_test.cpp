// The FAP template database files: the shipped master copy, opening a file into memory,
// new files, and the in-memory templates written with or without their matrices.
#include <gtest/gtest.h>

#include <sqlite3.h>

#include <climits>
#include <fstream>
#include <map>
#include <random>

#include "fapdb/fap_window_fixture.h"
#include "fapdb/file_dump.h"
#include "fapdb/hostile_files.h"
#include "support/random_protein.h"
#include "ui/busy.h"
#include "ui/dispatch.h"
#include "ui/host.h"

namespace {

namespace fs = std::filesystem;

std::vector<std::string> TablesOf(const fs::path& path) {
  db::Database file;
  file.SetFileName(path.string());
  if (!file.Open()) return {};
  return file.TableNames();
}

bool HasTable(const std::vector<std::string>& tables, const std::string& name) {
  return std::find(tables.begin(), tables.end(), name) != tables.end();
}

std::string Bytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(FapMasterCopy, TheShippedFilesHoldTheBlankMatrixAndAnEmptyList) {
  const fs::path folder = fs::path(VOSKEL_SOURCE_DIR) / "database";
  for (const char* name : {"YiffMaster.abs", "YiffTemplates.abs"}) {
    if (std::getenv("VOSKEL_WRITE_FAPMASTER")) {
      fs::remove(folder / name);
      MakeFapFile(folder / name);
    }
    db::Database file;
    file.SetFileName((folder / name).string());
    ASSERT_TRUE(file.Open()) << "make it with VOSKEL_WRITE_FAPMASTER=1 test_fapdb --gtest_filter=FapMasterCopy.*";
    db::Table list(&file, "templates");
    ASSERT_TRUE(list.Open()) << name;
    EXPECT_EQ(list.RecordCount(), 0);
    const std::optional<fap::Matrix> blank = fap::ReadMatrix(file, "ProteinTemplate");
    ASSERT_TRUE(blank) << name;
    EXPECT_EQ(*blank, fap::BlankMatrix()) << name;
  }
}

using FapFiles = FapTemplatesTest;

TEST_F(FapFiles, ResultsAndReferenceFilesKeepEachTemplateWithItsOwnMatrix) {
  Add("ALBU", 12, 3, [](fap::Matrix& m) { Row(m, 'K', 'V').Obs_RP = 40; });
  Add("CODED", 0, std::nullopt);
  Add("TRFE", 4, 7, [](fap::Matrix& m) { Row(m, 'G', 'G').Observations = 2; });

  host_->files.push_back({(dbFolder_ / "run1").string()});
  form_->SaveMemTablesToFile(false);
  const fs::path results = dbFolder_ / "run1(result).abs";
  const std::vector<std::string> tables = TablesOf(results);
  EXPECT_TRUE(HasTable(tables, "ProteinTemplate"));
  EXPECT_TRUE(HasTable(tables, "Templates"));
  EXPECT_TRUE(HasTable(tables, "ProteinMatrix_3"));
  EXPECT_TRUE(HasTable(tables, "ProteinMatrix_7"));
  EXPECT_EQ(tables.size(), 4u);
  EXPECT_TRUE(Logged("has no matrix"));
  EXPECT_EQ(form_->DbTemplates.FileName(), results.string());
  EXPECT_FALSE(form_->DbTemplates.Connected());

  // The reference file takes the search figures as its reference figures.
  host_->files.push_back({(dbFolder_ / "run1").string()});
  form_->MemtoReferenceFile1Click();
  const fs::path reference = dbFolder_ / "run1(reference).abs";
  db::Database file(reference.string());
  EXPECT_EQ(fap::ReadMatrix(file, "ProteinMatrix_3")->Find(Axis('K'), Axis('V'))->Ref_RP, 40);
  file.Close();

  // Reopened in a fresh memory, each template draws its own matrix.
  DropFapMemoryTables();
  host_->files.push_back({results.string()});
  form_->CreatenewDatabase1.Click();
  EXPECT_TRUE(host_->Shown("All loaded OK!"));
  EXPECT_EQ(form_->Caption(), "Current FAP file: run1(result).abs");
  ASSERT_EQ(form_->MemTemplates.RecordCount(), 3);
  form_->DBAdvGrid1ClickCell(1, 3);
  EXPECT_EQ(TextOf('G', 'G'), "2");
  form_->DBAdvGrid1ClickCell(1, 1);
  EXPECT_EQ(TextOf('G', 'G'), "");
  EXPECT_EQ(form_->MemYIFFMatrix.TableName(), "ProteinMatrix_3");
  // The score chart now shows the in-memory list.
  ASSERT_EQ(form_->DBChart1.Series(0).Count(), 3);
  EXPECT_EQ(form_->DBChart1.Series(0).Y(0), 12);
  form_->DBChart1MouseMove(2);
  EXPECT_EQ(form_->MemTemplates.RecNo(), 3);
}

TEST_F(FapFiles, MatricesHeldInMemoryAreSavedAsTheSameTablesAsMatricesKeptAsTables) {
  std::mt19937 random(72);
  for (int p = 1; p <= 60; ++p) {
    std::string sequence = RandomProtein(random).substr(0, 40 + random() % 200);
    if (p % 7 == 0) sequence[3] = 'X';  // a letter off the axis
    if (p % 11 == 0) sequence = "MK";   // too short for a template
    SetProtein(p, "P" + std::to_string(p), sequence);
  }
  form_->BTheoreticalFAPTemplatesClick();
  db::Database& memory = db::Database::Memory();
  // Counts of every size and sign, and a matrix of a few rows in an order of its own.
  std::uniform_int_distribution<int> any(INT_MIN, INT_MAX);
  std::map<int, fap::Matrix> written;
  for (int p : {2, 5, 9, 60}) {
    fap::Matrix m = *fap::ReadMatrix(memory, fap::MatrixName(p));
    for (fap::PairRow& r : m.rows) {
      r.Observations = any(random);
      r.Obs_CumRI = static_cast<int>(random() % 3) - 1;
      r.Ref_AvgRI = static_cast<int>(random() % 200);
    }
    written[p] = m;
  }
  fap::Matrix odd;
  odd.rows = {{"VK", 5, 12, 3, -7, 0, 0, 0, 0, 0, 0, 3}, {"X", 0, 0, 4, INT_MAX, 1, 2, 3, 4, 5, 6, 3}, {"", 0, 0, 0, INT_MIN, 0, 0, 0, 0, 0, 0, 0}};
  odd.Index();
  written[3] = odd;
  for (const auto& [p, m] : written) fap::WriteMatrix(memory, fap::MatrixName(p), m);
  for (const auto& [p, m] : written) EXPECT_EQ(*fap::ReadMatrix(memory, fap::MatrixName(p)), m) << p;
  EXPECT_FALSE(fap::IsHeldMatrix(fap::MatrixName(60))) << "the drawn matrix is a table";
  EXPECT_TRUE(fap::IsHeldMatrix(fap::MatrixName(59)));

  host_->files.push_back({(dbFolder_ / "held").string()});
  form_->SaveMemTablesToFile(false);
  // The same templates with every matrix a table of "MEMORY", saved as before.
  for (int k = 1; k <= form_->MemTemplates.RecordCount(); ++k)
    fap::MatrixAsTable(memory, fap::MatrixName(*fap::EntryOf(form_->MemTemplates, k)));
  EXPECT_FALSE(fap::IsHeldMatrix(fap::MatrixName(59)));
  host_->files.push_back({(dbFolder_ / "tables").string()});
  form_->SaveMemTablesToFile(false);

  const std::vector<std::string> held = Dump(dbFolder_ / "held(result).abs");
  const std::vector<std::string> tables = Dump(dbFolder_ / "tables(result).abs");
  EXPECT_GT(held.size(), 50u * 400u);
  ASSERT_EQ(held.size(), tables.size());
  const auto differ = std::mismatch(held.begin(), held.end(), tables.begin());
  EXPECT_TRUE(differ.first == held.end()) << *differ.first << "\nagainst\n" << *differ.second;
}

TEST_F(FapFiles, ASaveOfManyMatricesPumpsAndRefusesANewMakeUnderIt) {
  std::mt19937 random(7);
  for (int p = 1; p <= 40; ++p) SetProtein(p, "P" + std::to_string(p), RandomProtein(random));
  form_->BTheoreticalFAPTemplatesClick();
  const std::optional<fap::Matrix> made = fap::ReadMatrix(db::Database::Memory(), fap::MatrixName(7));
  // A new "Make Theoretical Templates" at every pump of the save.
  int presses = 0;
  std::function<void()> press = [&] {
    ++presses;
    host_->messages.clear();
    Proteins[7].Sequence = "GGGGGG";
    form_->BTheoreticalFAPTemplatesClick();
    EXPECT_TRUE(host_->Shown("Oops! Please wait until the running search or load has finished."));
    host_->pumpActions.push_back(press);
  };
  host_->pumpActions.push_back(press);
  host_->files.push_back({(dbFolder_ / "many").string()});
  form_->SaveMemTablesToFile(false);
  host_->pumpActions.clear();
  EXPECT_GT(presses, 0);
  EXPECT_FALSE(ui::Busy());
  EXPECT_EQ(form_->PBYiff.Position(), 40);
  db::Database file((dbFolder_ / "many(result).abs").string());
  EXPECT_EQ(file.TableNames().size(), 42u);
  EXPECT_EQ(fap::ReadMatrix(file, fap::MatrixName(7)), made);
}

TEST_F(FapFiles, OpeningLoadsTheMatricesOfTheFileOnlyAndReplacesAnEarlierOpen) {
  const fs::path first = root_ / "first.abs";
  MakeFapFile(first);
  {
    db::Database file(first.string());
    db::Table list(&file, "templates");
    ASSERT_TRUE(list.Open());
    for (int entry : {7, 12}) {
      fap::AppendTemplate(list, {.protein = "P" + std::to_string(entry), .entry = entry});
      fap::WriteMatrix(file, fap::MatrixName(entry), fap::BlankMatrix());
    }
    file.Run("CREATE TABLE Other (x INTEGER)");
  }
  Add("OLD", 0, 5);
  host_->files.push_back({first.string()});
  form_->CreatenewDatabase1.Click();
  db::Database& memory = db::Database::Memory();
  EXPECT_TRUE(memory.HasTable("ProteinMatrix_7"));
  EXPECT_TRUE(memory.HasTable("ProteinMatrix_12"));
  EXPECT_FALSE(memory.HasTable("Other"));
  EXPECT_FALSE(fap::HasMatrix(memory, "ProteinMatrix_5")) << "the earlier list's matrices go with it";
  EXPECT_EQ(form_->MemTemplates.RecordCount(), 2);

  // A second file in the same run replaces the first.
  const fs::path second = root_ / "second.abs";
  MakeFapFile(second);
  host_->files.push_back({second.string()});
  form_->CreatenewDatabase1.Click();
  EXPECT_EQ(form_->MemTemplates.RecordCount(), 0);
  EXPECT_FALSE(fap::HasMatrix(memory, "ProteinMatrix_7"));
  EXPECT_EQ(form_->Caption(), "Current FAP file: second.abs");

  // A file that is no template database says so and changes nothing in memory.
  std::ofstream(root_ / "junk.abs") << "not a database";
  host_->files.push_back({(root_ / "junk.abs").string()});
  form_->CreatenewDatabase1.Click();
  EXPECT_TRUE(host_->messages.back().find("Cannot open") != std::string::npos);
  EXPECT_TRUE(form_->MemTemplates.Active());
}

TEST_F(FapFiles, NoNameLeadsToTheMasterCopyAndAFailedWriteLeavesNoFile) {
  Add("ALBU", 1, 1);
  const std::string masterBytes = Bytes(dbFolder_ / "YiffMaster.abs");
  for (const char* name : {"YiffMaster", "YiffMaster.ABS", "YIFFMASTER"}) {
    host_->files.push_back({(dbFolder_ / name).string()});
    form_->CreateNewDatabase();
    EXPECT_TRUE(host_->Shown("Hint! You cannot work directly on the master-copy")) << name;
    host_->messages.clear();
    host_->files.push_back({(dbFolder_ / name).string()});
    form_->CopyMemTableToFile();
    EXPECT_TRUE(host_->Shown("Hint! You cannot work directly on the master-copy")) << name;
    host_->messages.clear();
  }
  EXPECT_EQ(Bytes(dbFolder_ / "YiffMaster.abs"), masterBytes);

  // The same letters in another case with the extension typed name the master copy too; a
  // name that only begins with them is another file.
  host_->files.push_back({(dbFolder_ / "yiffmaster.abs").string()});
  form_->CreateNewDatabase();
  EXPECT_TRUE(host_->Shown("Hint! You cannot work directly on the master-copy"));
  EXPECT_EQ(Bytes(dbFolder_ / "YiffMaster.abs"), masterBytes);
  host_->files.push_back({(dbFolder_ / "yiffmaster2.abs").string()});
  form_->CreateNewDatabase();
  EXPECT_TRUE(fs::exists(dbFolder_ / "yiffmaster2.abs"));
  EXPECT_TRUE(form_->DbTemplates.Connected());
  EXPECT_EQ(form_->MemTemplates.RecordCount(), 1) << "the in-memory list stays";

  // Without a master copy nothing is written, and an old file keeps its bytes.
  std::ofstream(dbFolder_ / "kept(result).abs") << "old";
  fs::remove(dbFolder_ / "YiffMaster.abs");
  host_->files.push_back({(dbFolder_ / "kept").string()});
  host_->answers.push_back(ui::mbOK);  // replace it
  ui::Dispatch([&] { form_->SaveMemTablesToFile(false); });
  EXPECT_EQ(Bytes(dbFolder_ / "kept(result).abs"), "old");
  for (const auto& entry : fs::directory_iterator(dbFolder_))
    EXPECT_EQ(entry.path().filename().string().find(".tmp"), std::string::npos) << entry.path();
  EXPECT_TRUE(form_->DBNavigator1.Enabled());
}

TEST_F(FapFiles, TheExtensionIsAddedOnlyWhenTheTypedNameLacksIt) {
  Add("ALBU", 1, 1);
  struct Case {
    const char* menu;
    const char* typed;
    const char* made;
  };
  const Case cases[] = {{"Create new database", "bsa_db", "bsa_db.abs"},
                        {"Create new database", "bsa_db2.abs", "bsa_db2.abs"},
                        {"Create new database", "bsa_db3.ABS", "bsa_db3.ABS"},
                        {"Mem to Results File", "run1.abs", "run1(result).abs"},
                        {"Mem to Results File", "run2.Abs", "run2(result).abs"},
                        {"Mem to Results File", "run3", "run3(result).abs"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    host_->files.push_back({(root_ / c.typed).string()});
    if (std::string(c.menu) == "Create new database")
      form_->Createnewdatabase2.Click();
    else
      form_->MemtoFile1.Click();
    EXPECT_TRUE(fs::exists(root_ / c.made));
    EXPECT_EQ(form_->DbTemplates.FileName(), (root_ / c.made).string());
  }
  EXPECT_FALSE(fs::exists(root_ / "bsa_db2.abs.abs"));
  EXPECT_FALSE(fs::exists(root_ / "run1.abs(result).abs"));
}

TEST_F(FapFiles, TheListAloneGoesToANewFileAndANewDatabaseMakesAnEmptyList) {
  Add("ALBU", 1, 1);
  host_->files.push_back({(root_ / "list").string()});
  form_->CopyMemTableToFile();
  const std::vector<std::string> tables = TablesOf(root_ / "list.abs");
  EXPECT_EQ(tables.size(), 2u);
  EXPECT_TRUE(HasTable(tables, "ProteinTemplate"));
  EXPECT_TRUE(Logged("OK! A new database was created as: " + (root_ / "list.abs").string()));
  EXPECT_EQ(form_->SaveDialog1.Title, "Please give a filename to save into.");

  DropFapMemoryTables();
  form_->MemTemplates.Close();
  host_->files.push_back({(root_ / "fresh").string()});
  form_->CreateNewDatabase();
  EXPECT_TRUE(form_->MemTemplates.Active());
  EXPECT_EQ(form_->MemTemplates.RecordCount(), 0);
  EXPECT_TRUE(form_->DbTemplates.Connected());
  EXPECT_EQ(form_->DbTemplates.FileName(), (root_ / "fresh.abs").string());
}

TEST_F(FapFiles, ATemplateFileWhoseSchemaIsNotTheProgramsIsRefusedByNameAndNothingElseChanges) {
  const fs::path master = dbFolder_ / "YiffMaster.abs", made = dbFolder_ / "made-by-the-file.abs";
  const std::string list = "\"protein\" VARCHAR(100), \"condition\" VARCHAR(100), \"valuestring\" VARCHAR(450), "
                           "\"sequence\" TEXT, \"entry\" INTEGER, ";
  struct Case {
    const char* name;
    std::vector<std::string> statements;
    std::string reason;
  };
  const Case cases[] = {
      {"SQL in a type of the list",
       {"DROP TABLE templates",
        "CREATE TABLE templates (" + list + "\"vyscore\" " +
            Literal(TypeWithSql("INTEGER", master, "templates", made)) + ")"},
       "field vyscore of table templates has the type \"INTEGER); ATTACH DATABASE"},
      {"SQL in a type of a matrix",
       {"ALTER TABLE ProteinTemplate ADD COLUMN \"extra\" " +
        Literal(TypeWithSql("INTEGER", master, "ProteinTemplate", made))},
       "field extra of table ProteinTemplate has the type"},
      {"an expression index", {"CREATE INDEX bycode ON ProteinTemplate (\"NI\" * 20 + \"CI\")"},
       "index bycode of table ProteinTemplate is on an expression"},
      {"a view named like the list",
       {"DROP TABLE templates", "CREATE VIEW templates AS SELECT * FROM ProteinTemplate"},
       "it holds a view templates"},
      {"no list", {"DROP TABLE templates"}, "it has no table templates"},
  };
  Add("KEPT", 3, 4);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path file = root_ / "hostile.abs";
    fs::remove(file);
    MakeFapFile(file);
    ASSERT_TRUE(RunOnFile(file, c.statements));
    const auto before = FolderPicture(root_);
    host_->messages.clear();
    host_->files.push_back({file.string()});
    form_->CreatenewDatabase1.Click();
    EXPECT_EQ(FolderPicture(root_), before) << "written: the file, the master copy or a file beside them";
    EXPECT_FALSE(fs::exists(made));
    ASSERT_FALSE(host_->messages.empty());
    EXPECT_NE(host_->messages.back().find("Cannot open " + file.string() + ": " + c.reason), std::string::npos)
        << host_->messages.back();
    EXPECT_TRUE(Logged(file.string() + " is not a template database: " + c.reason));
    EXPECT_EQ(form_->MemTemplates.RecordCount(), 1) << "the list in memory stays";
    EXPECT_TRUE(fap::HasMatrix(db::Database::Memory(), fap::MatrixName(4)));
  }
}

}  // namespace
