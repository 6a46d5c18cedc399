// The master copies of the database folder, guarded alike by both database windows: no
// write path of either window replaces database/mastercopy.abs or database/YiffMaster.abs,
// whatever name, letter case or link leads to them, and neither works on one; and both
// windows ask before a file of the chosen name is replaced. A new file made from a master
// copy that fails, a damaged master copy included, leaves both windows on the files they had
// and every file as it was.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>

#include "fapdb/db_fixture.h"
#include "fapdb/fap_window_fixture.h"
#include "fapdb/hostile_files.h"
#include "fapdb/master_copies.h"
#include "ui/dispatch.h"
#include "ui/host.h"

namespace {

namespace fs = std::filesystem;

std::string Bytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

const char* const kMasters[] = {"mastercopy.abs", "YiffMaster.abs"};

std::string Upper(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

std::string Lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// How a chosen name leads a command to a master: the file the command ends up on, when the
// command appends `tail` to the chosen name ("" for opening); none when it cannot.
struct Route {
  const char* what;
  std::function<std::optional<fs::path>(const fs::path& folder, const std::string& master, const std::string& tail)>
      target;
};

std::optional<fs::path> ByName(const fs::path& folder, const std::string& name, const std::string& master,
                               const std::string& tail) {
  // Only an appended extension leaves the master's own name.
  if (!tail.empty() && Lower(tail) != ".abs") return std::nullopt;
  return folder / (tail.empty() ? name : name.substr(0, name.size() - 4) + tail);
}

const Route kRoutes[] = {
    {"its own name",
     [](const fs::path& folder, const std::string& master, const std::string& tail) {
       return ByName(folder, master, master, tail);
     }},
    {"its name in capitals",
     [](const fs::path& folder, const std::string& master, const std::string& tail) {
       return ByName(folder, Upper(master), master, tail);
     }},
    {"a link",
     [](const fs::path& folder, const std::string& master, const std::string& tail) -> std::optional<fs::path> {
       const fs::path link = folder / ("link" + tail);
       fs::remove(link);
       fs::create_symlink(folder / master, link);
       return link;
     }},
};

// The name a dialog gives so that the command lands on `target`.
std::string Chosen(const fs::path& target, const std::string& tail) {
  const std::string text = target.string();
  return text.substr(0, text.size() - tail.size());
}

// A write path of a window: what it appends to the chosen name (empty for opening, where
// the chosen file is the file) and the command, run as the program runs handlers.
struct WritePath {
  const char* name;
  std::string tail;
  std::function<void()> run;
};

bool SaysMasterCopy(const ui::TestHost& host) {
  for (const std::string& m : host.messages)
    if (m.find("master-copy") != std::string::npos) return true;
  for (const std::string& line : FormDB->MemoDB.Lines.Items())
    if (line.find("master-copy") != std::string::npos) return true;
  return false;
}

// Every write path of a window onto every master by every route: each is refused with the
// hint, the master keeps its bytes, and the window's database is not the master.
// `prepare` runs before each try; `working` is the window's database file.
void TryEveryRoute(const fs::path& folder, const std::vector<WritePath>& paths, ui::TestHost& host,
                   const std::function<void()>& prepare, const std::function<std::string()>& working) {
  for (const char* master : kMasters) {
    const std::string before = Bytes(folder / master);
    for (const Route& route : kRoutes)
      for (const WritePath& path : paths) {
        const std::optional<fs::path> target = route.target(folder, master, path.tail);
        if (!target) continue;
        prepare();
        FormDB->MemoDB.Lines.Clear();
        host.messages.clear();
        host.files.push_back({Chosen(*target, path.tail)});
        ui::Dispatch(path.run);
        const std::string where = std::string(master) + " by " + route.what + " through " + path.name;
        EXPECT_TRUE(SaysMasterCopy(host)) << where;
        EXPECT_EQ(Bytes(folder / master), before) << where;
        EXPECT_FALSE(ui::SamePathIgnoringCase(working(), (folder / master).string())) << where;
      }
  }
}

// Ways a new file made from a master copy fails: the master copy lacks its table `table`,
// is missing, or the finished file cannot be renamed into place; with the message each
// gives for a window whose databases are `kind`.
struct Failure {
  const char* name;
  std::function<void(const fs::path& master, const std::string& table)> cause;
  std::function<std::string(const fs::path& master, const fs::path& target, const std::string& table,
                            const std::string& kind)>
      message;
};

const Failure kFailures[] = {
    {"the master copy lacks a table",
     [](const fs::path& master, const std::string& table) {
       ASSERT_TRUE(RunOnFile(master, {"DROP TABLE " + table}));
     },
     [](const fs::path& master, const fs::path&, const std::string& table, const std::string& kind) {
       return "The master copy " + master.string() + " is not " + kind + ": it has no table " + table;
     }},
    {"the master copy is missing", [](const fs::path& master, const std::string&) { fs::remove(master); },
     [](const fs::path& master, const fs::path& target, const std::string&, const std::string&) {
       return "Cannot copy " + master.string() + " to " + target.string() + ": it does not exist";
     }},
    {"the new file cannot be renamed into place",
     [](const fs::path&, const std::string&) {
       ui::SetDiskStepHook([](ui::DiskStep step, const std::string&) { return step == ui::DiskStep::Rename ? EACCES : 0; });
     },
     [](const fs::path&, const fs::path& target, const std::string&, const std::string&) {
       return "Cannot write " + target.string() + ": " + std::strerror(EACCES);
     }},
};

// The disk as it is again when a case ends.
struct Unhook {
  ~Unhook() { ui::SetDiskStepHook({}); }
};

// Temporary files left in `folder`.
std::vector<std::string> LeftOver(const fs::path& folder) {
  std::vector<std::string> left;
  for (const auto& entry : fs::directory_iterator(folder))
    if (entry.path().filename().string().find(".tmp") != std::string::npos) left.push_back(entry.path().string());
  return left;
}

class SpectralMasterCopies : public DatabaseWindowTest {
 protected:
  void SetUp() override {
    DatabaseWindowTest::SetUp();
    MakeFapFile(dbFolder_ / "YiffMaster.abs");
  }
  // The working database set to `file` the way no command may: for the guards behind it.
  void WorkOn(const std::string& file) {
    FormDB->DbVoskel.Close();
    FormDB->DbVoskel.SetFileName(file);
    FormDB->DbVoskel.Open();
  }
};

TEST_F(SpectralMasterCopies, NoCommandWritesOrOpensEitherMasterCopy) {
  const std::vector<WritePath> paths = {
      {"Open Existing Database", "", [] { FormDB->OpenDatabase1Click(); }},
      {"Create New Database", ".abs", [] { FormDB->Createnewdatabase1Click(); }},
      {"Rename Current Database", ".ABS", [] { FormDB->Savedatabase1Click(); }},
  };
  int works = 0;
  TryEveryRoute(
      dbFolder_, paths, *host_, [&] { Create("work" + std::to_string(++works)); },
      [] { return FormDB->DbVoskel.FileName(); });
  for (const char* master : kMasters) {
    const std::string before = Bytes(dbFolder_ / master);
    // A working database that is a master copy, however it came to be, is neither emptied
    // nor archived into nor restructured.
    const std::vector<WritePath> onWorking = {
        {"Empty Current Database", "", [] { FormDB->ClearDatabase1Click(); }},
        {"Archive", "", [] { FormDB->Button1Click(); }},
        {"Add parameter", "", [] {
           FormDB->ENewParameter.SetText("Temperature");
           FormDB->Button4Click();
         }},
    };
    for (const WritePath& path : onWorking) {
      WorkOn((dbFolder_ / master).string());
      FormDB->MemoDB.Lines.Clear();
      host_->messages.clear();
      host_->answers.push_back(ui::mbOK);
      ui::Dispatch(path.run);
      host_->answers.clear();
      EXPECT_TRUE(SaysMasterCopy(*host_)) << master << " through " << path.name;
      EXPECT_EQ(Bytes(dbFolder_ / master), before) << master << " through " << path.name;
    }
    FormDB->CloseDatabase1Click();
  }
}

TEST_F(SpectralMasterCopies, AFailedNewFileLeavesTheWindowOnItsDatabaseAndEveryFileAsItWas) {
  const fs::path master = dbFolder_ / "mastercopy.abs", user = dbFolder_ / "old.abs";
  const fs::path work = Create("work");
  FormDB->TableSample.Append();
  FormDB->TableSample.SetText("file", "a.mgf");
  FormDB->TableSample.Post();
  FormDB->CloseDatabase1Click();
  const std::string kind = "a database of identified scans";
  const std::string askReplace = "File " + user.string() + " already exists. Ok to overwrite ?";
  // The window on work.abs, opened as a user opens it; `file`, `caption` and the box as expected.
  auto expectWindow = [&](const std::string& file, const std::string& caption, bool ticked) {
    EXPECT_EQ(FormDB->DbVoskel.FileName(), file);
    EXPECT_EQ(FormDB->DbVoskel.Connected(), !file.empty());
    EXPECT_EQ(FormDB->TableHeaders.Active(), !file.empty()) << "what the search looks up";
    EXPECT_EQ(FormDB->LCurrentDB.Caption(), caption);
    EXPECT_EQ(FormDB->CbIncludeDB.Checked(), ticked);
    EXPECT_EQ(LeftOver(dbFolder_), std::vector<std::string>{});
  };
  struct Command {
    const char* name;
    fs::path target;
    std::vector<ui::MsgButton> answers;
    std::function<void()> run;
    std::vector<std::string> asked;
  };
  const Command commands[] = {
      {"Create New Database", dbFolder_ / "new.abs", {},
       [&] {
         host_->files.push_back({(dbFolder_ / "new").string()});
         FormDB->Createnewdatabase1Click();
       },
       {}},
      {"Create New Database onto a user's file", user, {ui::mbOK},
       [&] {
         host_->files.push_back({(dbFolder_ / "old").string()});
         FormDB->Createnewdatabase1Click();
       },
       {askReplace}},
      {"Empty Current Database", work, {ui::mbOK}, [&] { FormDB->ClearDatabase1Click(); },
       {"This will permanently wipe all entries in the current datbase. Proceed ?"}},
  };
  for (const Failure& failure : kFailures)
    for (const Command& command : commands) {
      SCOPED_TRACE(std::string(command.name) + " when " + failure.name);
      Unhook unhook;
      fs::remove(master);
      MakeMasterCopy(master);
      std::ofstream(user, std::ios::trunc) << "a user's own database";
      Open(work.string());
      FormDB->MemoDB.Lines.Clear();
      failure.cause(master, "scandata");
      const std::string workBytes = Bytes(work), userBytes = Bytes(user);
      host_->messages.clear();
      host_->answers = {command.answers.begin(), command.answers.end()};
      ui::Dispatch(command.run);
      std::vector<std::string> shown = command.asked;
      shown.push_back(failure.message(master, command.target, "scandata", kind));
      EXPECT_EQ(host_->messages, shown);
      expectWindow(work.string(), "work.abs", true);
      EXPECT_EQ(Bytes(work), workBytes);
      EXPECT_EQ(Bytes(user), userBytes);
      EXPECT_FALSE(fs::exists(dbFolder_ / "new.abs"));
      EXPECT_FALSE(Said("database cleared"));
    }

  // A folder that does not exist: the copy cannot begin.
  Open(work.string());
  host_->messages.clear();
  host_->files.push_back({(root_ / "gone" / "new").string()});
  ui::Dispatch([] { FormDB->Createnewdatabase1Click(); });
  EXPECT_EQ(host_->messages, std::vector<std::string>{"Cannot copy " + master.string() + " to " +
                                                      (root_ / "gone" / "new.abs").string() + ": " +
                                                      std::strerror(ENOENT)});
  expectWindow(work.string(), "work.abs", true);

  // The database is opened again through the schema check: changed behind the window's back
  // since it was opened, it is let go.
  ASSERT_TRUE(RunOnFile(work, {"CREATE VIEW summary AS SELECT * FROM headers"}));
  const std::string workBytes = Bytes(work);
  const Failure& renameRefused = kFailures[2];
  Unhook unhook;
  renameRefused.cause(master, "");
  host_->messages.clear();
  host_->answers = {ui::mbOK};
  ui::Dispatch([] { FormDB->ClearDatabase1Click(); });
  EXPECT_EQ(host_->messages,
            (std::vector<std::string>{"This will permanently wipe all entries in the current datbase. Proceed ?",
                                      "The file " + work.string() +
                                          " is not a database of identified scans: it holds a view summary",
                                      renameRefused.message(master, work, "", kind)}));
  expectWindow("", "none", false);
  EXPECT_EQ(Bytes(work), workBytes);
}

class FapMasterCopies : public FapTemplatesTest {
 protected:
  void SetUp() override {
    FapTemplatesTest::SetUp();
    MakeMasterCopy(dbFolder_ / "mastercopy.abs");
    Add("ALBU", 1, 1);
  }
  // Every command of the window that writes a file from the master copy: what it
  // appends to the chosen name, and the command.
  std::vector<WritePath> Writes() {
    return {
        {"Create new database", ".abs", [this] { form_->CreateNewDatabase(); }},
        {"Current Proteins to Database", ".abs", [this] { form_->CopyMemTableToFile(); }},
        {"ProteomeToYiff", ".abs", [this] { form_->ProteomeToYiff({}); }},
        {"Mem to Results File", "(result).abs", [this] { form_->SaveMemTablesToFile(false); }},
        {"Mem to Reference File", "(reference).abs", [this] { form_->SaveMemTablesToFile(true); }},
    };
  }
};

TEST_F(FapMasterCopies, NoCommandWritesOrOpensEitherMasterCopy) {
  std::vector<WritePath> paths = Writes();
  paths.push_back({"Open existing database", "", [this] { form_->OpenExistingDatabase(); }});
  TryEveryRoute(
      dbFolder_, paths, *host_, [] {}, [this] { return form_->DbTemplates.FileName(); });
}

TEST_F(FapMasterCopies, ReplacingATemplateFileIsAskedFirstAndTheCaptionFollowsTheWindowsFile) {
  for (const WritePath& path : Writes())
    for (const ui::MsgButton answer : {ui::mbCancel, ui::mbOK}) {
      SCOPED_TRACE(std::string(path.name) + (answer == ui::mbOK ? ", replaced" : ", kept"));
      const fs::path file = dbFolder_ / ("old" + path.tail);
      std::ofstream(file, std::ios::trunc) << "kept";
      const std::string before = form_->DbTemplates.FileName(), caption = form_->Caption();
      host_->messages.clear();
      host_->files.push_back({(dbFolder_ / "old").string()});
      host_->answers.push_back(answer);
      ui::Dispatch(path.run);
      EXPECT_TRUE(host_->Shown("File " + file.string() + " already exists. Ok to overwrite ?"));
      EXPECT_EQ(Bytes(file) == "kept", answer == ui::mbCancel);
      EXPECT_EQ(form_->DbTemplates.FileName(), answer == ui::mbOK ? file.string() : before);
      EXPECT_EQ(form_->Caption(), answer == ui::mbOK ? "Current FAP file: old" + path.tail : caption);
      host_->answers.clear();
    }
}

TEST_F(FapMasterCopies, AFailedWriteLeavesTheWindowOnItsFileAndEveryFileAsItWas) {
  const fs::path master = dbFolder_ / "YiffMaster.abs", work = root_ / "work.abs";
  MakeFapFile(work);
  const std::string kind = "a template database";
  for (const Failure& failure : kFailures)
    for (const WritePath& path : Writes())
      for (const bool ontoUsers : {false, true}) {
        SCOPED_TRACE(std::string(path.name) + (ontoUsers ? " onto a user's file" : "") + " when " + failure.name);
        Unhook unhook;
        fs::remove(master);
        MakeFapFile(master);
        const fs::path user = dbFolder_ / ("old" + path.tail), target = ontoUsers ? user : dbFolder_ / ("new" + path.tail);
        std::ofstream(user, std::ios::trunc) << "a user's own templates";
        host_->files.push_back({work.string()});
        form_->OpenExistingDatabase();
        Add("ALBU", 1, 1);
        failure.cause(master, "templates");
        const std::string workBytes = Bytes(work), userBytes = Bytes(user);
        host_->messages.clear();
        host_->files.push_back({(dbFolder_ / (ontoUsers ? "old" : "new")).string()});
        if (ontoUsers) host_->answers.push_back(ui::mbOK);
        ui::Dispatch(path.run);
        std::vector<std::string> shown;
        if (ontoUsers) shown.push_back("File " + user.string() + " already exists. Ok to overwrite ?");
        shown.push_back(failure.message(master, target, "templates", kind));
        EXPECT_EQ(host_->messages, shown);
        EXPECT_EQ(form_->DbTemplates.FileName(), work.string());
        EXPECT_TRUE(form_->DbTemplates.Connected());
        EXPECT_EQ(form_->Caption(), "Current FAP file: work.abs");
        EXPECT_EQ(form_->MemTemplates.RecordCount(), 1) << "the list in memory stays";
        EXPECT_EQ(Bytes(work), workBytes);
        EXPECT_EQ(Bytes(user), userBytes);
        EXPECT_FALSE(fs::exists(dbFolder_ / ("new" + path.tail)));
        EXPECT_EQ(LeftOver(dbFolder_), std::vector<std::string>{});
      }
}

}  // namespace
