// The result list window: one tab per kind of result, each with a sortable grid that the
// reports of the main window fill, the "Visible columns:" boxes of three grids, and the
// result-distribution pie. A click on a row shows that result.
//
// Grids address their columns by header text, never by position (users move columns).
// Row 1 of a grid is its first data row; a grid emptied here keeps header + one blank row.
#pragma once
#include <array>
#include <string>
#include <vector>

#include "ui/chart.h"
#include "ui/controls.h"
#include "ui/grid.h"
#include "review/ms1_results_tab.h"
#include "review/xlink_tables.h"

class TFormOverscan : public ui::Form {
 public:
  TFormOverscan();

  ui::MainMenu MainMenu1{this, "MainMenu1"};
  ui::MenuItem ResultstoInclusionlist1{&MainMenu1, "ResultstoInclusionlist1", "Results to Inclusion list"};
  ui::MenuItem ResultstoExcel1{&MainMenu1, "ResultstoExcel1", "Results to Excel"};
  ui::MenuItem ExcelIdentified1{&ResultstoExcel1, "ExcelIdentified1", "Identified Peptides"};
  ui::MenuItem ExcelModified1{&ResultstoExcel1, "ExcelModified1", "Modified Peptides"};
  ui::MenuItem ExcelCrosslinked1{&ResultstoExcel1, "ExcelCrosslinked1", "Cross-linked Peptides"};
  ui::MenuItem ExcelGlyco1{&ResultstoExcel1, "ExcelGlyco1", "Glycopeptides"};
  ui::MenuItem ExcelBelow1{&ResultstoExcel1, "ExcelBelow1", "Results below cutoff"};
  ui::MenuItem ExcelMined1{&ResultstoExcel1, "ExcelMined1", "Data-mined results"};
  ui::MenuItem ResultstoClipboard1{&MainMenu1, "ResultstoClipboard1", "Results to Clipboard"};
  ui::MenuItem ClipIdentified1{&ResultstoClipboard1, "ClipIdentified1", "Identified peptides"};
  ui::MenuItem ClipModified1{&ResultstoClipboard1, "ClipModified1", "Modified peptides"};
  ui::MenuItem ClipCrosslinked1{&ResultstoClipboard1, "ClipCrosslinked1", "Cross-linked peptides"};
  ui::MenuItem ClipGlyco1{&ResultstoClipboard1, "ClipGlyco1", "Glycopeptides"};
  ui::MenuItem ClipBelow1{&ResultstoClipboard1, "ClipBelow1", "Results below cutoff"};
  ui::MenuItem ClipMined1{&ResultstoClipboard1, "ClipMined1", "Data-mined results"};
  ui::MenuItem RsultstoPepXML1{&MainMenu1, "RsultstoPepXML1", "Rsults to PepXML"};
  ui::MenuItem ResultstoPepXML1{&RsultstoPepXML1, "ResultstoPepXML1", "Results to PepXML"};
  ui::MenuItem Scanstographics1{&MainMenu1, "Scanstographics1", "Scans to graphics"};
  ui::MenuItem GraphicsPeptides1{&Scanstographics1, "GraphicsPeptides1", "Peptides"};
  ui::MenuItem GraphicsModified1{&Scanstographics1, "GraphicsModified1", "Modified"};
  ui::MenuItem GraphicsCrosslinked1{&Scanstographics1, "GraphicsCrosslinked1", "Cross-linked"};
  ui::MenuItem GraphicsBelow1{&Scanstographics1, "GraphicsBelow1", "Results below cutoff"};
  ui::MenuItem GraphicsMining1{&Scanstographics1, "GraphicsMining1", "Data mining"};
  ui::MenuItem GraphicsPie1{&Scanstographics1, "GraphicsPie1", "Result distribution chart"};
  ui::MenuItem ScanstoMGF1{&MainMenu1, "ScanstoMGF1", "Scans to MGF"};

  ui::PopupMenu PopupIdentified{this, "PopupIdentified"};
  ui::MenuItem ICopyTable{&PopupIdentified, "ICopyTable", "Copy table to Clipboard"};
  ui::MenuItem IValidate{&PopupIdentified, "IValidate", "Add protein to manually validated list", "Ctrl+V"};
  ui::MenuItem IMaybe{&PopupIdentified, "IMaybe", "Highlight protein as Maybe", "Ctrl+M"};
  ui::MenuItem IReject{&PopupIdentified, "IReject", "Highlight protein as Rejected", "Ctrl+R"};
  ui::MenuItem IUniprot{&PopupIdentified, "IUniprot", "Lookup protein in Uniprot", "Ctrl+U"};
  ui::MenuItem IOtherOrganisms{&PopupIdentified, "IOtherOrganisms", "Search for peptide in other organisms", "Ctrl+S"};
  ui::MenuItem IDeleteProtein{&PopupIdentified, "IDeleteProtein", "Delete all results for this protein", "Ctrl+D"};
  // Created hidden: the FAP matrix window has its own way to these.
  ui::MenuItem MakeaFAPprofileofthisprotein1{&PopupIdentified, "MakeaFAPprofileofthisprotein1",
                                             "Make a FAP profile of this protein"};
  ui::MenuItem YIFFthisResult1{&PopupIdentified, "YIFFthisResult1", "YIFF this Result"};

