// Whole-file reads take plain files only; atomic writes leave the old file or the new one.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <vector>

#include "ui/files.h"

namespace fs = std::filesystem;

namespace {

class FilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("voskel-files-" + std::to_string(::getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }
  std::string P(const std::string& name) const { return (dir_ / name).string(); }
  fs::path dir_;
};

TEST_F(FilesTest, ReadWholeFileTakesPlainFilesOnly) {
  std::ofstream(P("plain.txt"), std::ios::binary) << "a\tb\r\nc\n";
  std::ofstream(P("empty.txt")).close();
  fs::create_directories(P("folder.txt"));
  ASSERT_EQ(::mkfifo(P("pipe.txt").c_str(), 0600), 0);

  struct Case {
    const char* name;
    bool ok;
    const char* content;
  } cases[] = {
      {"plain.txt", true, "a\tb\r\nc\n"},
      {"empty.txt", true, ""},
      {"missing.txt", false, ""},
      {"folder.txt", false, ""},  // would otherwise ask for the largest size there is
      {"pipe.txt", false, ""},    // would otherwise wait for a writer for ever
  };
  for (const Case& c : cases) {
    std::string content = "untouched";
    EXPECT_EQ(ui::ReadWholeFile(P(c.name), content), c.ok) << c.name;
    if (c.ok) EXPECT_EQ(content, c.content) << c.name;
  }
}

TEST_F(FilesTest, AtomicWriteReplacesOrLeavesTheOldFile) {
  ASSERT_TRUE(ui::WriteFileAtomic(P("out.txt"), "first"));
  ASSERT_TRUE(ui::WriteFileAtomic(P("out.txt"), "second"));
  std::string content;
  ASSERT_TRUE(ui::ReadWholeFile(P("out.txt"), content));
  EXPECT_EQ(content, "second");

  // A folder in the way, and a folder that does not exist: false, and no temporary left.
  fs::create_directories(P("taken") + "/inside");
  EXPECT_FALSE(ui::WriteFileAtomic(P("taken"), "x"));
  EXPECT_FALSE(ui::WriteFileAtomic(P("nowhere/out.txt"), "x"));
  for (const auto& e : fs::directory_iterator(dir_))
    EXPECT_EQ(e.path().filename().string().find(".tmp"), std::string::npos) << e.path();
}

TEST_F(FilesTest, NamesUpToTheLongestTheFolderTakesSaveAndTwoSuchNamesStayApart) {
  const long longest = ::pathconf(dir_.c_str(), _PC_NAME_MAX);
  ASSERT_GT(longest, 12);
  for (const size_t length : {size_t{240}, static_cast<size_t>(longest) - 11, static_cast<size_t>(longest) - 1,
                              static_cast<size_t>(longest)}) {
    SCOPED_TRACE(length);
    // Two names that differ only in their last byte share the cut temporary name's stem.
    const std::string a = P(std::string(length - 1, 'n') + "a"), b = P(std::string(length - 1, 'n') + "b");
    ASSERT_TRUE(ui::WriteFileAtomic(a, "first"));
    ASSERT_TRUE(ui::WriteFileAtomic(b, "second"));
    ASSERT_TRUE(ui::WriteFileAtomic(a, "third"));
    std::string content;
    ASSERT_TRUE(ui::ReadWholeFile(a, content));
    EXPECT_EQ(content, "third");
    ASSERT_TRUE(ui::ReadWholeFile(b, content));
    EXPECT_EQ(content, "second");
    fs::remove(a);
    fs::remove(b);
    EXPECT_TRUE(fs::is_empty(dir_)) << "a temporary file was left";
  }
}

// A commit reaches the disk in a fixed order: the new bytes synced before the rename makes
// them the file, the folder synced after it so that the rename lasts. A step that fails
// before the rename leaves the old file as it was, with the failure's reason.
TEST_F(FilesTest, DataIsSyncedBeforeTheRenameAndTheFolderAfter) {
  struct Step {
    ui::DiskStep step;
    std::string path;
  };
  std::vector<Step> steps;
  ui::DiskStep failing = ui::DiskStep::SyncFile;
  bool fail = false;
  struct Unhook {
    ~Unhook() { ui::SetDiskStepHook({}); }
  } unhook;
  ui::SetDiskStepHook([&](ui::DiskStep step, const std::string& path) {
    steps.push_back({step, path});
    return fail && step == failing ? EIO : 0;
  });
  struct Writer {
    const char* what;
    std::function<bool(const std::string& path, const std::string& text, std::string& reason)> write;
  };
  const std::vector<Writer> writers = {
      {"whole text",
       [](const std::string& path, const std::string& text, std::string& reason) {
         return ui::WriteFileAtomic(path, text, reason);
       }},
      {"written by name",
       [](const std::string& path, const std::string& text, std::string& reason) {
         ui::OutputFile out;
         if (!out.Open(path, reason)) return false;
         std::ofstream(out.TempPath(), std::ios::binary | std::ios::trunc) << text;
         return out.CommitWrittenByName(reason);
       }},
  };
  const std::string target = P("out.txt");
  for (const Writer& w : writers) {
    SCOPED_TRACE(w.what);
    ASSERT_TRUE(ui::WriteFileAtomic(target, "old"));
    steps.clear();
    fail = false;
    std::string reason;
    ASSERT_TRUE(w.write(target, "new", reason)) << reason;
    ASSERT_EQ(steps.size(), 3u);
    EXPECT_EQ(steps[0].step, ui::DiskStep::SyncFile);
    EXPECT_EQ(fs::path(steps[0].path).parent_path(), dir_) << "the temporary file lies beside the target";
    EXPECT_NE(steps[0].path, target);
    EXPECT_EQ(steps[1].step, ui::DiskStep::Rename);
    EXPECT_EQ(steps[1].path, target);
    EXPECT_EQ(steps[2].step, ui::DiskStep::SyncFolder);
    EXPECT_EQ(fs::path(steps[2].path), dir_);

    for (const ui::DiskStep step : {ui::DiskStep::SyncFile, ui::DiskStep::Rename}) {
      ASSERT_TRUE(ui::WriteFileAtomic(target, "old"));
      steps.clear();
      fail = true;
      failing = step;
      reason.clear();
      EXPECT_FALSE(w.write(target, "lost", reason));
      EXPECT_EQ(reason, std::strerror(EIO));
      EXPECT_EQ(steps.back().step, step) << "nothing after the failed step";
      fail = false;
      std::string content;
      ASSERT_TRUE(ui::ReadWholeFile(target, content));
      EXPECT_EQ(content, "old");
      for (const auto& e : fs::directory_iterator(dir_)) EXPECT_EQ(e.path(), fs::path(target)) << "a temporary was left";
    }
  }
}

}  // namespace
