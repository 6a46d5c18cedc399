// The validated-protein list: adding, clearing, deleting rows and the two exports.
#include <gtest/gtest.h>

#include "review/form_ok_protein.h"
#include "review/protein_fixture.h"
#include "ui/files.h"

namespace {

class ValidatedList : public ProgramTest {
 protected:
  // The placeholder at index 0 makes ALPHA protein 1 and BETA protein 2, the ids passed to
  // AddOKProtein.
  void SetUp() override {
    ProgramTest::SetUp();
    Proteins.assign(1, TProtein{});
    AddProtein("ALPHA", "", "MKPEP", {});
    AddProtein("BETA", "", "GGGK", {});
    Proteins[2].Voskelscore = 12.5f;
  }
  static ui::StringGrid& Grid() { return FormOkProtein->SgOkProtein; }
  std::string Read(const std::string& name) {
    std::string text;
    // A missing file fails the check, names the file, and returns empty text.
    EXPECT_TRUE(ui::ReadWholeFile((root_ / name).string(), text)) << name;
    return text;
  }
  // Queues the path the host returns from its next file dialog; an empty entry (as below) stands
  // for a cancelled dialog.
  void Answer(const std::string& name) { host_->files.push_back({(root_ / name).string()}); }
};

TEST_F(ValidatedList, ListsAProteinOnceBelowTheRowsThereAre) {
  FormOkProtein->AddOKProtein(2);
  FormOkProtein->AddOKProtein(2);
  // The grid starts with two rows, so the first added protein lands at row 2.
  ASSERT_EQ(Grid().RowCount(), 3);  // the empty first row stays
  EXPECT_EQ(Grid().Cells(0, 2), "2");
  EXPECT_EQ(Grid().Cells(1, 2), "BETA");
  // BETA's score of 12.5 is shown as 12.
  EXPECT_EQ(Grid().Cells(2, 2), "12");

  FormOkProtein->Clearall1.Click();
  EXPECT_EQ(Grid().RowCount(), 1);
  FormOkProtein->AddOKProtein(1);
  EXPECT_EQ(Grid().Cells(1, 1), "ALPHA");
  // An id beyond the protein list adds no row.
  FormOkProtein->AddOKProtein(99);  // no such protein
  EXPECT_EQ(Grid().RowCount(), 2);
}

TEST_F(ValidatedList, DeleteRemovesTheCurrentRow) {
  FormOkProtein->AddOKProtein(1);
  FormOkProtein->AddOKProtein(2);
  // Row 2 holds ALPHA; deleting it moves BETA up into row 2.
  Grid().SelectCell(0, 2);
  ui::KeyEvent key{ui::KeyDelete};
  FormOkProtein->OnKeyDown(key);
  EXPECT_EQ(Grid().RowCount(), 3);
  EXPECT_EQ(Grid().Cells(1, 2), "BETA");
}

TEST_F(ValidatedList, ExportsSequencesAndNamesUnderTheirOwnExtensions) {
  FormOkProtein->AddOKProtein(1);
  FormOkProtein->AddOKProtein(2);
  Answer("list.fasta");
  FormOkProtein->ExportOKFasta1.Click();
  // ".fasta" is appended even when the name already ends in it. Lines end in CRLF and a blank line
  // follows each entry.
  EXPECT_EQ(Read("list.fasta.fasta"), ">ALPHA\r\nMKPEP\r\n\r\n>BETA\r\nGGGK\r\n\r\n");
  EXPECT_TRUE(host_->Shown("protein sequences exported OK!"));

  Answer("valid");
  FormOkProtein->SaveValidatedList1.Click();
  EXPECT_EQ(Read("valid.txt"), "ALPHA\r\nBETA\r\n");
  EXPECT_TRUE(host_->Shown("protein list exported OK!"));

  host_->messages.clear();
  host_->files.push_back({});
  FormOkProtein->ExportOKFasta1.Click();
  // A cancelled dialog shows no message.
  EXPECT_TRUE(host_->messages.empty());
}

TEST_F(ValidatedList, AnIdThatNamesAnotherProteinAfterANewSearchIsNotExported) {
  FormOkProtein->AddOKProtein(1);
  FormOkProtein->AddOKProtein(2);
  // Stored ids are checked by name against the current list: index 1 now names OTHER and index 2
  // is out of range. Both are skipped, hence "2 validated protein(s)" and an empty file.
  Proteins[1].Name = "OTHER";  // a new search put another protein at index 1
  Proteins.resize(2);           // and BETA is gone
  Answer("after");
  FormOkProtein->ExportOKFasta1.Click();
  EXPECT_EQ(Read("after.fasta"), "");
  EXPECT_FALSE(host_->Shown("protein sequences exported OK!"));
  ASSERT_FALSE(host_->messages.empty());
  EXPECT_NE(host_->messages.back().find("2 validated protein(s)"), std::string::npos);
}

}  // namespace