  ui::PopupMenu PopupModified{this, "PopupModified"};
  ui::MenuItem MCopyTable{&PopupModified, "MCopyTable", "Copy table to clipboard"};
  ui::MenuItem MValidate{&PopupModified, "MValidate", "Add protein to manually validated list", "Ctrl+V"};
  ui::MenuItem MReject{&PopupModified, "MReject", "Reject protein", "Ctrl+R"};
  ui::MenuItem MUniprot{&PopupModified, "MUniprot", "Lookup protein in Uniprot", "Ctrl+U"};
  ui::MenuItem MOtherOrganisms{&PopupModified, "MOtherOrganisms", "Search for peptide in other organisms", "Ctrl+S"};
  ui::MenuItem MAnnotate{&PopupModified, "MAnnotate", "Annotate Modification in protein sequence", "Ctrl+P"};

  ui::PopupMenu PopupCrosslinked{this, "PopupCrosslinked"};
  ui::MenuItem XCopyTable{&PopupCrosslinked, "XCopyTable", "Copy table to clipboard"};
  ui::MenuItem XAccept{&PopupCrosslinked, "XAccept", "Annotate Crosslink as accepted"};
  ui::MenuItem XReject{&PopupCrosslinked, "XReject", "Annotate Crosslink as rejected"};
  ui::MenuItem XValidateA{&PopupCrosslinked, "XValidateA", "Add protein A to manually validated list", "Ctrl+A"};
  ui::MenuItem XValidateB{&PopupCrosslinked, "XValidateB", "Add protein B to manually validated list", "Ctrl+B"};
  ui::MenuItem XValidateAB{&PopupCrosslinked, "XValidateAB", "Add both proteins A and B to manually validated list"};
  ui::MenuItem XRejectA{&PopupCrosslinked, "XRejectA", "Reject crosslinks containing protein A"};
  ui::MenuItem XRejectB{&PopupCrosslinked, "XRejectB", "Reject crosslinks containing protein B"};

  ui::PopupMenu PopupGlycan{this, "PopupGlycan"};
  ui::MenuItem GAnnotate{&PopupGlycan, "GAnnotate", "Annotate glycosylation in protein sequence", "Ctrl+P"};
  ui::MenuItem GCopyTable{&PopupGlycan, "GCopyTable", "Copy table to clipboard"};

  ui::PopupMenu PopupTheoreticalXlinks{this, "PopupTheoreticalXlinks"};
  ui::MenuItem TCopy{&PopupTheoreticalXlinks, "TCopy", "Copy to Clipboard"};

  ui::SaveDialog SaveDialogScans{this, "SaveDialogScans"};
  ui::SaveDialog SaveDialog1{this, "SaveDialog1"};

  ui::PageControl PCResults{this, "PCResults"};

  // Non-modified peptides, with its column boxes.
  ui::TabSheet TabHiScoring{&PCResults, "TabHiScoring", "Non-modified peptides"};
  ui::Panel PanelISort{&TabHiScoring, "PanelISort", ui::Align::Bottom, 22};
  ui::Label LISort{&PanelISort, "LISort",
                   "Click any header to sort. Click <SHIFT> to select more than one column to sort by"};
  ui::Panel PanelIColumns{&TabHiScoring, "PanelIColumns", ui::Align::Right, 170};
  ui::GroupBox GroupIColumns{&PanelIColumns, "GroupIColumns", "Visible columns:"};
  ui::CheckBox CbIProtein{&GroupIColumns, "CbIProtein", "Protein", true};
  ui::CheckBox CbIPeptide{&GroupIColumns, "CbIPeptide", "Peptide data", true};
  ui::CheckBox CbIFile{&GroupIColumns, "CbIFile", "File and scan", true};
  ui::CheckBox CbIMassError{&GroupIColumns, "CbIMassError", "Mass error", true};
  ui::CheckBox CbiFragmentData{&GroupIColumns, "CbiFragmentData", "Fragment data", true};
  ui::CheckBox CbIScore{&GroupIColumns, "CbIScore", "Score", true};
  ui::CheckBox CbIPrecursor{&GroupIColumns, "CbIPrecursor", "Precursor data", true};
  ui::CheckBox CbIFirstLast{&GroupIColumns, "CbIFirstLast", "First / last residue", true};
  ui::CheckBox CbIPriorFollowing{&GroupIColumns, "CbIPriorFollowing", "Prior / following residue", true};
  ui::CheckBox CBIVarious{&GroupIColumns, "CBIVarious", "Various", true};
  ui::CheckBox CbIResidueSet{&GroupIColumns, "CbIResidueSet", "Residue set", true};
  ui::StringGrid SgHiScoring{&TabHiScoring, "SgHiScoring", 37, 2};

