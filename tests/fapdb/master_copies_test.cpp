// The master copies of the database folder, guarded alike by both database windows: no
// write path of either window replaces database/mastercopy.abs or database/YiffMaster.abs,
// whatever name, letter case or link leads to them, and neither works on one; and both
// windows ask before a file of the chosen name is replaced.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <iterator>
#include <optional>

#include "fapdb/db_fixture.h"
#include "fapdb/fap_window_fixture.h"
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

TEST_F(FapMasterCopies, ReplacingATemplateFileIsAskedFirst) {
  for (const WritePath& path : Writes())
    for (const ui::MsgButton answer : {ui::mbCancel, ui::mbOK}) {
      const fs::path file = dbFolder_ / ("old" + path.tail);
      std::ofstream(file, std::ios::trunc) << "kept";
      host_->messages.clear();
      host_->files.push_back({(dbFolder_ / "old").string()});
      host_->answers.push_back(answer);
      ui::Dispatch(path.run);
      EXPECT_TRUE(host_->Shown("File " + file.string() + " already exists. Ok to overwrite ?")) << path.name;
      EXPECT_EQ(Bytes(file) == "kept", answer == ui::mbCancel) << path.name << " answered " << answer;
      host_->answers.clear();
    }
}

}  // namespace
