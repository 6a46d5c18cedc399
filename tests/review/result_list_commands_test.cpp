// The result list's pop-up and menu commands: row marking, dropping a protein's results,
// copying a modification or glycosylation site into the protein's definitions, the
// spreadsheet, clipboard and picture exports, and the protein lookup.
#include <gtest/gtest.h>

#include <filesystem>

#include "review/form_overscan.h"
#include "review/protein_lookup.h"
#include "review/result_fixture.h"
#include "shell/form_browser.h"
#include "shell/form_main.h"
#include "support/xlsx_reader.h"
#include "ui/files.h"
#include "ui/numbers.h"

namespace {

namespace fs = std::filesystem;

// Helpers that fill grid rows by header, read back row colours, select rows and list the files in
// a folder.
class ResultListCommands : public ResultListTest {
 protected:
  // Fills the cells named by header in a new row of the grid; returns the row.
  static int AddRow(ui::StringGrid& grid, const std::vector<std::pair<std::string, std::string>>& cells) {
    int row = grid.RowCount();
    // A cleared grid keeps one blank row under the header. When that blank row is the only one
    // (first cell and ProteinAID cell empty), it is filled instead of a new row being added.
    if (row == 2 && grid.Cells(0, 1).empty() && grid.Cells(grid.ColumnByHeader("ProteinAID"), 1).empty()) row = 1;
    // Using max means the row count never shrinks; it grows by one only when the row is new.
    grid.SetRowCount(std::max(grid.RowCount(), row + 1));
    for (const auto& [header, text] : cells) grid.SetCell(grid.ColumnByHeader(header), row, text);
    return row;
  }
  static std::vector<ui::Color> RowColors(const ui::StringGrid& grid) {
    std::vector<ui::Color> out;
    // Row 0 is the header, so the colours start at row 1.
    for (int r = 1; r < grid.RowCount(); ++r) out.push_back(grid.RowColor(r));
    return out;
  }
  // Keeps the current column and fails the test if the grid refuses the row.
  static void Select(ui::StringGrid& grid, int row) { ASSERT_TRUE(grid.SelectCell(grid.Col(), row)); }
  static std::vector<std::string> FilesIn(const fs::path& dir) {
    std::vector<std::string> out;
    for (const auto& e : fs::directory_iterator(dir)) out.push_back(e.path().filename().string());
    // Sorting makes the list independent of the order in which the file system returns entries.
    std::sort(out.begin(), out.end());
    return out;
  }
};

// kNone is the colour of a row that no command has marked.
constexpr ui::Color kNone = ui::clDefault;
constexpr ui::Color kValidated = TFormOverscan::clValidated, kMaybe = TFormOverscan::clMaybe,
                    kRejected = TFormOverscan::clRejected;

// A cell of the form "sp|accession|…" (any case of "sp") queries only the accession. Any other
// text, including a "tr|" entry, is sent whole, percent-encoded: space is %20, "(" is %28, "&" is
// %26, "|" is %7C and "#" is %23. An empty cell gives an empty URL.
TEST(ProteinLookup, QueriesTheAccessionEncoded) {
  const std::string query = "https://www.uniprot.org/uniprot/?query=";
  struct Case {
    const char* cell;
    std::string url;
  } cases[] = {
      {"sp|P12345|X_HUMAN Serum albumin", query + "P12345"},
      {"SP|Q9Y6K9|NEMO_HUMAN", query + "Q9Y6K9"},
      {"Albumin (bovine) & co", query + "Albumin%20%28bovine%29%20%26%20co"},
      {"tr|A0A024R161|x#y", query + "tr%7CA0A024R161%7Cx%23y"},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(ProteinLookupUrl(c.cell), c.url) << c.cell;
}

// For both grids, the same steps must open exactly one URL: the row with a protein opens its query
// in the browser form, and the row whose Protein cell is blank opens nothing.
TEST_F(ResultListCommands, LookupOpensTheSelectedRowsProteinAndNothingForAnEmptyCell) {
  for (auto [grid, item] : {std::pair{&FormOverscan->SgHiScoring, &FormOverscan->IUniprot},
                            std::pair{&FormOverscan->StringgridModified, &FormOverscan->MUniprot}}) {
    host_->openedUrls.clear();
    AddRow(*grid, {{"ProteinAID", "1"}, {"Protein", "sp|P02769|ALBU_BOVIN Albumin"}});
    const int blank = AddRow(*grid, {{"ProteinAID", "2"}});
    Select(*grid, 1);
    item->Click();
    Select(*grid, blank);
    item->Click();
    EXPECT_EQ(host_->openedUrls, std::vector<std::string>{"https://www.uniprot.org/uniprot/?query=P02769"})
        << grid->Name();
    EXPECT_EQ(FormBrowser->Eaddress.Text(), host_->openedUrls[0]) << grid->Name();
    EXPECT_TRUE(FormBrowser->Visible()) << grid->Name();
  }
}

// Each marking command colours every row of the grid it was used on whose ProteinAID text equals
// the selected row's. For example, selecting row 3 ("1") colours rows 1 and 3 but not "12". The
// same rows in the other grid stay unmarked.
TEST_F(ResultListCommands, ProteinMarkingColoursThatProteinsRowsInTheUsedGridOnly) {
  TFormOverscan& f = *FormOverscan;
  struct Case {
    ui::MenuItem* item;
    ui::StringGrid* grid;
    ui::Color color;
  } cases[] = {{&f.IValidate, &f.SgHiScoring, kValidated}, {&f.IMaybe, &f.SgHiScoring, kMaybe},
               {&f.IReject, &f.SgHiScoring, kRejected},    {&f.MValidate, &f.StringgridModified, kValidated},
               {&f.MReject, &f.StringgridModified, kRejected}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.item->Caption() + " on " + c.grid->Name());
    f.ClearResultGrids();
    for (ui::StringGrid* g : {&f.SgHiScoring, &f.StringgridModified})
      for (const char* protein : {"1", "2", "1", "12"}) AddRow(*g, {{"ProteinAID", protein}, {"Peptide", "MKPEP"}});
    const int blank = AddRow(*c.grid, {});
    ui::StringGrid& other = c.grid == &f.SgHiScoring ? f.StringgridModified : f.SgHiScoring;

    // Row 5 is blank, so the command finds no protein and changes no colour.
    Select(*c.grid, blank);  // a blank row leaves every grid as it was
    c.item->Click();
    EXPECT_EQ(RowColors(*c.grid), std::vector<ui::Color>(5, kNone));

    // Users move columns: the protein is still found by its header.
    c.grid->MoveColumn(c.grid->ColumnByHeader("ProteinAID"), 20);
    Select(*c.grid, 3);
    c.item->Click();
    EXPECT_EQ(RowColors(*c.grid), (std::vector<ui::Color>{c.color, kNone, c.color, kNone, kNone}));
    EXPECT_EQ(RowColors(other), std::vector<ui::Color>(4, kNone));
  }
}

// Rows share proteins A and B but differ in the linked residue (rows 1 and 2), in peptide B (row
// 3), in being swapped (row 4), in having no B (row 5), or in protein A (row 6).
TEST_F(ResultListCommands, CrossLinkMarkingByProteinsAndByTheWholeLink) {
  TFormOverscan& f = *FormOverscan;
  ui::StringGrid& x = f.stringgridCrossLinked;
  struct Row {
    const char *a, *b, *proteinB, *peptideB, *residueA;
  } rows[] = {{"1", "2", "BETA", "KAA", "3"},  {"1", "2", "BETA", "KAA", "7"}, {"1", "2", "BETA", "GKA", "3"},
              {"2", "1", "ALPHA", "KAA", "3"}, {"1", "", "", "", "3"},        {"3", "2", "BETA", "KAA", "3"}};
  struct Case {
    ui::MenuItem* item;
    int selected;
    std::vector<ui::Color> colors;
  } cases[] = {
      // Whatever the linked residues: same proteins A and B, protein B and peptide B.
      {&f.XAccept, 1, {kValidated, kValidated, kNone, kNone, kNone, kNone}},
      {&f.XReject, 3, {kNone, kNone, kMaybe, kNone, kNone, kNone}},
      {&f.XValidateA, 4, {kNone, kNone, kNone, kValidated, kNone, kNone}},
      {&f.XValidateB, 1, {kValidated, kValidated, kValidated, kNone, kNone, kValidated}},
      {&f.XValidateB, 5, {kNone, kNone, kNone, kNone, kNone, kNone}},  // no protein B
      {&f.XValidateAB, 1, {kValidated, kValidated, kValidated, kNone, kValidated, kValidated}},
      {&f.XRejectA, 6, {kNone, kNone, kNone, kNone, kNone, kRejected}},
      {&f.XRejectB, 1, {kRejected, kRejected, kRejected, kNone, kNone, kRejected}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.item->Caption() + " on row " + std::to_string(c.selected));
    f.ClearResultGrids();
    for (const Row& r : rows)
      AddRow(x, {{"ProteinAID", r.a}, {"ProteinBID", r.b}, {"Protein B", r.proteinB}, {"Peptide B", r.peptideB},
                 {"X-res A", r.residueA}});
    // The columns are moved so that the cross-link commands must find peptide B and ProteinBID by
    // their headers.
    x.MoveColumn(x.ColumnByHeader("Peptide B"), 1);
    x.MoveColumn(x.ColumnByHeader("ProteinBID"), 30);
    Select(x, c.selected);
    c.item->Click();
    EXPECT_EQ(RowColors(x), c.colors);
  }
}

// Validating both proteins of a row with A=2 and B=1 lists protein 2, then protein 1, in the
// validated-protein grid and shows that form.
TEST_F(ResultListCommands, ValidatingAddsTheRowsProteinsToTheValidatedListAndShowsIt) {
  ui::StringGrid& x = FormOverscan->stringgridCrossLinked;
  Select(x, AddRow(x, {{"ProteinAID", "2"}, {"ProteinBID", "1"}}));
  FormOverscan->XValidateAB.Click();
  ui::StringGrid& ok = FormOkProtein->SgOkProtein;
  std::vector<std::string> ids;
  for (int r = 1; r < ok.RowCount(); ++r)
    if (!ok.Cells(ok.ColumnByHeader("Id"), r).empty()) ids.push_back(ok.Cells(ok.ColumnByHeader("Id"), r));
  EXPECT_EQ(ids, (std::vector<std::string>{"2", "1"}));
  EXPECT_TRUE(FormOkProtein->Visible());
}

TEST_F(ResultListCommands, DeleteIgnoresTheProteinsResultsAsProteinAAndRebuildsTheGrids) {
  // Three linear results are added: a1 and a2 on protein 1, and b on protein 2. Two links follow,
  // one with protein 1 as A and one with it as B.
  const int a1 = AddResult(2, 20, 1, 1), b = AddResult(2, 20, 2, 1), a2 = AddResult(2, 15, 1, 2);
  TScanResult link;
  link.ScanID = 2;
  link.Crosslink = true;
  link.ProteinAID = 1;
  link.ProteinBID = 2;
  ScanResults.push_back(link);
  std::swap(link.ProteinAID, link.ProteinBID);  // protein 1 only as protein B stays
  ScanResults.push_back(link);
  ResultCount = static_cast<int>(ScanResults.size()) - 1;
  FormMain->ReportscanResults();
  ui::StringGrid& g = FormOverscan->SgHiScoring;
  g.MoveColumn(g.ColumnByHeader("ProteinAID"), 25);  // after a move the right protein goes
  Select(g, RowOf(1, a2));

  FormOverscan->IDeleteProtein.Click();
  std::vector<bool> ignored;
  // Results start at index 1, since ResultCount is the size minus one. Deleting protein 1 ignores
  // a1, a2 and the link with 1 as protein A. It keeps b and the link with 1 only as protein B.
  for (int i = 1; i <= ResultCount; ++i) ignored.push_back(ScanResults[i].ignore);
  EXPECT_EQ(ignored, (std::vector<bool>{true, false, true, true, false}));
  EXPECT_EQ(RowOf(1, a1), -1);
  EXPECT_EQ(RowOf(1, a2), -1);
  ASSERT_GE(RowOf(1, b), 1);
  // The grids are rebuilt from the results that are not ignored, so grid 1 holds the header, the
  // blank row and b.
  EXPECT_EQ(g.RowCount(), 3);  // the blank row a cleared grid keeps, and b

  Select(g, RowOf(1, b));
  // With the ProteinAID cell blanked, the command finds no protein and ignores nothing.
  g.SetCell(g.ColumnByHeader("ProteinAID"), RowOf(1, b), "");  // a blank row deletes nothing
  FormOverscan->IDeleteProtein.Click();
  EXPECT_FALSE(ScanResults[b].ignore);
}

TEST_F(ResultListCommands, AnnotateModificationAddsTheSiteToTheProteinsDefinitions) {
  FormMain->ListFastaProteins();
  // TIDER starts at residue 6 of the protein. Modified residue 3 of the peptide is protein residue
  // 6 + 3 - 1 = 8.
  Proteins[1].Peptides[2].Mods.Edit().FirstModRes = 3;  // TIDER from residue 6: the D, residue 8
  const int id = AddResult(3, 20, 1, 2);
  ScanResults[id].ModificationDescription = "Deamidation";
  ScanResults[id].ModificationMass = 0.98402f;
  FormMain->ReportscanResults();
  ui::StringGrid& m = FormOverscan->StringgridModified;
  m.MoveColumn(m.ColumnByHeader("ResultID"), 12);
  Select(m, RowOf(4, id));

  FormOverscan->MAnnotate.Click();
  // Index 0 of DefMod is unused, so one new site makes the size 2. The mass 0.98402 is kept as
  // 0.984, the site is stored as fixed, and the main form opens the protein's sequence on its
  // modification tab.
  ASSERT_EQ(Proteins[1].DefMod.size(), 2u);
  EXPECT_EQ(Proteins[1].DefMod[1].residue, 8);
  EXPECT_EQ(Proteins[1].DefMod[1].name, "Deamidation");
  EXPECT_NEAR(Proteins[1].DefMod[1].mass, 0.984, 1e-6);
  EXPECT_FALSE(Proteins[1].DefMod[1].isvariable);
  EXPECT_EQ(FormMain->RichEditProteins.Text(), "MKPEPTIDER");
  EXPECT_EQ(FormMain->PageDEFMOD.ActivePage(), &FormMain->TabSheetDefMods);
  EXPECT_EQ(FormMain->SGProteins.Row(), 1);
}

TEST_F(ResultListCommands, AnnotateGlycosylationAddsAnAnySiteToTheProtein) {
  FormMain->ListFastaProteins();
  // Only the glycosylation result named by the row's ResultID is used. Its protein (2) and residue
  // (4) become a new site with link "A", and protein row 2 is selected.
  GlycoResults.assign(2, TGlyresult{});
  GlycoResults[1].Protein = 2;
  GlycoResults[1].Residue = 4;
  ui::StringGrid& g = FormOverscan->ResultGridGlyco;
  Select(g, AddRow(g, {{"ResultID", "1"}, {"ProteinAID", "2"}}));

  FormOverscan->GAnnotate.Click();
  ASSERT_EQ(Proteins[2].DefGlycosylation.size(), 2u);
  EXPECT_EQ(Proteins[2].DefGlycosylation[1].residue, 4);
  EXPECT_EQ(Proteins[2].DefGlycosylation[1].link, "A");
  EXPECT_EQ(FormMain->PageDEFMOD.ActivePage(), &FormMain->TabSheetDefGlyco);
  EXPECT_EQ(FormMain->SGProteins.Row(), 2);
}

TEST_F(ResultListCommands, SpreadsheetReadsBackWithEveryCell) {
  AddResult(2, 20.5f, 1, 1);
  AddResult(2, 12, 2, 1);
  // The note holds a tab, angle brackets and an ampersand, so the export must keep them intact in
  // the cell text.
  ScanResults[1].note = "tab\tand <angle> & amp";
  FormMain->ReportscanResults();
  const ui::StringGrid& g = FormOverscan->SgHiScoring;
  const std::string name = (root_ / "peptides").string();

  // An empty file choice counts as cancelled.
  host_->files.push_back({});  // cancelled: nothing written, nothing said
  FormOverscan->ExcelIdentified1.Click();
  host_->files.push_back({name});
  FormOverscan->ExcelIdentified1.Click();
  EXPECT_EQ(host_->messages, std::vector<std::string>{"saved ok"});
  // The chosen name had no extension, so ".xlsx" is added; the data folder is the fixture's own.
  EXPECT_EQ(FilesIn(root_), (std::vector<std::string>{"data", "peptides.xlsx"}));

  std::string bytes;
  ASSERT_TRUE(ui::ReadWholeFile(name + ".xlsx", bytes));
  const std::map<std::string, std::string> cells = XlsxCells(bytes);
  int filled = 0;
  // Every non-empty grid cell must be found at the same cell reference. Numbers are compared as
  // doubles and other text must match exactly. The final count check rules out any extra cells.
  for (int r = 0; r < g.RowCount(); ++r)
    for (int c = 0; c < g.ColCount(); ++c) {
      const std::string& text = g.Cells(c, r);
      if (text.empty()) continue;
      ++filled;
      auto it = cells.find(CellReference(c, r));
      ASSERT_NE(it, cells.end()) << CellReference(c, r) << " " << text;
      double want = 0, got = 0;
      if (ui::TryStrToFloat(text, want) && ui::TryStrToFloat(it->second, got))
        EXPECT_DOUBLE_EQ(got, want) << CellReference(c, r);
      else
        EXPECT_EQ(it->second, text) << CellReference(c, r);
    }
  EXPECT_EQ(static_cast<int>(cells.size()), filled);

  // An existing file is overwritten only when the user agrees; a name with the extension
  // keeps it once.
  host_->messages.clear();
  // Cancel at the overwrite question writes nothing and leaves only the question as a message. OK
  // writes the file and says "saved ok".
  host_->files.push_back({name + ".xlsx"});
  host_->answers.push_back(ui::mbCancel);
  FormOverscan->ExcelIdentified1.Click();
  EXPECT_EQ(host_->messages, std::vector<std::string>{"File " + name + ".xlsx already exists\rOk to overwrite ?"});
  host_->files.push_back({name + ".xlsx"});
  host_->answers.push_back(ui::mbOK);
  FormOverscan->ExcelIdentified1.Click();
  EXPECT_EQ(host_->messages.back(), "saved ok");
  // A name that already ends in ".XLSX" in any case gets no second extension. No overwrite
  // question is asked (the message count grows by one, to 4), and a separate peptides.XLSX is
  // written next to peptides.xlsx.
  host_->files.push_back({name + ".XLSX"});
  FormOverscan->ExcelIdentified1.Click();
  EXPECT_EQ(host_->messages.size(), 4u);
  EXPECT_EQ(FilesIn(root_), (std::vector<std::string>{"data", "peptides.XLSX", "peptides.xlsx"}));
}

TEST_F(ResultListCommands, ClipboardCopiesTheWholeGridWithThePopUpsMessages) {
  TFormOverscan& f = *FormOverscan;
  // The candidates grid gets one filled row, so its copy is not just a header.
  AddRow(f.SGXCandidates, {});
  f.SGXCandidates.SetCell(1, 1, "K12-K40");
  struct Case {
    ui::MenuItem* item;
    ui::StringGrid* grid;
    const char* message;
  } cases[] = {
      {&f.ClipIdentified1, &f.SgHiScoring, nullptr},
      {&f.ClipModified1, &f.StringgridModified, nullptr},
      {&f.ClipCrosslinked1, &f.stringgridCrossLinked, nullptr},
      {&f.ClipGlyco1, &f.ResultGridGlyco, nullptr},
      {&f.ClipBelow1, &f.SgMassMatch, nullptr},
      {&f.ClipMined1, &f.StringGridMining, nullptr},
      {&f.ICopyTable, &f.SgHiScoring, "OK! High-scoring results copied to clipboard"},
      {&f.MCopyTable, &f.StringgridModified, "OK! Modified peptide results copied to clipboard"},
      {&f.XCopyTable, &f.stringgridCrossLinked, "OK! High scoring cross-links copied to clipboard"},
      {&f.GCopyTable, &f.ResultGridGlyco, "OK! Glycan results copied to clipboard"},
      {&f.TCopy, &f.SGXCandidates, "OK! Theoretical Cross-links copied to clipboard"},
  };
  // Each command copies its grid's whole tab text. The pop-up "copy table" commands confirm with
  // their own message; the menu copies show none.
  for (const Case& c : cases) {
    host_->messages.clear();
    host_->clipboard.clear();
    c.item->Click();
    EXPECT_EQ(host_->clipboard, c.grid->ToTabText()) << c.item->Name();
    EXPECT_EQ(host_->messages, c.message ? std::vector<std::string>{c.message} : std::vector<std::string>{})
        << c.item->Name();
  }
}

TEST_F(ResultListCommands, AnnotatedScansSaveOnePicturePerResultRow) {
  const int first = AddResult(2, 20, 1, 1), second = AddResult(2, 18, 1, 2);
  FormMain->ReportscanResults();
  ui::StringGrid& g = FormOverscan->SgHiScoring;
  // The grid becomes the header, the blank row a cleared grid keeps, the first result, an inserted
  // blank row, and the second result.
  g.InsertRows(RowOf(1, second), 1);  // a blank row between them
  ASSERT_EQ(g.RowCount(), 5);         // and the one a cleared grid keeps
  const fs::path out = root_ / "pictures";
  fs::create_directories(out);

  // Cancel at the question stops the export. OK followed by an empty file choice also writes
  // nothing. The only messages are the two questions.
  host_->answers.push_back(ui::mbCancel);
  FormOverscan->GraphicsPeptides1.Click();
  host_->answers.push_back(ui::mbOK);
  host_->files.push_back({});
  FormOverscan->GraphicsPeptides1.Click();
  EXPECT_TRUE(FilesIn(out).empty());
  EXPECT_EQ(host_->messages.size(), 2u);  // the two questions only

  host_->answers.push_back(ui::mbOK);
  // "run" is a base name: each row with a result writes run_result_<result id>.svg, blank rows
  // write nothing, and the chart form is left shown.
  host_->files.push_back({(out / "run").string()});
  FormOverscan->GraphicsPeptides1.Click();
  EXPECT_EQ(FilesIn(out), (std::vector<std::string>{"run_result_" + std::to_string(first) + ".svg",
                                                    "run_result_" + std::to_string(second) + ".svg"}));
  EXPECT_EQ(host_->messages.back(), "all done. Make sure to save your result list for later reference!");
  EXPECT_EQ(host_->messages.front(),
            "This will save the annotated scan for each result, using the current chart settings. Proceed ?");
  EXPECT_TRUE(FormChart->Visible());
}

// Each export aimed at a folder that does not exist ends with a write-failure message naming the
// file. The spreadsheet adds ".xlsx", the pictures add "_result_<id>.svg", and the pie uses the
// name as given. The only other messages are the answered questions.
TEST_F(ResultListCommands, ExportsIntoAMissingFolderSayTheyFailedAndNotThatTheyWorked) {
  AddResult(2, 20, 1, 1);
  FormMain->UpdateReport();
  const std::string missing = (root_ / "no such folder" / "out").string();
  struct Case {
    ui::MenuItem* item;
    std::vector<ui::MsgButton> answers;
    std::string file;
  } cases[] = {{&FormOverscan->ExcelIdentified1, {}, missing + ".xlsx"},
               {&FormOverscan->GraphicsPeptides1, {ui::mbOK}, missing + "_result_1.svg"},
               {&FormOverscan->GraphicsPie1, {}, missing}};
  for (const Case& c : cases) {
    host_->messages.clear();
    for (ui::MsgButton b : c.answers) host_->answers.push_back(b);
    host_->files.push_back({missing});
    c.item->Click();
    EXPECT_EQ(host_->messages.back(), "Could not write the file " + c.file + ": No such file or directory")
        << c.item->Name();
    EXPECT_EQ(host_->messages.size(), c.answers.size() + 1) << c.item->Name();
  }
  EXPECT_TRUE(FormChart->Visible());
}

TEST_F(ResultListCommands, PepXMLScansToMGFAndThePeptideSearchOpenWhatTheyName) {
  AddResult(2, 20, 1, 1);
  FormMain->UpdateReport();
  host_->files.push_back({});
  // The first click's file choice is empty, so nothing is written. The second writes run.pep.xml
  // under the chosen base name.
  FormOverscan->ResultstoPepXML1.Click();
  host_->files.push_back({(root_ / "run").string()});
  FormOverscan->ResultstoPepXML1.Click();
  EXPECT_EQ(FilesIn(root_), (std::vector<std::string>{"data", "run.pep.xml"}));

  bool shown = false;
  // The scan export opens its form modally. This action runs while it is open, records that it is
  // visible, and closes it so the click returns.
  host_->modalActions.push_back([&] {
    shown = FSaveScans->Visible();
    FSaveScans->Close();
  });
  FormOverscan->ScanstoMGF1.Click();
  EXPECT_TRUE(shown);

  ui::StringGrid& g = FormOverscan->SgHiScoring;
  // The blank row names no protein, so the sequence search form is not opened. A row with a result
  // opens it.
  Select(g, 1);  // the blank row a cleared grid keeps
  FormOverscan->IOtherOrganisms.Click();
  EXPECT_FALSE(FormSequenceStalker->Visible());
  Select(g, RowOf(1, 1));
  FormOverscan->IOtherOrganisms.Click();
  EXPECT_TRUE(FormSequenceStalker->Visible());
}

TEST_F(ResultListCommands, PieChartIsSavedAsAPictureUnderTheChosenName) {
  AddResult(2, 20, 1, 1);
  FormMain->UpdateReport();
  // The first file choice is empty and writes nothing. The second writes an SVG under the name
  // exactly as chosen, with no message on success.
  host_->files.push_back({});
  FormOverscan->GraphicsPie1.Click();
  host_->files.push_back({(root_ / "pie.svg").string()});
  FormOverscan->GraphicsPie1.Click();
  std::string svg;
  ASSERT_TRUE(ui::ReadWholeFile((root_ / "pie.svg").string(), svg));
  EXPECT_NE(svg.find("<svg"), std::string::npos);
  EXPECT_EQ(FilesIn(root_), (std::vector<std::string>{"data", "pie.svg"}));
  EXPECT_TRUE(host_->messages.empty());
}

}  // namespace