  ui::TabSheet TabModified{&PCResults, "TabModified", "Modified Peptides"};
  ui::Panel PanelMColumns{&TabModified, "PanelMColumns", ui::Align::Right, 170};
  ui::GroupBox GroupMColumns{&PanelMColumns, "GroupMColumns", "Visible columns:"};
  ui::CheckBox CbMProtein{&GroupMColumns, "CbMProtein", "Protein", true};
  ui::CheckBox CbMPeptideData{&GroupMColumns, "CbMPeptideData", "Peptide data", true};
  ui::CheckBox CbMFileAndScan{&GroupMColumns, "CbMFileAndScan", "File and scan", true};
  ui::CheckBox CbMModificationData{&GroupMColumns, "CbMModificationData", "Modification data", true};
  ui::CheckBox CbMMassError{&GroupMColumns, "CbMMassError", "Mass error", true};
  ui::CheckBox CbMScore{&GroupMColumns, "CbMScore", "Score", true};
  ui::CheckBox CbMFragmentData{&GroupMColumns, "CbMFragmentData", "Fragment data", true};
  ui::CheckBox CbMPrecursorData{&GroupMColumns, "CbMPrecursorData", "Precursor data", true};
  ui::CheckBox CbMFirstLastResidue{&GroupMColumns, "CbMFirstLastResidue", "First / last residue", true};
  ui::CheckBox CbMPriorFollowingResidue{&GroupMColumns, "CbMPriorFollowingResidue", "Prior / following residue",
                                        true};
  ui::CheckBox CbMVarious{&GroupMColumns, "CbMVarious", "Various", true};
  ui::StringGrid StringgridModified{&TabModified, "StringgridModified", 40, 2};

  ui::TabSheet TabXlinked{&PCResults, "TabXlinked", "Cross-linked Peptides"};
  ui::Panel PanelXColumns{&TabXlinked, "PanelXColumns", ui::Align::Right, 170};
  ui::GroupBox GroupXColumns{&PanelXColumns, "GroupXColumns", "Visible columns:"};
  ui::CheckBox CbXProtein{&GroupXColumns, "CbXProtein", "Protein", true};
  ui::CheckBox CbXPeptideData{&GroupXColumns, "CbXPeptideData", "Peptide data", true};
  ui::CheckBox CbXFileAndScan{&GroupXColumns, "CbXFileAndScan", "File and scan", true};
  ui::CheckBox CbXModificationData{&GroupXColumns, "CbXModificationData", "Modification data", true};
  ui::CheckBox CbXMassError{&GroupXColumns, "CbXMassError", "Mass error", true};
  ui::CheckBox CbXScore{&GroupXColumns, "CbXScore", "Score", true};
  ui::CheckBox CbXPrecursorData{&GroupXColumns, "CbXPrecursorData", "Precursor data", true};
  ui::CheckBox CbXResidues{&GroupXColumns, "CbXResidues", "X-linked Residues", true};
  ui::CheckBox CbXCutoff{&GroupXColumns, "CbXCutoff", "Obs. Above Cutoff", true};
  ui::CheckBox CbProteinC{&GroupXColumns, "CbProteinC", "Protein C", false};
  ui::CheckBox CbXother{&GroupXColumns, "CbXother", "Other", true};
  ui::CheckBox CbResidueSet{&GroupXColumns, "CbResidueSet", "Residue set", true};
  ui::CheckBox CbDomains{&GroupXColumns, "CbDomains", "Domains", true};
  ui::PageControl PageControlXlinks{&TabXlinked, "PageControlXlinks"};
  ui::TabSheet AdvTabSheet1{&PageControlXlinks, "AdvTabSheet1", "All X-links"};
  // The candidate filters, coloured as the rows they choose.
  ui::Panel PanelXLegend{&AdvTabSheet1, "PanelXLegend", ui::Align::Top, 26};
  ui::CheckBox CbHiX{&PanelXLegend, "CbHiX", "Observed, hi-scoring", true};
  ui::CheckBox CbLoX{&PanelXLegend, "CbLoX", "Observed, low scoring", true};
  ui::CheckBox CbNoX{&PanelXLegend, "CbNoX", "Theoretical, but not observed", false};
  ui::StringGrid SgXHits{&AdvTabSheet1, "SgXHits", 6, 2};
  ui::StringGrid SGXCandidates{&AdvTabSheet1, "SGXCandidates", 20, 3};
  ui::TabSheet AdvTabSheet2{&PageControlXlinks, "AdvTabSheet2", "High-scoring X-links"};
  ui::StringGrid stringgridCrossLinked{&AdvTabSheet2, "stringgridCrossLinked", 68, 2};

