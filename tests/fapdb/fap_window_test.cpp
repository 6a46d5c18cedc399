// The FAP matrix window's drawing: its grids at creation, the protein window's four calls
// (proton-mobility pairs, the pair table in grey, yellow and lime, the statistics) and the
// small handlers of the template page.
#include <gtest/gtest.h>

#include "fapdb/fap_window_fixture.h"
#include "review/form_proteins.h"
#include "shell/form_main.h"
#include "ui/host.h"

namespace {

using FapWindow = FapWindowTest;

// Puts g into each of the three colour bytes, giving an even grey. For example, 45 gives 0x2D2D2D.
ui::Color Grey(unsigned g) { return (g << 16) | (g << 8) | g; }

// Entry e of the protein's pair table for pair (n, c).
TYIFFfragment& Pair(TProtein& p, int n, int c) {
  // The pair table is a flat 20 × 20 array at (n − 1) × 20 + (c − 1); for example, n = 2, c = 3
  // gives 22. n and c must be 1..20. INres and ICres are set so the entry names its own pair.
  TYIFFfragment& f = p.PYIFFpairs.Edit(static_cast<size_t>((n - 1) * 20 + (c - 1)));
  f.INres = n;
  f.ICres = c;
  return f;
}

TEST_F(FapWindow, TheThreeMatrixGridsStartWithTheResidueAxisOnWhite) {
  EXPECT_EQ(form_->Caption(), "Protein FAP Matrix");
  EXPECT_EQ(form_->PageControl1.ActivePage(), &form_->TabSheet3);
  EXPECT_EQ(form_->PageControl3.ActivePage(), &form_->TabSheet7);
  // The search-template grid uses 25-pixel cells and the other two 20. Column 1 is headed "G", row
  // 12 "K" and column 20 "L".
  for (ui::StringGrid* grid : {&form_->GridYIFF, &form_->GridYIFFTemplate, &form_->GridSearchTemplate}) {
    const int size = grid == &form_->GridSearchTemplate ? 25 : 20;
    EXPECT_EQ(grid->ColWidth(0), size);
    EXPECT_EQ(grid->ColWidth(20), size);
    EXPECT_EQ(grid->Cells(0, 0), "");
    EXPECT_EQ(grid->Cells(1, 0), "G");
    EXPECT_EQ(grid->Cells(0, 12), "K");
    EXPECT_EQ(grid->Cells(20, 0), "L");
    EXPECT_EQ(grid->CellColor(0, 0), ui::clWhite);
    EXPECT_EQ(grid->CellColor(7, 9), ui::clWhite);
  }
  EXPECT_TRUE(FormMain->Unfinished1.Visible());
  EXPECT_TRUE(FormMain->Fapmatrix1.Visible());
  // Clicking the menu item shows the window with its defaults: coverage mode, strip cutoff "1" and
  // "15" in Edit1.
  FormMain->Fapmatrix1.Click();
  EXPECT_TRUE(form_->Visible());
  EXPECT_TRUE(form_->RbFAPToCoverage.Checked());
  EXPECT_EQ(form_->EStripCutoff.Text(), "1");
  EXPECT_EQ(form_->Edit1.Text(), "15");
}

TEST_F(FapWindow, ThePairTableDrawsGreyByCountAndYellowOrLimeWhenObserved) {
  SetProtein(1, "P", "MAGAGAG");
  TProtein& p = Proteins[1];
  const int A = Axis('A'), G = Axis('G'), K = Axis('K'), V = Axis('V');
  Pair(p, A, G).ObsInSequence = 3;
  Pair(p, A, G).ObsInResults = 1;
  Pair(p, G, A).ObsInSequence = 20;  // 300 wraps to 44
  Pair(p, K, V).ObsInSequence = 1;
  Pair(p, K, V).IsHiScoring = true;
  form_->ClearYIFFgrid();
  form_->VisualiseProteinYIFFPairs(1);
  // Cells sit at column C, row N. Grey is 15 × ObsInSequence, so 3 gives 45 and 20 gives 300,
  // which wraps to 44. A single result observation leaves the cell grey and blank.
  EXPECT_EQ(form_->GridYIFF.CellColor(G, A), Grey(45));
  EXPECT_EQ(form_->GridYIFF.Cells(G, A), "");
  EXPECT_EQ(form_->GridYIFF.CellColor(A, G), Grey(44));
  // A high-scoring pair with no result observation is drawn navy.
  EXPECT_EQ(form_->GridYIFF.CellColor(V, K), ui::clNavy);
  EXPECT_EQ(form_->GridYIFFTemplate.CellColor(G, A), ui::clWhite);

  Pair(p, A, G).ObsInResults = 2;
  Pair(p, K, V).ObsInResults = 5;
  form_->VisualiseProteinYIFFPairs(1);
  // Two result observations turn the pair yellow in both grids and write the count. A high-scoring
  // pair with 5 turns lime.
  EXPECT_EQ(form_->GridYIFF.CellColor(G, A), ui::clYellow);
  EXPECT_EQ(form_->GridYIFFTemplate.CellColor(G, A), ui::clYellow);
  EXPECT_EQ(form_->GridYIFF.Cells(G, A), "2");
  EXPECT_EQ(form_->GridYIFF.CellColor(V, K), ui::clLime);
  EXPECT_EQ(form_->GridYIFFTemplate.CellColor(V, K), ui::clLime);
  EXPECT_EQ(form_->GridYIFF.Cells(V, K), "5");

  // Clearing resets colour and text of the body cells but keeps the residue headers.
  form_->ClearYIFFgrid();
  EXPECT_EQ(form_->GridYIFF.CellColor(G, A), ui::clWhite);
  EXPECT_EQ(form_->GridYIFF.Cells(G, A), "");
  EXPECT_EQ(form_->GridYIFF.Cells(1, 0), "G") << "headers stay";
}

TEST_F(FapWindow, ProtonMobilityPairsOfTheSequenceAreNavyAndStrayLettersColourNothing) {
  ASSERT_GT(ProMobTable.size(), 1u);
  const TProMobFragment& mobile = ProMobTable[1];
  // X and B are not on the residue axis. Wrapping the fragment in them shows that stray letters
  // colour no header cell.
  SetProtein(1, "P", "X" + mobile.fragpep + "XB");
  form_->ClearYIFFgrid();
  form_->VisualiseProtein(1);
  // The mobile fragment's pair is drawn at column Cres, row Nres.
  EXPECT_EQ(form_->GridYIFF.CellColor(mobile.Cres, mobile.Nres), ui::clNavy);
  for (int i = 0; i <= 20; ++i) {
    EXPECT_EQ(form_->GridYIFF.CellColor(i, 0), ui::clWhite) << i;
    EXPECT_EQ(form_->GridYIFF.CellColor(0, i), ui::clWhite) << i;
  }
  // Out-of-range protein numbers must simply return; nothing is drawn or checked.
  form_->VisualiseProtein(0);  // no protein: nothing happens
  form_->VisualiseProtein(99);
}

TEST_F(FapWindow, StatisticsCountPresentMandatoryAndCoveredPairs) {
  SetProtein(1, "P", "GG");
  Pair(Proteins[1], 1, 1).ObsInSequence = 1;
  form_->PopulateStatistics(1);
  // One present pair with no high-scoring flag counts as non-mandatory, so mandatory is 0.
  EXPECT_EQ(form_->LFPSeq.Caption(), "1");
  EXPECT_EQ(form_->LFPnon.Caption(), "1");
  EXPECT_EQ(form_->LFPMan.Caption(), "0");
  // Both divisors 0: the ratios show "0".
  EXPECT_EQ(form_->LobsRatio.Caption(), "0");
  EXPECT_EQ(form_->LManCov.Caption(), "0");

  SetProtein(2, "Q", "KVKVEAG");
  TProtein& q = Proteins[2];
  const int K = Axis('K'), V = Axis('V'), E = Axis('E'), A = Axis('A'), G = Axis('G');
  // Tuple fields are N, C, ObsInSequence, ObsInResults and IsHiScoring. The three high-scoring
  // pairs are mandatory, with 3 + 1 + 0 = 4 observations. The other two have 2 + 0 = 2, giving a
  // ratio of 4 / 2 = 2. Only pairs seen more than once count as covered: KV among the mandatory
  // pairs (1 / 3 shown as ".33") and EA among the others.
  for (auto [n, c, seq, res, hi] : std::vector<std::tuple<int, int, int, int, bool>>{
           {K, V, 2, 3, true}, {V, K, 1, 1, true}, {V, E, 1, 0, true}, {E, A, 1, 2, false}, {A, G, 1, 0, false}}) {
    TYIFFfragment& f = Pair(q, n, c);
    f.ObsInSequence = seq;
    f.ObsInResults = res;
    f.IsHiScoring = hi;
  }
  form_->PopulateStatistics(2);
  const std::vector<std::pair<ui::Label*, std::string>> want = {
      {&form_->LFPSeq, "5"},     {&form_->LFPMan, "3"},    {&form_->LFPnon, "2"},    {&form_->LObsMan, "4"},
      {&form_->LObsNon, "2"},    {&form_->LobsToto, "6"},  {&form_->LobsRatio, "2"}, {&form_->LCovMan, "1"},
      {&form_->LNotCovMan, "2"}, {&form_->LManCov, ".33"}, {&form_->LCovNon, "1"},   {&form_->LNotCovNon, "1"}};
  for (const auto& [label, text] : want) EXPECT_EQ(label->Caption(), text) << label->Name();
}

TEST_F(FapWindow, TheProteinWindowsClickRedrawsTheResultBasedPage) {
  SetProtein(1, "P", "AGAGAG");
  ProteinCount = 1;
  Pair(Proteins[1], Axis('A'), Axis('G')).ObsInSequence = 3;
  form_->GridYIFF.SetCellColor(5, 5, ui::clRed);  // an earlier protein's drawing
  ui::StringGrid& proteins = FormProteins->ResultgridProteins;
  // The row count is at least 2 so row 1 exists. Its ProteinID cell names protein 1, which the
  // click handler draws.
  proteins.SetRowCount(std::max(2, proteins.RowCount()));
  proteins.SetCell(proteins.ColumnByHeader("ProteinID"), 1, "1");
  proteins.SelectCell(proteins.FixedCols(), 1);
  FormProteins->ResultGridProteinsClick();
  // The click clears the earlier red cell, draws A–G grey at 3 × 15, and refreshes the statistics.
  EXPECT_EQ(form_->GridYIFF.CellColor(5, 5), ui::clWhite);
  EXPECT_EQ(form_->GridYIFF.CellColor(Axis('G'), Axis('A')), Grey(45));
  EXPECT_EQ(form_->LFPSeq.Caption(), "1");
}

}  // namespace

