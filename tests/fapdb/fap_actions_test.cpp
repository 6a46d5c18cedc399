// The FAP matrix window's buttons and menus: templates of the loaded proteins and of a
// pasted sequence, coded templates into files, profiles from the result list, strip, zero
// and fix on the selected templates, and the search's questions and hints.
#include <gtest/gtest.h>

#include "fapdb/fap_window_fixture.h"
#include "review/form_overscan.h"
#include "shell/form_main.h"
#include "ui/dispatch.h"
#include "ui/host.h"
#include "ui/numbers.h"

namespace {

namespace fs = std::filesystem;

using FapActions = FapTemplatesTest;

int FieldInt(const db::Table& list, int record, const std::string& field) {
  return static_cast<int>(ui::ValInt(list.FieldText(record, field)));
}

TEST_F(FapActions, TheoreticalTemplatesKeepTheirMatricesAndASecondRunReplacesTheFirst) {
  SetProtein(1, "ONE", "MKVEVE");
  SetProtein(2, "TWO", "AK");
  SetProtein(3, "THREE", "MKV");
  form_->BTheoreticalFAPTemplatesClick();
  db::Table& list = form_->MemTemplates;
  ASSERT_EQ(list.RecordCount(), 2);
  EXPECT_EQ(list.FieldText(2, "protein"), "THREE");
  EXPECT_EQ(FieldInt(list, 2, "entry"), 3);
  EXPECT_EQ(form_->PBYiff.Position(), 3);
  EXPECT_TRUE(form_->DBNavigator1.Enabled());
  EXPECT_FALSE(form_->DbTemplates.Connected()) << "the master copy is only read";
  EXPECT_EQ(form_->Caption(), "Current FAP file: YiffMaster.abs") << "the file the window is left on";

  form_->DBAdvGrid1.ClickCell(1, 2);  // protein 3's row draws protein 3's matrix
  EXPECT_EQ(ColourOf('K', 'V'), ui::clLime);
  EXPECT_EQ(ColourOf('M', 'K'), ui::clYellow);
  EXPECT_EQ(ColourOf('V', 'E'), ui::clWhite);

  Proteins.resize(2);
  form_->BTheoreticalFAPTemplatesClick();
  ASSERT_EQ(list.RecordCount(), 1);
  EXPECT_EQ(list.FieldText(1, "protein"), "ONE");
  EXPECT_TRUE(host_->messages.empty());
}

TEST_F(FapActions, APastedSequenceIsDrawnAndStoredAsACodedTemplate) {
  form_->MYiffSequence.Lines.SetText("> P1 test\nACD\nEFG");
  form_->Button2.Click();
  EXPECT_EQ(form_->ETheoreticalTemplateProtein.Caption(), " P1 test");
  const ui::Color de = form_->GridYIFFTemplate.CellColor(Axis('E'), Axis('D'));
  EXPECT_TRUE(de == ui::clNavy || de == ui::clBlack);
  EXPECT_EQ(form_->GridYIFFTemplate.CellColor(Axis('A'), Axis('D')), ui::clWhite);
  form_->Button3.Click();
  db::Table& list = form_->MemTemplates;
  ASSERT_EQ(list.RecordCount(), 1);
  EXPECT_EQ(list.FieldText(1, "protein"), " P1 test");
  EXPECT_EQ(list.FieldText(1, "sequence"), "ACDEFG");
  EXPECT_EQ(list.FieldText(1, "condition"), "dummy value");
  EXPECT_EQ(list.FieldText(1, "entry"), "");
  const std::string code = list.FieldText(1, "valuestring");
  ASSERT_EQ(code.size(), 400u);
  EXPECT_EQ(code[static_cast<size_t>((Axis('D') - 1) * 20 + Axis('E') - 1)], de == ui::clNavy ? '3' : '4');
  EXPECT_TRUE(Logged("Saved OK"));

  form_->MYiffSequence.Lines.SetText("A");
  form_->Button2.Click();
  form_->Button3.Click();
  EXPECT_EQ(list.FieldText(2, "valuestring"), std::string(400, '0'));
  EXPECT_EQ(form_->ETheoreticalTemplateProtein.Caption(), "Unknown Protein");
}

TEST_F(FapActions, CodedTemplatesOfTheProteinsGoToNewFiles) {
  SetProtein(1, "ALBU", "MKWVTFISLLFLFSSAYSR");
  SetProtein(2, "TINY", "MK");
  SetProtein(3, "TRFE", "MRLAVGALLVCAVLGLCLA");
  host_->files.push_back({(root_ / "coded").string()});
  form_->Button5.Click();
  EXPECT_EQ(form_->Caption(), "Current FAP file: coded.abs");
  db::Database file((root_ / "coded.abs").string());
  db::Table list(&file, "templates");
  ASSERT_TRUE(list.Open());
  ASSERT_EQ(list.RecordCount(), 2);
  EXPECT_EQ(list.FieldText(2, "sequence"), "MRLAVGALLVCAVLGLCLA");
  file.Close();

  // The main window's "Selected to YIFF templates": the ticked names, by their "Name".
  ui::StringGrid& select = FormMain->SgProteinSelect;
  select.SetHeaders({"Selected", "#", "Name"});
  select.SetRowCount(3);
  for (int r : {1, 2}) {
    select.AddCheckBox(0, r, r == 2);
    select.SetCell(1, r, std::to_string(r * 2 - 1));
    select.SetCell(2, r, r == 1 ? "ALBU" : "TRFE");
  }
  form_->MemTemplates.EmptyTable();
  host_->files.push_back({(root_ / "proteome").string()});
  FormMain->Button25Click();
  EXPECT_TRUE(host_->Shown("done"));
  EXPECT_EQ(form_->PageControl1.ActivePage(), &form_->TabSheet2);
  EXPECT_TRUE(fs::exists(root_ / "proteome.abs"));
  ASSERT_EQ(form_->MemTemplates.RecordCount(), 1);
  EXPECT_EQ(form_->MemTemplates.FieldText(1, "protein"), "TRFE");
}

TEST_F(FapActions, StripZeroAndFixWorkOnTheSelectedTemplatesMatrices) {
  Add("A", 4, 4, [](fap::Matrix& m) {
    Row(m, 'K', 'V').Observations = 2;
    Row(m, 'V', 'E').Observations = 1;
    Row(m, 'V', 'E').Yvalue = 4;
  });
  Add("B", 6, 9, [](fap::Matrix& m) { Row(m, 'K', 'V').Observations = 5; });
  form_->DBAdvGrid1.ClickCell(1, 1);

  form_->EStripCutoff.SetText("x");
  ui::Dispatch([&] { form_->Bstrip.Click(); });
  EXPECT_EQ(form_->MemTemplates.FieldText(1, "condition"), "Theoretical");
  EXPECT_TRUE(form_->DBNavigator1.Enabled());

  form_->EStripCutoff.SetText("2");
  form_->Bstrip.Click();
  EXPECT_EQ(form_->MemTemplates.FieldText(1, "condition"), "stripped");
  EXPECT_EQ(form_->MemTemplates.FieldText(2, "condition"), "Theoretical") << "only the selected row";
  form_->DBAdvGrid1.ClickCell(1, 1);
  EXPECT_EQ(ColourOf('K', 'V'), ui::clLime);
  EXPECT_EQ(ColourOf('V', 'E'), ui::clWhite);

  // Fix codes the observed pairs of the drawn matrix as expected and redraws it.
  form_->FixCurrentMatrix1.Click();
  EXPECT_EQ(ColourOf('V', 'E'), ui::clLime);

  form_->ZeroallScores1.Click();
  for (int r : {1, 2}) {
    EXPECT_EQ(form_->MemTemplates.FieldText(r, "vyscore"), "0");
    EXPECT_EQ(form_->MemTemplates.FieldText(r, "valuestring"), "0");
  }
  form_->DBAdvGrid1.ClickCell(1, 2);
  EXPECT_EQ(TextOf('K', 'V'), "");
}

TEST_F(FapActions, TheSearchAsksBeforeFewSequencesAndHintsWithoutFiles) {
  struct Case {
    int templates, selected;
    bool asks;
  };
  for (const Case c : {Case{12, 2, true}, Case{9, 1, false}, Case{12, 3, false}}) {
    form_->MemTemplates.EmptyTable();
    for (int i = 1; i <= c.templates; ++i) Add("P" + std::to_string(i), 0, i);
    form_->DBAdvGrid1.ClickCell(1, 1);
    form_->DBAdvGrid1.SelectRows(1, c.selected);
    host_->messages.clear();
    if (c.asks) host_->answers.push_back(ui::mbCancel);
    form_->BFapSearch.Click();
    EXPECT_EQ(host_->Shown("Really Search with only " + std::to_string(c.selected) + " sequences ?"), c.asks)
        << c.templates;
    EXPECT_EQ(host_->Shown("Hint: You have not yet specified any files to load !"), !c.asks) << c.templates;
  }
}

TEST_F(FapActions, TheResultListProfilesOneProteinAndCountsOneResult) {
  EXPECT_FALSE(FormOverscan->MakeaFAPprofileofthisprotein1.Visible());
  EXPECT_FALSE(FormOverscan->YIFFthisResult1.Visible());
  for (int i = 1; i <= 5; ++i) SetProtein(i, "P" + std::to_string(i), "PEPTIDEK");
  ui::StringGrid& grid = FormOverscan->SgHiScoring;
  grid.SetRowCount(std::max(2, grid.RowCount()));
  grid.SetCell(grid.ColumnByHeader("ProteinAID"), 1, "5");
  grid.SelectCell(grid.FixedCols(), 1);
  FormOverscan->MakeaFAPprofileofthisprotein1.Click();
  EXPECT_EQ(SelectedProtein, 5);
  ASSERT_EQ(form_->MemTemplates.RecordCount(), 1);
  EXPECT_EQ(FieldInt(form_->MemTemplates, 1, "entry"), 5);
  EXPECT_TRUE(fap::HasMatrix(db::Database::Memory(), "ProteinMatrix_5"));

  // A result of a protein without template counts nowhere and says so.
  ScanResults.assign(2, TScanResult{});
  ScanResults[1].ProteinAID = 3;
  CurrentResult = 1;
  form_->DrawMatrix(1);
  FormOverscan->YIFFthisResult1.Click();
  EXPECT_FALSE(form_->MemYIFFMatrix.Active());
}

}  // namespace