  ui::TabSheet TabBelow{&PCResults, "TabBelow", "Results below score-cutoff"};
  ui::StringGrid SgMassMatch{&TabBelow, "SgMassMatch", 75, 2};

  ui::TabSheet TabDataMined{&PCResults, "TabDataMined", "Data-mined results"};
  ui::StringGrid StringGridMining{&TabDataMined, "StringGridMining", 37, 2};

  ui::TabSheet TabGlyco{&PCResults, "TabGlyco", "Glycopeptides"};
  ui::StringGrid ResultGridGlyco{&TabGlyco, "ResultGridGlyco", 35, 2};

  ui::TabSheet TabReleased{&PCResults, "TabReleased", "Released glycans"};
  ui::StringGrid SgFreeGlycan{&TabReleased, "SgFreeGlycan", 15, 2};
  ui::Chart ChartFreeGlycan{&TabReleased, "ChartFreeGlycan", "ChartFreeGlycan"};
  ui::ChartSeries& SeriesMono{ChartFreeGlycan.AddSeries(ui::SeriesKind::Bar, "SeriesMono", "MonoIsotope")};
  ui::ChartSeries& SeriesIsotope{ChartFreeGlycan.AddSeries(ui::SeriesKind::Bar, "SeriesIsotope", "Isotope")};
  ui::ChartSeries& SeriesGlycan{ChartFreeGlycan.AddSeries(ui::SeriesKind::Bar, "SeriesGlycan", "Glycan")};
  ui::Panel PanelGlycanSeries{&TabReleased, "PanelGlycanSeries", ui::Align::Bottom, 26};
  ui::CheckBox CbMono{&PanelGlycanSeries, "CbMono", "Mono on/off", true};
  ui::CheckBox CbIso{&PanelGlycanSeries, "CbIso", "Isotope on/off", true};
  ui::CheckBox CbGlycan{&PanelGlycanSeries, "CbGlycan", "Glycan on/off", true};

  ui::TabSheet TabDistribution{&PCResults, "TabDistribution", "Result-distribution Chart"};
  ui::GroupBox GroupViewBy{&TabDistribution, "GroupViewBy", "View by:"};
  ui::RadioButton RbPieByScans{&GroupViewBy, "RbPieByScans", "Scan identification", true};
  ui::RadioButton RbPieByResults{&GroupViewBy, "RbPieByResults", "Result type"};
  ui::RadioButton RbPieByModifications{&GroupViewBy, "RbPieByModifications", "Modifications"};
  ui::Chart ChartResultPie{&TabDistribution, "ChartResultPie", "Identified scans"};

  // Page 9: the MS1-level results, SgMS1Results, which the MS1 report fills.
  TMS1ResultsTab TabMS1{&PCResults};

  // Grids 1 to 5 of the reports: the five main grids, each emptied to header + one blank row.
  void ClearResultGrids();
  // Hides the identifier columns of the five main grids (width 0).
  void HideIDFields();
  // Runs after the cross-link post-processing; the unique cross-links show nowhere here.
  void OutputUniqueCrosslinks();
  // Fits the main grids' columns to their contents after a report; hidden columns stay
  // hidden and the boxes the user clicked keep their effect.
  void FitResultGridColumns();

  void PopulatePieChartByScans();
  void PopulatePieChartByResults();
  void PopulatePieChartByModifications();

  // Showing one result. The entries set CurrentScan, CurrentResult (indices into Scans
  // and ScanResults, 1-based; result 0 shows the bare scan) and CurrentGlycoResult := 0,
  // then DisplayResult redraws the spectrum, strips, mass-error chart, matrix and MS1
  // quantities from them. An index outside its list is ignored; all refuse while busy.
  void SelectAResult(int ResultID);
  void SelectascanByID(int myresult, int myscan);
  // Makes the result current and leaves RefWorkScan annotated as the display annotates
  // it, without showing or drawing anything (the spectral database's archive).
  void AnnotateResult(int myresult, int myscan);
  // Shows result row `row` of main grid n (1 to 5) in the spectrum window.
  void SelectAScan(int gridNumber, int row);
  void DisplayResult();
  void selectaGLYCOscan(int MyGlycoResult);
  void SelectFreeGlycanResult(int myResult);

