// The help window: entries of help.txt by number, and the shipped entries the protein
// window's "H" buttons show.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "shell/program_test.h"

namespace fs = std::filesystem;

namespace {

class HelpWindow : public ProgramTest {
 protected:
  // Rewrites help.txt in the test folder for each case: trunc drops the previous case's text, and
  // binary mode keeps the CR LF case's bytes as written.
  void WriteHelp(const std::string& content) {
    std::ofstream out(root_ / "data" / "help.txt", std::ios::binary | std::ios::trunc);
    out << content;
  }
};

TEST_F(HelpWindow, ShowsTheLinesOfEveryEntryOfTheNumber) {
  // Each case gives the help.txt text, the entry number asked for and the text REHelp must then
  // hold. For "a number twice" both entries numbered 6 are joined in file order and entry 8 is
  // skipped, and CR LF lines come out as plain "\n".
  struct Case {
    const char* what;
    std::string file;
    int entry;
    std::string shown;
  } cases[] = {
      {"four lines", "#\n6\nPurge text\n*\n", 6, "Purge text\n*"},
      {"CR LF and comments around", "about\r\n#\r\n6\r\none\r\n\r\ntwo\r\n*\r\nlater\r\n", 6, "one\n\ntwo\n*"},
      {"a number twice", "#\n6\nfirst\n*\n#\n8\nother\n*\n#\n6\nsecond\n*\n", 6, "first\n*\nsecond\n*"},
      {"an absent number", "#\n6\ntext\n*\n", 8, ""},
      {"no end mark", "#\n6\nto the\nend", 6, "to the\nend"},
      {"\"# \" starts nothing", "# \n6\ntext\n*\n", 6, ""},
      {"a bad number, later entries still read", "#\nx\nlost\n*\n#\n6\nkept\n*\n", 6, "kept\n*"},
      {"\"#\" inside a shown text is text", "#\n6\na\n#\n8\n*\n", 6, "a\n#\n8\n*"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Hiding first means the Visible check proves that this LoadHelp opened the window, even in
    // the cases that show nothing.
    FormHelp->Hide();
    WriteHelp(c.file);
    FormHelp->LoadHelp(c.entry);
    EXPECT_EQ(FormHelp->REHelp.Text(), c.shown);
    EXPECT_TRUE(FormHelp->Visible());
  }
}

TEST_F(HelpWindow, ABadNumberIsLoggedWithItsLine) {
  WriteHelp("#\n6\nok\n*\n#\nsix\n*\n");
  const int before = LogCount();
  FormHelp->LoadHelp(6);
  ASSERT_EQ(LogCount(), before + 1);
  EXPECT_NE(FormDebug->Minfo.Lines[before].find("help.txt, line 6: \"six\" is not an entry number"), std::string::npos)
      << FormDebug->Minfo.Lines[before];
  EXPECT_EQ(FormHelp->REHelp.Text(), "ok\n*");
}

TEST_F(HelpWindow, WithoutTheFileNothingIsShown) {
  FormHelp->LoadHelp(6);
  // The fixture's help.txt must hold entry 6, so the empty text later comes from the removed file
  // and not from an absent entry.
  ASSERT_FALSE(FormHelp->REHelp.Text().empty());
  FormHelp->Hide();
  fs::remove(root_ / "data" / "help.txt");
  FormHelp->LoadHelp(6);
  EXPECT_EQ(FormHelp->REHelp.Text(), "");
  EXPECT_FALSE(FormHelp->Visible());
  // A missing file brings up no message box either.
  EXPECT_TRUE(host_->messages.empty());
}

TEST_F(HelpWindow, TheProteinWindowsHelpButtonsShowTheShippedEntries) {
  struct Case {
    ui::Button* button;
    std::string firstLine;
  } cases[] = {{&FormProteins->Button2, "Purge Proteins"}, {&FormProteins->Button3, "Limit Result output"}};
  for (const Case& c : cases) {
    FormHelp->Hide();
    c.button->Click();
    EXPECT_TRUE(FormHelp->Visible());
    const std::string& text = FormHelp->REHelp.Text();
    EXPECT_EQ(text.substr(0, text.find('\n')), c.firstLine);
    EXPECT_EQ(text.substr(text.size() - 2), "\n*");
  }
}

}  // namespace
