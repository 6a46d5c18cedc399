// The protein page's grids: which protein a row names, the definition highlights in the
// shown sequence, inserted definition rows and the proteome list's FASTA view.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/globals.h"
#include "shell/program_test.h"

namespace {

// The defaulted == lets EXPECT_EQ compare colour and weight in one step.
struct Style {
  ui::Color color = ui::clDefault;
  bool bold = false;
  bool operator==(const Style&) const = default;
};
// Never highlighted, or returned to black without style.
bool Plain(const Style& s) { return !s.bold && (s.color == ui::clDefault || s.color == ui::clBlack); }

// The look of one character: the last format that covers it.
Style StyleAt(const ui::RichEdit& text, int offset) {
  // Starts at the default look, so a character that no span covers reads as plain.
  Style s;
  // Spans are scanned in order and each covering span overwrites the result, so the last one wins.
  // A span covers offsets [start, start + length).
  for (const ui::RichEdit::Span& span : text.Spans())
    if (offset >= span.start && offset < span.start + span.length) s = {span.color, span.bold};
  return s;
}

// Eight listed proteins "P1".."P8"; protein 3 carries one definition of each kind.
class ProteinGrids : public ProgramTest {
 protected:
  void SetUp() override {
    ProgramTest::SetUp();
    // Slot 0 is unused, leaving eight proteins. Each sequence is 50 A's followed by its number, so
    // the sequences differ only in their tail.
    Proteins.resize(9);
    for (size_t i = 1; i < Proteins.size(); ++i) {
      Proteins[i].Name = "P" + std::to_string(i);
      Proteins[i].Sequence = std::string(50, 'A') + std::to_string(i);
      Proteins[i].IncludeProtein = true;
    }
    // The definitions are 1-based too: a modification at residue 5, a domain from 10 to 20, a
    // glycosylation at 7 and a cross-link joining 12 and 45.
    TProtein& p = Proteins[3];
    p.DefMod.resize(2);
    p.DefMod[1].residue = 5;
    p.DefMod[1].name = "Phospho";
    p.Domain.resize(2);
    p.Domain[1] = {"core", 10, 20};
    p.DefGlycosylation.resize(2);
    p.DefGlycosylation[1].residue = 7;
    p.DefXlink.resize(2);
    p.DefXlink[1].ResA = 12;
    p.DefXlink[1].ResB = 45;
    // The grid is filled after the proteins are set up, so it lists the finished data.
    FormMain->ListFastaProteins();
  }
  // Returns the first row from row 1 down whose cell under the header equals the text, or -1 if
  // there is none. Tests find rows this way because sorting moves them.
  static int RowOf(const ui::StringGrid& g, const std::string& header, const std::string& text) {
    for (int r = 1; r < g.RowCount(); ++r)
      if (g.Cells(g.ColumnByHeader(header), r) == text) return r;
    return -1;
  }
  const ui::RichEdit& Sequence() const { return FormMain->RichEditProteins; }
};

TEST_F(ProteinGrids, RowsNameTheirProteinByIdAfterASort) {
  ui::StringGrid& g = FormMain->SGProteins;
  g.SortByKeys({{g.ColumnByHeader("Protein"), false, false}});
  const int row7 = RowOf(g, "Id", "7"), row3 = RowOf(g, "Id", "3");
  // Checks that the sort really moved protein 7. Without this, the row number and the Id would
  // agree and the check below could not show that the Id picks the protein.
  ASSERT_NE(row7, 7);
  g.ToggleCheckBox(g.ColumnByHeader("Include"), row7);
  // Only protein 7 was switched off.
  for (size_t i = 1; i < Proteins.size(); ++i) EXPECT_EQ(Proteins[i].IncludeProtein, i != 7) << i;
  g.ToggleCheckBox(g.ColumnByHeader("Include"), row7);
  EXPECT_TRUE(Proteins[7].IncludeProtein);

  // Clicking protein 3's row loads its sequence, its name and its four definition grids.
  g.ClickCell(2, row3);
  EXPECT_EQ(SelectedProtein, 3);
  EXPECT_EQ(Sequence().Text(), Proteins[3].Sequence);
  EXPECT_EQ(FormMain->Eprotein.Text(), "P3");
  EXPECT_EQ(FormMain->SgDefMod.Cells(FormMain->SgDefMod.ColumnByHeader("Description"), 1), "Phospho");
  EXPECT_EQ(FormMain->SgProteinDomains.Cells(FormMain->SgProteinDomains.ColumnByHeader("First res"), 1), "10");
  EXPECT_EQ(FormMain->SgDefGlyco.Cells(FormMain->SgDefGlyco.ColumnByHeader("Residue No."), 1), "7");
  EXPECT_EQ(FormMain->SgDefXlinks.Cells(FormMain->SgDefXlinks.ColumnByHeader("Cys B"), 1), "45");

  // Definitions applied to the row of protein 3 reach protein 3.
  FormMain->SgDefMod.SetCell(FormMain->SgDefMod.ColumnByHeader("Description"), 1, "Oxidation");
  FormMain->BupdateDefMod.Click();
  EXPECT_EQ(Proteins[3].DefMod[1].name, "Oxidation");
}

TEST_F(ProteinGrids, DefinitionClicksHighlightTheirResiduesAndClearTheLastHighlight) {
  TFormMain& m = *FormMain;
  m.SGProteins.ClickCell(2, RowOf(m.SGProteins, "Id", "3"));
  ui::StringGrid& mods = m.SgDefMod;
  mods.SetRowCount(3);
  mods.SetCell(mods.ColumnByHeader("Residue No."), 2, "1");

  // Residue numbers are 1-based and text offsets 0-based, so residue 1 is offset 0 and residue 5
  // is offset 4.
  mods.ClickCell(2, 2);
  EXPECT_EQ(StyleAt(Sequence(), 0), (Style{ui::clLime, true}));
  mods.ClickCell(2, 1);  // residue 5
  EXPECT_TRUE(Plain(StyleAt(Sequence(), 0)));
  EXPECT_EQ(StyleAt(Sequence(), 4), (Style{ui::clLime, true}));

  m.SgDefGlyco.ClickCell(1, 1);  // residue 7
  EXPECT_TRUE(Plain(StyleAt(Sequence(), 4)));
  EXPECT_EQ(StyleAt(Sequence(), 6), (Style{ui::clAqua, true}));

  // The domain range is inclusive: residues 10..20 are offsets 9..19.
  m.SgProteinDomains.ClickCell(1, 1);  // 10..20: eleven letters, not bold
  for (int i = 9; i <= 19; ++i) EXPECT_EQ(StyleAt(Sequence(), i), (Style{ui::clAqua, false})) << i;
  EXPECT_NE(StyleAt(Sequence(), 20).color, ui::clAqua);
  EXPECT_TRUE(Plain(StyleAt(Sequence(), 8)));

  // Both cross-linked residues, at offsets 11 and 44, turn red and bold. Offset 14, inside the old
  // domain, returns to plain.
  m.SgDefXlinks.ClickCell(1, 1);  // 12 and 45: the domain's colour goes
  EXPECT_TRUE(Plain(StyleAt(Sequence(), 14)));
  EXPECT_EQ(StyleAt(Sequence(), 11), (Style{ui::clRed, true}));
  EXPECT_EQ(StyleAt(Sequence(), 44), (Style{ui::clRed, true}));

  // A residue number outside the sequence highlights nothing, and the next click still
  // clears what was highlighted before it.
  const int length = static_cast<int>(Sequence().Text().size());
  // Each invalid number is clicked in turn. The loop checks every offset except the two cross-link
  // offsets.
  for (const char* outside : {"0", "-2", "999", "x"}) {
    mods.SetCell(mods.ColumnByHeader("Residue No."), 2, outside);
    mods.ClickCell(2, 2);
    for (int i = 0; i < length; ++i)
      if (i != 11 && i != 44) EXPECT_TRUE(Plain(StyleAt(Sequence(), i))) << outside << " at " << i;
  }
}

TEST_F(ProteinGrids, InsertPutsAnEmptyRowBelowTheCurrentOne) {
  struct Case {
    ui::StringGrid* grid;
    ui::MenuItem* insert;
  };
  TFormMain& m = *FormMain;
  for (Case c : {Case{&m.SgDefMod, &m.Insert1}, Case{&m.SgProteinDomains, &m.Insert2},
                 Case{&m.SgDefXlinks, &m.Insert3}, Case{&m.SgDefGlyco, &m.Insert4}}) {
    ui::StringGrid& g = *c.grid;
    g.SetRowCount(4);
    // Rows 1 to 3 are filled and row 2 is selected. Insert must push row 3 down to row 4, leaving
    // an empty row 3 and five rows in all.
    for (int r = 1; r <= 3; ++r) g.SetCell(1, r, "row " + std::to_string(r));
    g.SelectCell(1, 2);
    c.insert->Click();
    ASSERT_EQ(g.RowCount(), 5) << g.Name();
    EXPECT_EQ(g.Cells(1, 2), "row 2");
    EXPECT_EQ(g.Cells(1, 3), "");
    EXPECT_EQ(g.Cells(1, 4), "row 3");
  }
}

TEST_F(ProteinGrids, ProteomeRowShowsItsOwnProteinAsFasta) {
  // Two proteins now share the name P4. The header reads ">P4", but the sequence ends in "5",
  // which shows the row is matched by its "#" id and not by its name.
  Proteins[5].Name = Proteins[4].Name;  // two proteins of one name
  Proteins[4].organism = Proteins[5].organism = "Homo sapiens";
  FormMain->ListOrganismProteins("Homo sapiens");
  ui::StringGrid& g = FormMain->SgProteinSelect;
  const int row5 = RowOf(g, "#", "5");
  ASSERT_GT(row5, 0);
  g.ClickCell(2, row5);
  EXPECT_EQ(FormMain->MPsequence.Lines.Count(), 2);
  EXPECT_EQ(FormMain->MPsequence.Lines[0], ">P4");
  EXPECT_EQ(FormMain->MPsequence.Lines[1], Proteins[5].Sequence);

  FormMain->Button21.Click();
  for (int r = 1; r < g.RowCount(); ++r) EXPECT_FALSE(g.CheckBoxState(0, r));
  FormMain->Button18.Click();
  // Button21 clears every checkbox. Button18 ticks exactly the rows that have a checkbox.
  for (int r = 1; r < g.RowCount(); ++r) EXPECT_EQ(g.CheckBoxState(0, r), g.HasCheckBox(0, r));
}

TEST_F(ProteinGrids, ValidatedProteinEntryNeedsARowThatNamesAProtein) {
  ui::StringGrid& g = FormMain->SGProteins;
  // The empty last row names no protein, so adding it opens nothing.
  g.SelectCell(2, g.RowCount() - 1);  // the empty row after the list
  FormMain->Addentrytolistofvalidatedproteins1.Click();
  EXPECT_FALSE(FormOkProtein->Visible());
  g.SelectCell(2, RowOf(g, "Id", "2"));
  FormMain->Addentrytolistofvalidatedproteins1.Click();
  EXPECT_TRUE(FormOkProtein->Visible());
}

}  // namespace