namespace {

using FapMatrixDisplay = FapTemplatesTest;

TEST_F(FapMatrixDisplay, EachModeColoursByItsFigureAndWritesItOnlyAboveZero) {
  // Entry 1's matrix is ProteinMatrix_1. KV is code 3 with 6 observations, and VE is code 4 with
  // none. EA has Ref_RP 0 and must stay white and blank in every mode.
  Add("ALBU", 0, 1, [](fap::Matrix& m) {
    Row(m, 'K', 'V') = {.NC = "KV", .NI = Axis('K'), .CI = Axis('V'), .Yvalue = 3, .Observations = 6, .Ref_RP = 75,
                        .Ref_AvgRI = 30};
    Row(m, 'V', 'E') = {.NC = "VE", .NI = Axis('V'), .CI = Axis('E'), .Yvalue = 4, .Observations = 0, .Ref_RP = 74,
                        .Ref_AvgRI = 24};
    Row(m, 'E', 'A').Ref_RP = 0;
  });
  struct Case {
    ui::RadioButton* mode;
    ui::Color kv, ve;
    std::string kvText, veText;
  };
  // Per mode the colour follows the code and the text follows that mode's figure. Coverage writes
  // observations only when above zero, so VE stays blank there.
  const Case cases[] = {{&form_->RbFAPToCoverage, ui::clLime, ui::clYellow, "6", ""},
                        {&form_->RbFAPtoPresence, ui::clLime, ui::clYellow, "75", "74"},
                        {&form_->RbFAPtoIntensity, 0x00A5FF, ui::clRed, "30", "24"}};
  for (const Case& c : cases) {
    c.mode->SetChecked(true);
    // Clicking row 1 draws that template's matrix in the mode checked at that moment.
    form_->DBAdvGrid1ClickCell(1, 1);
    EXPECT_EQ(ColourOf('K', 'V'), c.kv) << c.mode->Caption();
    EXPECT_EQ(ColourOf('V', 'E'), c.ve) << c.mode->Caption();
    EXPECT_EQ(TextOf('K', 'V'), c.kvText) << c.mode->Caption();
    EXPECT_EQ(TextOf('V', 'E'), c.veText) << c.mode->Caption();
    EXPECT_EQ(ColourOf('E', 'A'), ui::clWhite);
    EXPECT_EQ(TextOf('E', 'A'), "");
  }
  EXPECT_EQ(form_->MemYIFFMatrix.TableName(), "ProteinMatrix_1") << "the drawn matrix is the current one";

  // A mode chosen later takes effect at the next drawing only.
  form_->RbFAPToCoverage.SetChecked(true);
  // The grid still shows the intensity text "30" until the next click redraws it.
  EXPECT_EQ(TextOf('K', 'V'), "30");
}

TEST_F(FapMatrixDisplay, EveryRowDrawsItsOwnMatrixWhateverItsNameOrPlace) {
  // Both rows share a protein name but have their own entries, 3 and 8. The third row has no
  // matrix at all.
  Add("SAME", 5, 3, [](fap::Matrix& m) { Row(m, 'G', 'G').Observations = 3; });
  Add("SAME", 9, 8, [](fap::Matrix& m) { Row(m, 'G', 'G').Observations = 8; });
  Add("CODED", 7, std::nullopt);
  form_->DBAdvGrid1ClickCell(1, 1);
  EXPECT_EQ(TextOf('G', 'G'), "3");
  form_->DBAdvGrid1ClickCell(1, 2);
  EXPECT_EQ(TextOf('G', 'G'), "8");
  // A template without matrix leaves the display cleared.
  form_->DBAdvGrid1ClickCell(1, 3);
  EXPECT_EQ(TextOf('G', 'G'), "");
  EXPECT_FALSE(form_->MemYIFFMatrix.Active());

  // A header click sorts the list by score, highest first; rows still draw their own.
  form_->DBAdvGrid1.ClickHeader(0, false);
  const int score = form_->DBAdvGrid1.ColumnByHeader("vyscore");
  EXPECT_EQ(form_->DBAdvGrid1.Cells(score, 1), "9");
  EXPECT_EQ(form_->DBAdvGrid1.Cells(score, 2), "7");
  EXPECT_EQ(form_->DBAdvGrid1.Cells(score, 3), "5");
  form_->DBAdvGrid1.ClickCell(1, 1);
  EXPECT_EQ(TextOf('G', 'G'), "8");
  ui::KeyEvent down{ui::KeyDown};
  form_->DBAdvGrid1.PressKey(down);  // moving the row draws the new row's matrix
  EXPECT_EQ(TextOf('G', 'G'), "");
  form_->DBAdvGrid1.PressKey(down);
  EXPECT_EQ(TextOf('G', 'G'), "3");
}

TEST_F(FapMatrixDisplay, TheScoreChartNamesTheColumnItPlotsAndAgreesWithIt) {
  // After a search a template holds two numbers: its coverage in "valuestring" and its
  // score in "vyscore".
  Add("ALBU", 208, 1);
  Add("TRFE", 35, 2);
  // Records 1 and 2 get coverages 71 and 40 written through edit and post.
  for (auto [record, coverage] : {std::pair{1, "71"}, std::pair{2, "40"}}) {
    form_->MemTemplates.SetRecNo(record);
    form_->MemTemplates.Edit();
    form_->MemTemplates.SetText("valuestring", coverage);
    form_->MemTemplates.Post();
  }
  // The host hands each following call the file name queued here.
  host_->files.push_back({(root_ / "scored").string()});
  form_->SaveMemTablesToFile(false);
  host_->files.push_back({(root_ / "scored(result).abs").string()});
  form_->CreatenewDatabase1.Click();

  // The left axis title names the plotted column. Its bars must equal that column row by row, and
  // bar 0 is 208, ALBU's score, not its coverage.
  const std::string plotted = form_->DBChart1.Axis(ui::AxisId::Left).Title();
  EXPECT_EQ(plotted, "vyscore");
  const int column = form_->DBAdvGrid1.ColumnByHeader(plotted);
  ASSERT_GE(column, 0);
  const ui::ChartSeries& bars = form_->DBChart1.Series(0);
  ASSERT_EQ(bars.Count(), 2);
  for (int row = 1; row <= 2; ++row)
    EXPECT_EQ(std::to_string(static_cast<int>(bars.Y(row - 1))), form_->DBAdvGrid1.Cells(column, row)) << row;
  EXPECT_EQ(bars.Y(0), 208);
  EXPECT_EQ(form_->DBAdvGrid1.Cells(form_->DBAdvGrid1.ColumnByHeader("valuestring"), 1), "71");
}

TEST_F(FapMatrixDisplay, SmallHandlersCopySelectAndLogTheTemplates) {
  // Three templates P1–P3 are added, with scores and entries 1–3.
  for (int i = 1; i <= 3; ++i) Add("P" + std::to_string(i), i, i);
  // Selects rows 1 to 3, every template row.
  form_->Button4Click();
  EXPECT_EQ(form_->DBAdvGrid1.SelectionTop(), 1);
  EXPECT_EQ(form_->DBAdvGrid1.SelectionBottom(), 3);

  form_->Button6Click();
  EXPECT_TRUE(host_->Shown("Table copied to Clipboard"));
  EXPECT_EQ(host_->clipboard, form_->DBAdvGrid1.ToTabText());
  form_->CopyValuestoclipboard1Click();
  EXPECT_TRUE(host_->Shown("Copied to Clipboard OK!"));

  form_->DBAdvGrid1ClickCell(1, 2);
  form_->CopyMatrixtoClipboard1Click();
  EXPECT_TRUE(host_->Shown("Matrix copied to Clipboard, OK!"));
  // The matrix goes to the clipboard as HTML beginning with a table tag.
  EXPECT_EQ(host_->clipboardHtml.rfind("<table", 0), 0u);

  form_->CopySequences1Click();
  // Sequences are written to the debug log, each under a ">" name line.
  EXPECT_TRUE(Logged(">P1"));
  EXPECT_TRUE(Logged(">P3"));
  EXPECT_TRUE(Logged("PEPTIDEK"));

  // The matrix tab shows the current matrix's rows while it is shown.
  form_->PageControl3.SetActivePage(&form_->TabSheet8);
  EXPECT_TRUE(form_->DbGridFAPmatrix.Enabled());
  // 401 rows: a header row above the 20 × 20 pair rows of the current matrix.
  EXPECT_EQ(form_->DbGridFAPmatrix.RowCount(), 401);
  form_->Copyvaluestoclipboard2Click();
  EXPECT_EQ(host_->clipboard, form_->DbGridFAPmatrix.ToTabText());
  form_->PageControl3.SetActivePage(&form_->TabSheet7);
  // Leaving the tab disables the matrix grid and detaches its table.
  EXPECT_FALSE(form_->DbGridFAPmatrix.Enabled());
  EXPECT_EQ(form_->DbGridFAPmatrix.Table(), nullptr);
}

}  // namespace
