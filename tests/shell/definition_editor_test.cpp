// The definition-file editor on a copy of the shipped data folder: opening by name in any
// letter case, saving through a temporary file, and the question on closing.
#include <gtest/gtest.h>

#include <algorithm>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "input/definition_file.h"
#include "input/modification_file.h"
#include "model/settings.h"
#include "shell/program_test.h"
#include "ui/files.h"

namespace fs = std::filesystem;

namespace {

class DefinitionEditor : public ProgramTest {
 protected:
  // The whole text of a file in the copied data folder. A failed read is recorded as a test
  // failure and returns an empty string.
  std::string Read(const std::string& name) {
    std::string content;
    EXPECT_TRUE(ui::ReadWholeFile((root_ / "data" / name).string(), content)) << name;
    return content;
  }
  // Replaces the line holding `part` with `line`; the index of that line.
  int ReplaceLine(const std::string& part, const std::string& line) {
    // Replaces only the first line that contains part. When no line matches, a failure is recorded
    // and -1 is returned.
    ui::Strings& lines = FormEditor->Memo1.Lines;
    for (int i = 0; i < lines.Count(); ++i)
      if (lines[i].find(part) != std::string::npos) {
        lines.Set(i, line);
        return i;
      }
    ADD_FAILURE() << part << " not in the editor";
    return -1;
  }
};

TEST_F(DefinitionEditor, SavedChangeKeepsTabsAndReadsBackWhileTheLoadedListStays) {
  // Opens modifications.txt in the editor, just as its "E" button on the main window does.
  FormMain->Button32.Click();  // "E" of the modifications page
  ASSERT_TRUE(FormEditor->Visible());
  const std::string path = (root_ / "data" / "modifications.txt").string();
  EXPECT_EQ(FormEditor->CurrentEditorFile, path);
  EXPECT_EQ(FormEditor->Caption(), "Current file: " + path);
  // Kept to show that saving does not reload the main window's list.
  const int rowsBefore = FormMain->SgModifications.RowCount();
  const std::string edited = "N\tX\tM\t-\tOxidation (M) edited\t15.994915\tY\tN";
  // The expected file text is the file as read, with the same line replaced, so only that one line
  // may differ after saving.
  ui::Strings expected;
  expected.SetText(Read("modifications.txt"));
  expected.Set(ReplaceLine("Oxidation (M)", edited), edited);

  FormEditor->Save1.Click();
  EXPECT_TRUE(host_->Shown("Changes saved"));
  // Every line as it was, tabs included, each ended by CR LF.
  EXPECT_EQ(Read("modifications.txt"), expected.Text());
  // The save goes through a temporary file, and no file with ".tmp" in its name may be left in the
  // data folder.
  for (const auto& e : fs::directory_iterator(root_ / "data"))
    EXPECT_EQ(e.path().filename().string().find(".tmp"), std::string::npos) << e.path();

  std::optional<DefinitionFile> file = ReadDefinitionFile(DataDir, "modifications.txt");
  ASSERT_TRUE(file);
  // A separate grid with the main window's nine column headers, so the saved file is parsed
  // without touching the main window's list.
  ui::StringGrid grid(nullptr, "grid", 9, 1);
  grid.SetHeaders({"#", "Include", "Fixed mod", "Name", "Mass", "Target residue(s)", "Terminal preference", "Chemistry",
                   "Priority"});
  ReadModificationFile(*file, grid);
  bool found = false;
  for (int row = 1; row < grid.RowCount(); ++row) found |= grid.Cells(grid.ColumnByHeader("Name"), row) == "Oxidation (M) edited";
  EXPECT_TRUE(found);

  // Saving reloads nothing: the main window's list is as it was.
  EXPECT_EQ(FormMain->SgModifications.RowCount(), rowsBefore);
}

TEST_F(DefinitionEditor, EveryOpeningShowsItsOwnFile) {
  TFormMain& m = *FormMain;
  // Both helpers make each case a std::function. The button is captured by reference and stays
  // valid because the forms outlive the loop.
  auto click = [](ui::Button& b) { return std::function<void()>([&b] { b.Click(); }); };
  auto call = [](void (TFormEditor::*edit)()) {
    // The fragments file is opened by calling the editor method directly on a shown editor.
    return std::function<void()>([edit] {
      FormEditor->Show();
      (FormEditor->*edit)();
    });
  };
  const struct Case {
    std::function<void()> open;
    const char* file;
  } cases[] = {
      {click(m.Button31), "proteases.txt"},
      {click(m.Button32), "modifications.txt"},
      {click(m.Button33), "crosslinkers.txt"},
      {click(m.Button35), "contaminants.txt"},
      {click(m.Button14), "glycan_templates.txt"},
      {click(m.Button60), "ETD-glycans.txt"},
      {click(m.Button22), "glycanmodifications.txt"},
      {click(m.Button10), "ReleasedGlycanModifiers.txt"},
      {call(&TFormEditor::EditFragments), "fragments.txt"},
      {click(FormItraq->BEditItraQ), "Itraq.txt"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    // Hidden before each opening, so Visible afterwards proves that this opening showed the
    // editor.
    FormEditor->Hide();
    c.open();
    EXPECT_TRUE(FormEditor->Visible());
    EXPECT_EQ(FormEditor->CurrentEditorFile, (root_ / "data" / c.file).string());
    ui::Strings expected;
    expected.SetText(Read(c.file));
    // The editor must hold the file's own lines, so a stale text from the case before would fail
    // here.
    EXPECT_EQ(FormEditor->Memo1.Lines.Items(), expected.Items());
  }
  EXPECT_TRUE(host_->messages.empty());
}

TEST_F(DefinitionEditor, AMissingFileSaysSoAndKeepsWhatIsShown) {
  FormEditor->Show();
  FormEditor->EditProteases();
  const std::vector<std::string> shown = FormEditor->Memo1.Lines.Items();
  const std::string caption = FormEditor->Caption(), current = FormEditor->CurrentEditorFile;
  // Something must be on show first; otherwise "keeps what is shown" would pass trivially on an
  // empty editor.
  ASSERT_FALSE(shown.empty());
  fs::remove(root_ / "data" / "crosslinkers.txt");
  fs::remove(root_ / "data" / "Itraq.txt");
  FormEditor->EditCrossLinkers();
  FormEditor->EditItraQ();
  // One "File not found." for each missing file, and nothing else.
  EXPECT_EQ(host_->messages, (std::vector<std::string>{"File not found.", "File not found."}));
  EXPECT_EQ(FormEditor->Memo1.Lines.Items(), shown);
  EXPECT_EQ(FormEditor->Caption(), caption);
  EXPECT_EQ(FormEditor->CurrentEditorFile, current);
}

TEST_F(DefinitionEditor, ClosingAsksOnlyWithAFileOpenAndAlwaysCloses) {
  // Nothing open yet: no question (an unanswered one would fail here), and Save says why not.
  FormEditor->Show();
  // No answer is queued yet, so any question asked here would fail the test.
  EXPECT_TRUE(FormEditor->Close());
  FormEditor->Save1.Click();
  ASSERT_EQ(host_->messages.size(), 1u);
  EXPECT_EQ(host_->messages[0], "No file is open: open one with its \"E\" button first.");

  struct Case {
    ui::MsgButton answer;
    bool saved;
  };
  // Cancel first and then OK: with Cancel the file keeps its text, and with OK it gains the added
  // line.
  for (const Case& c : {Case{ui::mbCancel, false}, Case{ui::mbOK, true}}) {
    SCOPED_TRACE(c.saved ? "OK" : "Cancel");
    host_->messages.clear();
    const std::string before = Read("proteases.txt");
    ui::Strings edited;
    edited.SetText(before);
    edited.Add("# a note");
    FormEditor->Show();
    FormEditor->EditProteases();
    FormEditor->Memo1.Lines.Add("# a note");
    // The queued answer replies to the "Save changes before exit ?" question; Close must return
    // true and hide the editor either way.
    host_->answers.push_back(c.answer);
    EXPECT_TRUE(FormEditor->Close());
    EXPECT_FALSE(FormEditor->Visible());
    ASSERT_GE(host_->messages.size(), 1u);
    EXPECT_EQ(host_->messages[0], "Save changes before exit ?");
    EXPECT_EQ(host_->Shown("Changes saved ok!"), c.saved);
    EXPECT_EQ(Read("proteases.txt"), c.saved ? edited.Text() : before);
  }
}

TEST_F(DefinitionEditor, AFailedWriteIsReportedAndTheEditorKeepsItsText) {
  FormEditor->EditContaminants();
  const fs::path file = root_ / "data" / "contaminants.txt";
  // A directory now stands where the file was, so writing the file must fail.
  fs::remove(file);
  fs::create_directories(file / "in the way");
  FormEditor->Memo1.Lines.Add(">extra");
  const std::vector<std::string> text = FormEditor->Memo1.Lines.Items();
  FormEditor->Save1.Click();
  EXPECT_TRUE(std::any_of(host_->messages.begin(), host_->messages.end(), [&](const std::string& m) {
    return m.starts_with("Could not write the file " + file.string());
  }));
  EXPECT_FALSE(host_->Shown("Changes saved"));
  // The failed save must leave the directory that was in the way where it is.
  EXPECT_TRUE(fs::is_directory(file / "in the way"));
  EXPECT_EQ(FormEditor->Memo1.Lines.Items(), text);
  // A failed write must not leave its temporary file behind either.
  for (const auto& e : fs::directory_iterator(root_ / "data"))
    EXPECT_EQ(e.path().filename().string().find(".tmp"), std::string::npos) << e.path();
}

}  // namespace