  // Grid clicks.
  void ResultGridClickCell(int gridNumber, int col, int row);
  void ResultGridGlycoClickCell(int col, int row);
  void SgFreeGlycanClickCell(int col, int row);

  // Row marking of the pop-up menus: display only, nothing is stored in the results.
  static constexpr ui::Color clValidated = 0xBEF7C0, clMaybe = 0xBEF3F7, clRejected = 0xF7BEF5;
  // Colours every row of the grid whose cell under idHeader equals the selected row's;
  // false (nothing coloured) when the selected row's cell is empty.
  bool MarkProteinRows(ui::StringGrid& grid, const std::string& idHeader, ui::Color color);
  // Marks the protein of the selected row under idHeader validated, adds it to the
  // validated-protein list and shows that list.
  void ValidateProtein(ui::StringGrid& grid, const std::string& idHeader);
  void ValidateBothProteins();
  // Colours every cross-link row with the selected row's two proteins, protein B and peptide B.
  void MarkCrosslink(ui::Color color);
  // Ignores every result of the selected SgHiScoring row's protein A and rebuilds the grids.
  void DeleteProteinResults();
  void AnnotateModification();
  void AnnotateGlycosylationInSequence();

  // The "All X-links" tables: every candidate of the cross-link searches through the three
  // filter boxes, and the results of the clicked candidate.
  void ListCrossLinkCandidates();
  void PopulateSGXhits(int crosslink);
  void SGXCandidatesClickCell(int col, int row);
  void SgXHitsClickCell(int col, int row);
  // The results of a candidate change with the result list; the next click rebuilds.
  void ForgetCrosslinkResults() { crosslinkResults_.Invalidate(); }

  // Exports and lookups.
  void ExportGridToExcel(const ui::StringGrid& grid);
  void CopyGridToClipboard(const ui::StringGrid& grid, const std::string& message = {});
  void MakeaFAPprofileofthisprotein1Click();
  void YIFFthisResult1Click();
  void ExportInclusionListClick();
  void ExportPepXMLClick();
  void ScansToMGFClick();
  void SavePieChart();
  // The annotated spectrum of every result row of main grid n (1 to 5), each saved as
  // prefix + "_result_" + ResultID + ".svg"; rows without a result are skipped.
  void ExportAllScans(int gridNumber);
  void LookupProtein(const ui::StringGrid& grid);
  void SearchPeptideInOtherOrganisms(const ui::StringGrid& grid);

  // A "Visible columns:" box: a group of columns of one grid shown at a fixed width.
  struct ColumnBox {
    ui::CheckBox* box;
    ui::StringGrid* grid;
    std::vector<std::pair<std::string, int>> columns;  // header, width when shown
    bool lastColumn = false;  // the grid's last column (it has no header) belongs too
  };
  const std::vector<ColumnBox>& ColumnBoxes() const { return columnBoxes_; }
  void ColumnBoxClick(const ColumnBox& group);

 private:
  void FormCreate();
  void WireColumnBoxes();
  void WireCommands();
  void HideColumns(ui::StringGrid& grid, const std::vector<std::string>& headers, int width = 0);

  std::vector<ColumnBox> columnBoxes_;
  CrosslinkResultIndex crosslinkResults_;
  std::vector<const ColumnBox*> clickOrder_;  // each box once, the last clicked last
};

extern TFormOverscan* FormOverscan;

// The five main result grids by report number, 1 to 5; entry 0 stays null.
extern std::array<ui::StringGrid*, 6> ResultGrids;

// Column headers of the grids as the window is built.
const std::vector<std::string>& SgHiScoringHeaders();
const std::vector<std::string>& StringgridModifiedHeaders();
const std::vector<std::string>& StringGridMiningHeaders();
const std::vector<std::string>& SgMassMatchHeaders();
const std::vector<std::string>& stringgridCrossLinkedHeaders();
const std::vector<std::string>& ResultGridGlycoHeaders();
const std::vector<std::string>& SgFreeGlycanHeaders();
const std::vector<std::string>& SGXCandidatesHeaders();
const std::vector<std::string>& SgXHitsHeaders();

// The candidate listing of the result list window, for the search driver.
void ListCrossLinkCandidates();
