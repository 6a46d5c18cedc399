// The window "Protein Composition Histogram": for one protein, how often each of the 20
// standard residues occurs in its sequence, stands at the N- and C-terminal ends of its
// observed peptides and of the identification results, and where results begin and end
// along the sequence. Reads Proteins (1-based), ResidueSets[0] (residue codes, entries
// 1..20) and ScanResults (1-based); writes only the proteins' ResidueNtermCount and
// ResidueCtermCount.
#pragma once
#include <array>

#include "ui/chart.h"
#include "ui/controls.h"

class TFormPHistogram : public ui::Form {
 public:
  TFormPHistogram();

  ui::ListBox LbProteins{this, "LbProteins"};
  ui::Panel PanelBottom{this, "PanelBottom", ui::Align::Bottom, 60};
  ui::CheckBox CheckBox1{&PanelBottom, "CheckBox1", "AA composition", true};
  ui::Label LKeyComposition{&PanelBottom, "LKeyComposition", "    "};
  ui::CheckBox CheckBox2{&PanelBottom, "CheckBox2", "Digest points, by results"};
  ui::CheckBox CheckBox3{&PanelBottom, "CheckBox3", "Digest points, by peptides"};
  ui::CheckBox CheckBox5{&PanelBottom, "CheckBox5", "Normalised", true};
  ui::CheckBox CheckBox4{&PanelBottom, "CheckBox4", "Observations by residue number"};
  ui::Label LMinScore{&PanelBottom, "LMinScore", "Min. score"};
  ui::Edit EscoreCutoff{&PanelBottom, "EscoreCutoff", "", "20"};
  ui::Label LKeyNterm{&PanelBottom, "LKeyNterm", "N-term residue"};
  ui::Label LKeyCterm{&PanelBottom, "LKeyCterm", "C-term residue"};
  ui::Label LKeyNnorm{&PanelBottom, "LKeyNnorm", "N-term, normalised"};
  ui::Label LKeyCnorm{&PanelBottom, "LKeyCnorm", "C-term, normalised"};
  ui::Chart ChartPhisto{this, "ChartPhisto"};
  ui::ChartSeries& SeriesNScan;
  ui::ChartSeries& SeriesNpep;
  ui::ChartSeries& SeriesNnorm;
  ui::ChartSeries& SeriesRes;
  ui::ChartSeries& SeriesCscan;
  ui::ChartSeries& SeriesCpep;
  ui::ChartSeries& SeriesCNorm;
  ui::ChartSeries& SeriesNObsByRes;
  ui::ChartSeries& SeriesCObsByRes;

  // Lists the names of Proteins 1..last; line k is protein k + 1.
  void HistogramListProteins();
  void MakeHistograms();
  void MakeResultDigestProfile();
  void MakePeptideDigestProfile();
  void MakeObsByRes();

  void LbProteinsClick();
  void CheckBox1Click();
  void CheckBox2Click();
  void CheckBox3Click();
  void CheckBox4Click();
  void CheckBox5Click();

  // The terminal residues of the results above "Min. score", by residue number 1..20,
  // rebuilt at every protein choice.
  std::array<int, 21> ResultNtermTally{};
  std::array<int, 21> ResultCtermTally{};

 private:
  // The protein of the selected line; 0 when none or when the line is past the list.
  int SelectedProteinIndex() const;
};

extern TFormPHistogram* FormPHistogram;
