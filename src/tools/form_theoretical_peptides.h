// The window "Theoretical Peptides": the peptides of the protein search space as the digest
// left them, with what the search observed of each, the results of a chosen peptide, the
// spread of observations over missed cleavages and the peptides that share a mass.
// Reads Proteins (1-based, Peptides 1-based), ScanResults, Scans and MGFFiles; writes
// nothing back.
#pragma once
#include "ui/chart.h"
#include "ui/controls.h"
#include "ui/grid.h"

class TFormTheoreticalPeptides : public ui::Form {
 public:
  TFormTheoreticalPeptides();

  ui::Panel PanelTop{this, "PanelTop", ui::Align::Top, 36};
  ui::Button BListTheoretical{&PanelTop, "BListTheoretical", "List all peptides"};
  ui::Button Button1{&PanelTop, "Button1", "Litst peptide from proteins with a L1 score above: "};
  ui::Edit EPepL1Cutoff{&PanelTop, "EPepL1Cutoff", "", "50"};
  ui::Button Button56{&PanelTop, "Button56", "Copy to Clipboard"};

  ui::PageControl AdvPageControl1{this, "AdvPageControl1"};
  ui::TabSheet TabPeptides{&AdvPageControl1, "TabPeptides", "Theoretical and observed peptides"};
  ui::StringGrid StringGriddigest{&TabPeptides, "StringGriddigest", 26, 2, 0, 1};
  ui::StringGrid SgPepResults{&TabPeptides, "SgPepResults", 4, 1, 0, 1};
  ui::TabSheet TabMissedCleavages{&AdvPageControl1, "TabMissedCleavages", "Missed cleavages histogram"};
  ui::Chart ChartDigestHistogram{&TabMissedCleavages, "ChartDigestHistogram"};
  ui::ChartSeries& Series1;
  ui::TabSheet TabIsobaric{&AdvPageControl1, "TabIsobaric", "Peptides with identical masses"};
  ui::Panel PanelIsobaric{&TabIsobaric, "PanelIsobaric", ui::Align::Top, 36};
  ui::Button Button2{&PanelIsobaric, "Button2", "Find isobaric peptides"};
  ui::ProgressBar PgIsobaric{&PanelIsobaric, "PgIsobaric"};
  ui::StringGrid SgIdenticalPeptides{&TabIsobaric, "SgIdenticalPeptides", 4, 2, 0, 1};

  ui::PopupMenu PopupMenuTheoreticalPeptides{this, "PopupMenuTheoreticalPeptides"};
  ui::MenuItem Copytabletoclipboard1{&PopupMenuTheoreticalPeptides, "Copytabletoclipboard1",
                                     "Copy table to clipboard"};
  ui::MenuItem SavetableinExcelformat1{&PopupMenuTheoreticalPeptides, "SavetableinExcelformat1",
                                       "Save table in Excel format"};
  ui::SaveDialog SaveDialog1{this, "SaveDialog1", "Excel workbook (*.xlsx)|*.xlsx"};

  void BListTheoreticalClick();
  void Button1Click();
  // Lists the peptides of every protein whose L1score is at least `MyCutoff`; above 30000
  // peptides in all it asks first. The rows show the peptides as the listing found them;
  // their texts are written when the grid first reads each row (a list of millions of
  // peptides), or all at once, which gives the same grid.
  enum class GridFill { OnRead, Cells };
  void ListPeptides(int MyCutoff, GridFill fill = GridFill::OnRead);
  // Sums the observations of the observed peptides by their missed cleavages.
  void PopulateHistogram();
  void StringGriddigestClick();
  // Lists the results of the peptide selected in StringGriddigest.
  void PopulateSgPepResults();
  void SgPepResultsClick();
  void Button2Click();
  void FindIdenticalPeptides();
  void Copytabletoclipboard1Click();
  void SavetableinExcelformat1Click();
};

extern TFormTheoreticalPeptides* FormTheoreticalPeptides;
