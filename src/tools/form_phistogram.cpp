/*
 * Builds a bar chart for the protein selected in the list. For each residue number 1..20 it shows
 * how often the residue occurs in the protein's sequence. It also shows how often that residue
 * ends identification results that reach the score cut-off, and how often it ends the protein's
 * observed peptides, with those peptide counts also given as a percentage of the composition. A
 * protein click clears every series, then fills these three profiles in that order inside one
 * chart update. Most check boxes only switch series on or off. "Observations by residue number"
 * instead hides every series and plots where results start and end along the sequence.
 */
#include "tools/form_phistogram.h"

#include <string>
#include <utility>
#include <vector>

#include "model/globals.h"
#include "model/residues.h"
#include "shell/setting_ranges.h"
#include "ui/numbers.h"

namespace {

constexpr ui::Color kDarkBlue = 0x804000;  // RGB (0, 64, 128)
// "Observations by residue number" counts results of this score or more, whatever
// "Min. score" says.
constexpr float kObsByResScore = 20;
// The result-terminus profile is skipped when fewer than this many results exist.
constexpr int kFewestResults = 5;

// A clDefault colour leaves the series with the chart's own colour. `shown` only sets whether the
// series starts active. Value marks start hidden.
ui::ChartSeries& AddBars(ui::Chart& chart, const char* name, const char* title, ui::Color color, bool shown) {
  ui::ChartSeries& s = chart.AddSeries(ui::SeriesKind::Bar, name, title);
  if (color != ui::clDefault) s.SetColor(color);
  s.SetActive(shown);
  s.SetMarksVisible(false);
  return s;
}

// The one-letter code of residue number i (1..20) of residue set A; empty before the
// residue table exists.
std::string ResidueCode(int i) {
  // A number past the table's end gives an empty code rather than an out-of-range read.
  // CountResidue never matches it, because it needs a one-character code.
  if (ResidueSets.empty() || static_cast<size_t>(i) >= ResidueSets[0].Residue.size()) return {};
  return ResidueSets[0].Residue[static_cast<size_t>(i)].SLN;
}

// Adds 1 to tally i for every residue number whose code is `letter`.
template <class Tally>
void CountResidue(Tally& tally, char letter) {
  // Runs through all 20 numbers instead of stopping at the first hit, so a letter shared by two
  // residue numbers counts for both. The tally must accept indices up to StandardResidueCount.
  for (int i = 1; i <= StandardResidueCount; ++i) {
    const std::string code = ResidueCode(i);
    if (code.size() == 1 && code[0] == letter) ++tally[static_cast<size_t>(i)];
  }
}

// Follows two 1-based indices, the protein and then its peptide. An index below 1, or one past
// either vector, gives nullptr, and callers then skip the result.
const TPeptide* PeptideA(const TScanResult& r) {
  if (r.ProteinAID < 1 || static_cast<size_t>(r.ProteinAID) >= Proteins.size()) return nullptr;
  const auto& peptides = Proteins[static_cast<size_t>(r.ProteinAID)].Peptides;
  if (r.PeptideAID < 1 || static_cast<size_t>(r.PeptideAID) >= peptides.size()) return nullptr;
  return &peptides[static_cast<size_t>(r.PeptideAID)];
}

}  // namespace

// Only SeriesRes starts active, matching CheckBox1, the only series box checked by default.
TFormPHistogram::TFormPHistogram()
    : ui::Form("FormPHistogram", "Protein Composition Histogram", 1280, 650),
      SeriesNScan(AddBars(ChartPhisto, "SeriesNScan", "N-term_scans", ui::clAqua, false)),
      SeriesNpep(AddBars(ChartPhisto, "SeriesNpep", "N-term_peptides", ui::clAqua, false)),
      SeriesNnorm(AddBars(ChartPhisto, "SeriesNnorm", "N-term_normalised", kDarkBlue, false)),
      SeriesRes(AddBars(ChartPhisto, "SeriesRes", "AA-res", ui::clRed, true)),
      SeriesCscan(AddBars(ChartPhisto, "SeriesCscan", "C-term_scans", ui::clLime, false)),
      SeriesCpep(AddBars(ChartPhisto, "SeriesCpep", "C-term_peptides", ui::clLime, false)),
      SeriesCNorm(AddBars(ChartPhisto, "SeriesCNorm", "C-term_normalised", ui::clGreen, false)),
      SeriesNObsByRes(AddBars(ChartPhisto, "SeriesNObsByRes", "N_Obs_by_res", ui::clAqua, false)),
      SeriesCObsByRes(AddBars(ChartPhisto, "SeriesCObsByRes", "C_Obs_by_res", ui::clLime, false)) {
  LbProteins.Alignment = ui::Align::Left;
  LbProteins.Width = 220;
  LbProteins.OnClick = [this] { LbProteinsClick(); };
  ChartPhisto.Alignment = ui::Align::Client;
  ChartPhisto.SetLegendVisible(false);
  ChartPhisto.SetTitleVisible(false);
  ChartPhisto.SetBarsSideBySide(true);
  ChartPhisto.BottomAxis().SetTitle("Residue");
  SeriesRes.SetMarksVisible(true);  // the one-letter code above each residue
  CheckBox1.OnClick = [this] { CheckBox1Click(); };
  CheckBox2.OnClick = [this] { CheckBox2Click(); };
  CheckBox3.OnClick = [this] { CheckBox3Click(); };
  CheckBox4.OnClick = [this] { CheckBox4Click(); };
  CheckBox5.OnClick = [this] { CheckBox5Click(); };
  // The key labels take the series colours so the legend can be read from the bottom panel.
  LKeyComposition.SetColor(ui::clRed);
  LKeyNterm.SetColor(ui::clAqua);
  LKeyCterm.SetColor(ui::clLime);
  LKeyNnorm.SetColor(ui::clNavy);
  LKeyNnorm.SetFontColor(ui::clWhite);
  LKeyCnorm.SetColor(ui::clGreen);
  LKeyCnorm.SetFontColor(ui::clWhite);
}

