// Whole-file reads take plain files only; atomic writes leave the old file or the new one.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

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

}  // namespace
