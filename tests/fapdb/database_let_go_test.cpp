// A database file that was refused or closed is no longer the window's: every command that
// names the window's file says that none is open and leaves the file's bytes as they were.
// Both database windows, each way of losing the file, every such command.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>

#include "fapdb/db_fixture.h"
#include "fapdb/fap_window_fixture.h"
#include "fapdb/hostile_files.h"
#include "input/fasta_writers.h"
#include "search/result_database.h"
#include "shell/form_debug.h"

namespace {

namespace fs = std::filesystem;

const char* const kNoneOpen = "Please open a database first";

std::string Bytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Seven thousand bytes of a user's text, named like a database.
void WriteNotes(const fs::path& file) {
  std::ofstream out(file, std::ios::binary);
  for (int i = 0; out.tellp() < 7000; ++i) out << "Note " << i << ": the digest ran overnight, check the gel.\n";
}

bool Logged(const std::string& text) {
  for (const std::string& line : FormDebug->Minfo.Lines.Items())
    if (line.find(text) != std::string::npos) return true;
  return false;
}

using LetGoDatabase = DatabaseWindowTest;

TEST_F(LetGoDatabase, ARefusedOrClosedFileIsNoLongerTheWindowsAndNoCommandTouchesIt) {
  struct Way {
    const char* name;
    // Makes the file, lets the window meet it, and returns it.
    std::function<fs::path()> lose;
  };
  const Way ways[] = {
      {"refused: a trigger",
       [&] {
         const fs::path file = root_ / "trigger.abs";
         fs::copy_file(dbFolder_ / "mastercopy.abs", file, fs::copy_options::overwrite_existing);
         EXPECT_TRUE(RunOnFile(file, {"INSERT INTO Sample VALUES ('kept.mgf')",
                                      "CREATE TRIGGER wipe AFTER INSERT ON headers BEGIN DELETE FROM Sample; END"}));
         Open(file.string());
         return file;
       }},
      {"closed: a sound database of two entries",
       [&] {
         fs::remove(dbFolder_ / "sound.abs");
         const fs::path file = Create("sound");
         for (int entry : {1, 2}) {
           FormDB->TableHeaders.Append();
           FormDB->TableHeaders.SetInteger("ResultID", entry);
           FormDB->TableHeaders.SetText("Protein_A", "ALPHA");
           FormDB->TableHeaders.Post();
         }
         FormDB->CloseDatabase1Click();
         return file;
       }},
      {"refused: not a database",
       [&] {
         const fs::path file = root_ / "notes.abs";
         WriteNotes(file);
         Open(file.string());
         return file;
       }},
  };
  struct Command {
    const char* name;
    std::function<void()> run;
    bool tellsNoneOpen;  // else it says nothing in a box
  };
  const Command commands[] = {
      {"Empty Current Database",
       [&] {
         host_->answers.push_back(ui::mbOK);
         FormDB->ClearDatabase1Click();
       },
       true},
      {"Rename Current Database",
       [&] {
         host_->files.push_back({(root_ / "renamed").string()});
         FormDB->Savedatabase1Click();
       },
       true},
      {"Archive all scans",
       [&] {
         for (int i = 0; i < 3; ++i) AddSampleResult(1, 30);
         FormDB->Button1.Click();
       },
       true},
      {"Add a sample parameter",
       [&] {
         FormDB->ENewParameter.SetText("Temperature");
         FormDB->Button4.Click();
       },
       true},
      {"Change description for selected parameter",
       [&] {
         FormDB->EChangeParameter.SetText("Temperature");
         FormDB->Button3.Click();
       },
       true},
      {"Use database in searches",
       [&] {
         FormDB->CbIncludeDB.SetChecked(true);
         SearchResultDatabase();
         EXPECT_TRUE(Logged("Hint: no result-database is open, so none is searched"));
         FormDB->CbIncludeDB.SetChecked(false);
       },
       false},
      {"Close Database", [&] { FormDB->CloseDatabase1Click(); }, false},
  };
  for (const Way& way : ways) {
    for (const Command& command : commands) {
      SCOPED_TRACE(std::string(way.name) + ", then " + command.name);
      const fs::path file = way.lose();
      const std::string before = Bytes(file);
      ASSERT_FALSE(before.empty());
      EXPECT_EQ(FormDB->DbVoskel.FileName(), "");
      EXPECT_EQ(FormDB->LCurrentDB.Caption(), "none");
      host_->messages.clear();
      command.run();
      EXPECT_TRUE(Bytes(file) == before) << "the file was written";
      EXPECT_FALSE(fs::exists(root_ / "renamed.ABS"));
      EXPECT_FALSE(FormDB->DbVoskel.Connected());
      EXPECT_EQ(FormDB->LCurrentDB.Caption(), "none");
      EXPECT_EQ(host_->messages, command.tellsNoneOpen ? std::vector<std::string>{kNoneOpen}
                                                       : std::vector<std::string>{});
      EXPECT_FALSE(Said("database cleared"));
      EXPECT_FALSE(Said("All done !"));
      // Answers and names the window did not ask for.
      host_->answers.clear();
      host_->files.clear();
      FormDB->MemoDB.Lines.Clear();
      ScanResults.resize(1);
      ResultCount = 0;
    }
  }
}

TEST_F(LetGoDatabase, RenameChecksTheCopyItOpens) {
  // Rename opens the copy; a working file changed behind the window's back is let go.
  const fs::path work = Create("work");
  ASSERT_TRUE(RunOnFile(work, {"CREATE VIEW summary AS SELECT * FROM headers"}));
  host_->files.push_back({(root_ / "copy").string()});
  FormDB->Savedatabase1Click();
  EXPECT_FALSE(FormDB->DbVoskel.Connected());
  EXPECT_EQ(FormDB->DbVoskel.FileName(), "");
  EXPECT_EQ(FormDB->LCurrentDB.Caption(), "none");
  EXPECT_NE(host_->messages.back().find((root_ / "copy.ABS").string() + " is not a database of identified scans: " +
                                        "it holds a view summary"),
            std::string::npos)
      << host_->messages.back();
}

using LetGoTemplates = FapTemplatesTest;

TEST_F(LetGoTemplates, ARefusedTemplateFileIsNoLongerTheWindowsAndAClosedOneIsCheckedWhenReopened) {
  SetProtein(1, "ALBU", "MKWVTFISLLFLFSSAYSR");
  struct Way {
    const char* name;
    std::function<fs::path()> lose;
    bool reopened;  // a sound file: "Current Proteins to Database" reads its list again
  };
  const Way ways[] = {
      {"refused on opening: a trigger",
       [&] {
         const fs::path file = root_ / "trigger.abs";
         fs::remove(file);
         MakeFapFile(file);
         EXPECT_TRUE(RunOnFile(
             file, {"CREATE TRIGGER wipe AFTER INSERT ON templates BEGIN DELETE FROM ProteinTemplate; END"}));
         host_->files.push_back({file.string()});
         form_->CreatenewDatabase1.Click();
         EXPECT_EQ(form_->Caption(), "Current FAP file: none");
         return file;
       },
       false},
      {"refused on opening: not a database",
       [&] {
         const fs::path file = root_ / "notes.abs";
         WriteNotes(file);
         host_->files.push_back({file.string()});
         form_->CreatenewDatabase1.Click();
         return file;
       },
       false},
      {"refused when the window was made",
       [&] {
         const fs::path file = dbFolder_ / "YiffTemplates.abs";
         WriteNotes(file);
         form_->FormCreate();
         return file;
       },
       false},
      {"closed: a saved results file",
       [&] {
         Add("KEPT", 3, 4);
         host_->files.push_back({(root_ / "saved").string()});
         form_->SaveMemTablesToFile(false);
         return root_ / "saved(result).abs";
       },
       true},
  };
  for (const Way& way : ways) {
    SCOPED_TRACE(way.name);
    const fs::path file = way.lose();
    const std::string before = Bytes(file);
    ASSERT_FALSE(before.empty());
    EXPECT_FALSE(form_->DbTemplates.Connected());
    EXPECT_EQ(form_->DbTemplates.FileName(), way.reopened ? file.string() : "");
    host_->messages.clear();
    host_->files.push_back({});  // the new file's name, when it is asked for: cancelled
    form_->Button5.Click();
    EXPECT_TRUE(Bytes(file) == before) << "the file was written";
    if (way.reopened) {
      EXPECT_TRUE(host_->messages.empty()) << host_->messages.front();
      EXPECT_TRUE(form_->DbTemplates.Connected());
      EXPECT_EQ(form_->MemTemplates.RecordCount(), 2) << "the file's list and the protein's template";
    } else {
      EXPECT_EQ(host_->messages, std::vector<std::string>{kNoneOpen});
      EXPECT_EQ(host_->files.size(), 1u) << "no new file was asked for";
    }
    host_->files.clear();
  }
}

TEST_F(LetGoTemplates, AClosedFileChangedSinceIsRefusedWhenReopened) {
  Add("KEPT", 3, 4);
  host_->files.push_back({(root_ / "saved").string()});
  form_->SaveMemTablesToFile(false);
  const fs::path file = root_ / "saved(result).abs";
  ASSERT_TRUE(RunOnFile(file, {"CREATE VIEW summary AS SELECT * FROM templates"}));
  const std::string before = Bytes(file);
  host_->messages.clear();
  form_->Button5.Click();
  EXPECT_TRUE(Bytes(file) == before) << "the file was written";
  EXPECT_EQ(host_->messages, std::vector<std::string>{"Cannot open " + file.string() + ": it holds a view summary"});
  EXPECT_EQ(form_->DbTemplates.FileName(), "");
  EXPECT_EQ(form_->MemTemplates.RecordCount(), 1) << "the list in memory stays";
}

}  // namespace