void TFormPHistogram::HistogramListProteins() {
  // Made aside and handed over whole: a load that runs out of memory here leaves the list
  // as it was.
  std::vector<std::string> names;
  names.reserve(Proteins.size());
  // Entry 0 of Proteins is skipped, which is why SelectedProteinIndex adds 1 to the list index.
  for (size_t i = 1; i < Proteins.size(); ++i) names.push_back(Proteins[i].Name);
  LbProteins.Items.Assign(std::move(names));
}

int TFormPHistogram::SelectedProteinIndex() const {
  // An item index below 0 gives p below 1, which falls through to 0.
  const int p = LbProteins.ItemIndex() + 1;
  // The list is rebuilt only at a FASTA load; later purges may have shortened Proteins.
  return p >= 1 && static_cast<size_t>(p) < Proteins.size() ? p : 0;
}

void TFormPHistogram::LbProteinsClick() { MakeHistograms(); }

void TFormPHistogram::MakeHistograms() {
  const int p = SelectedProteinIndex();
  if (p == 0) return;
  ChartPhisto.BeginUpdate();
  // Clears all nine series so nothing of the previous protein remains. Whether each series is
  // active is left as the check boxes or MakeObsByRes last set it.
  for (int s = 0; s < ChartPhisto.SeriesCount(); ++s) ChartPhisto.Series(s).Clear();
  const TProtein& protein = Proteins[static_cast<size_t>(p)];
  for (int i = 1; i <= StandardResidueCount; ++i)
    SeriesRes.Add(i, protein.ResidueCount[static_cast<size_t>(i)], ResidueCode(i));
  MakeResultDigestProfile();
  MakePeptideDigestProfile();
  ChartPhisto.EndUpdate();
}

void TFormPHistogram::MakeResultDigestProfile() {
  // Entry 0 of ScanResults is unused, so size() - 1 is the number of results. The empty check
  // comes first so that subtraction cannot wrap round. For example, a size of 5 means 4 results,
  // so the profile is skipped.
  if (ScanResults.empty() || ScanResults.size() - 1 < kFewestResults) return;
  const int64_t minScore = ui::ReadWhole(EscoreCutoff, setting_range::As(setting_range::kCount, ui::WholeNumber::Text::Leading));
  // Tallies restart from zero on each call, so repeated clicks do not accumulate.
  ResultNtermTally.fill(0);
  ResultCtermTally.fill(0);
  for (size_t r = 1; r < ScanResults.size(); ++r) {
    // A result whose score equals the cut-off is counted.
    if (ScanResults[r].resultscore < minScore) continue;
    // Data-mined results carry no peptide.
    const TPeptide* peptide = PeptideA(ScanResults[r]);
    if (peptide == nullptr || peptide->sequence.empty()) continue;
    CountResidue(ResultNtermTally, peptide->sequence.front());
    CountResidue(ResultCtermTally, peptide->sequence.back());
  }
  for (int i = 1; i <= StandardResidueCount; ++i) {
    const int n = ResultNtermTally[static_cast<size_t>(i)], c = ResultCtermTally[static_cast<size_t>(i)];
    // Residues with no count are still plotted, in silver, so every residue keeps its place on the
    // axis.
    SeriesNScan.Add(i, n, ResidueCode(i), n > 0 ? ui::clAqua : ui::clSilver);
    SeriesCscan.Add(i, c, ResidueCode(i), c > 0 ? ui::clLime : ui::clSilver);
  }
}

void TFormPHistogram::MakePeptideDigestProfile() {
  const int p = SelectedProteinIndex();
  if (p == 0) return;
  // Not const, because the terminal counts are written back into the protein itself.
  TProtein& protein = Proteins[static_cast<size_t>(p)];
  protein.ResidueNtermCount.fill(0);
  protein.ResidueCtermCount.fill(0);
  for (size_t j = 1; j < protein.Peptides.size(); ++j) {
    const TPeptide& peptide = protein.Peptides[j];
    // Peptides are filtered by their own ObservedAboveCutoff flag, not by the "Min. score" edit.
    if (!peptide.Extra.Get().ObservedAboveCutoff || peptide.sequence.empty()) continue;
    CountResidue(protein.ResidueNtermCount, peptide.sequence.front());
    CountResidue(protein.ResidueCtermCount, peptide.sequence.back());
  }
  // For example, with 40 lysines in the protein and 10 observed peptides starting with lysine, the
  // count bar is 10 and the normalised bar is 10 / 40 * 100 = 25. A zero count gives a silver bar
  // and no normalised point. A zero composition count skips the percentage, avoiding a division by
  // zero.
  auto addEnds = [&](const TProtein::ResidueKindCounts& ends, ui::ChartSeries& counts, ui::ChartSeries& normalised,
                     ui::Color shown) {
    for (int i = 1; i <= StandardResidueCount; ++i) {
      const int c = ends[static_cast<size_t>(i)];
      const int all = protein.ResidueCount[static_cast<size_t>(i)];
      if (c <= 0) {
        counts.Add(i, c, ResidueCode(i), ui::clSilver);
        continue;
      }
      counts.Add(i, c, ResidueCode(i), shown);
      if (all > 0) normalised.Add(i, static_cast<float>(c) / static_cast<float>(all) * 100.0f, ResidueCode(i));
    }
  };
  addEnds(protein.ResidueNtermCount, SeriesNpep, SeriesNnorm, ui::clAqua);
  addEnds(protein.ResidueCtermCount, SeriesCpep, SeriesCNorm, ui::clLime);
}

void TFormPHistogram::MakeObsByRes() {
  const int p = SelectedProteinIndex();
  if (p == 0) return;
  const TProtein& protein = Proteins[static_cast<size_t>(p)];
  const size_t length = protein.Sequence.size();
  std::vector<int> nterm(length + 1, 0), cterm(length + 1, 0);
  for (size_t r = 1; r < ScanResults.size(); ++r) {
    const TScanResult& result = ScanResults[r];
    // Uses the fixed kObsByResScore, ignoring the edit, and only results whose first protein is
    // the selected one.
    if (result.resultscore < kObsByResScore || result.ProteinAID != p) continue;
    const TPeptide* peptide = PeptideA(result);
    if (peptide == nullptr) continue;
    const int64_t first = peptide->FirstRes;
    // For example, FirstRes 12 with an 8-residue sequence gives a last position of 19. Positions
    // outside 0..length are dropped, and the vectors hold length + 1 slots, so position `length`
    // is valid.
    const int64_t last = first + static_cast<int64_t>(peptide->sequence.size()) - 1;
    if (first >= 0 && first <= static_cast<int64_t>(length)) ++nterm[static_cast<size_t>(first)];
    if (last >= 0 && last <= static_cast<int64_t>(length)) ++cterm[static_cast<size_t>(last)];
  }
  ChartPhisto.BeginUpdate();
  // Hides every series, including those the other check boxes control, without changing the check
  // boxes themselves.
  for (int s = 0; s < ChartPhisto.SeriesCount(); ++s) ChartPhisto.Series(s).SetActive(false);
  SeriesNObsByRes.Clear();
  SeriesCObsByRes.Clear();
  SeriesNObsByRes.SetActive(true);
  SeriesCObsByRes.SetActive(true);
  // One bar per sequence position, zero counts included, for both termini.
  for (size_t j = 0; j <= length; ++j) {
    SeriesNObsByRes.Add(static_cast<double>(j), nterm[j]);
    SeriesCObsByRes.Add(static_cast<double>(j), cterm[j]);
  }
  ChartPhisto.EndUpdate();
}

void TFormPHistogram::CheckBox1Click() { SeriesRes.SetActive(CheckBox1.Checked()); }

void TFormPHistogram::CheckBox2Click() {
  SeriesNScan.SetActive(CheckBox2.Checked());
  SeriesCscan.SetActive(CheckBox2.Checked());
}

void TFormPHistogram::CheckBox3Click() {
  SeriesNpep.SetActive(CheckBox3.Checked());
  SeriesCpep.SetActive(CheckBox3.Checked());
}

// Redraws the position profile whether the box is being checked or unchecked.
void TFormPHistogram::CheckBox4Click() { MakeObsByRes(); }

void TFormPHistogram::CheckBox5Click() {
  SeriesNnorm.SetActive(CheckBox5.Checked());
  SeriesCNorm.SetActive(CheckBox5.Checked());
}
