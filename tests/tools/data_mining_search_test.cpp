// The data-mining tools after a search of a generated run: modified and adduct scans that
// the search itself does not explain are found by the probe and the adduct annotation.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "shell/form_main.h"
#include "shell/search_run_fixture.h"
#include "tools/form_dm_ion_fist.h"

namespace {

// A well fragmented spectrum of the peptide with `shift` Da on its residue `site`
// (0-based): the b ions from the site on and the y ions that hold it carry the shift.
sim::Spectrum SimulateShifted(const std::string& peptide, size_t site, double shift, std::mt19937& random) {
  sim::Spectrum s = sim::Simulate(peptide, 2, random, {.noisePeaks = 30});
  const double mass = sim::PeptideMass(peptide) + shift;
  s.precursorMz = (mass + 2 * sim::kHydrogen) / 2;
  s.peaks.clear();
  std::uniform_real_distribution<double> unit(0, 1);
  double prefix = 0;
  for (size_t i = 0; i + 1 < peptide.size(); ++i) {
    prefix += sim::Residue(peptide[i]) + (i == site ? shift : 0);
    for (const double ion : {prefix + sim::kHydrogen, mass - prefix + sim::kHydrogen}) {
      if (unit(random) >= 0.9) continue;
      const double intensity = 20000 + 90000 * unit(random);
      s.peaks.emplace_back(ion, intensity);
      s.peaks.emplace_back(ion + sim::kIsotopeSpacing, intensity * 0.5);
    }
  }
  // Noise below the precursor mass, or the load takes the scan for a higher charge.
  const double top = std::min(1500.0, mass - 100);
  for (int k = 0; k < 30; ++k) {
    // Drawn one by one: the order in which arguments are evaluated differs between compilers.
    const auto intensity = 5000 + 30000 * unit(random);
    s.peaks.emplace_back(100 + unit(random) * (top - 100), intensity);
  }
  std::sort(s.peaks.begin(), s.peaks.end());
  return s;
}

// MGF blocks with their own retention times (seconds).
std::string MgfWithRetention(const std::vector<sim::Spectrum>& spectra, const std::vector<int>& retention) {
  std::string t;
  for (size_t k = 0; k < spectra.size(); ++k) {
    const sim::Spectrum& s = spectra[k];
    t += "BEGIN IONS\nTITLE=scan " + std::to_string(k + 1) + "\nPEPMASS=" + sim::Number(s.precursorMz, 5) +
         " 100000\nCHARGE=" + std::to_string(s.charge) + "+\nRTINSECONDS=" + std::to_string(retention[k]) +
         "\nSCANS=" + std::to_string(k + 1) + "\n";
    for (const auto& [mz, intensity] : s.peaks) t += sim::Number(mz, 5) + " " + sim::IntensityText(intensity) + "\n";
    t += "END IONS\n";
  }
  return t;
}

int ResultsStartingWith(const std::string& note) {
  int n = 0;
  for (size_t r = 1; r < ScanResults.size(); ++r) n += ScanResults[r].note.str().starts_with(note);
  return n;
}

TEST_F(SearchRunTest, TheProbeFindsAnOxidationNobodySearchedFor) {
  std::vector<sim::Spectrum> run = SmallRun();
  std::mt19937 random(17);
  std::vector<std::string> oxidised;
  for (const char* protein : {kMyoglobin, kCytochromeC, kUbiquitin})
    for (const std::string& peptide : sim::TrypticPeptides(protein))
      if (const size_t m = peptide.find('M'); m != std::string::npos && peptide.find('C') == std::string::npos) {
        oxidised.push_back(peptide);
        run.push_back(SimulateShifted(peptide, m, 15.994915, random));
      }
  ASSERT_GE(oxidised.size(), 3u);
  std::vector<int> retention;
  for (size_t k = 0; k < run.size(); ++k) retention.push_back(60 + 30 * static_cast<int>(k));
  ChoosePeakList(MgfWithRetention(run, retention));
  // The search does not look for oxidised methionine.
  ui::StringGrid& mods = FormMain->SgModifications;
  const int include = mods.ColumnByHeader("Include");
  for (int row = 1; row < mods.RowCount(); ++row)
    if (mods.Cells(mods.ColumnByHeader("Name"), row).starts_with("Oxidation") && mods.CheckBoxState(include, row))
      mods.ClickCell(include, row);
  Start();
  ASSERT_TRUE(host_->Shown("Search Done!"));
  const size_t firstOxidised = run.size() - oxidised.size() + 1;

  TFormDMIonFist& w = *FormDMIonFist;
  FormMain->Ionfist1.Click();
  ui::StringGrid& ranges = w.SgIFRanges;
  ranges.SetCell(ranges.ColumnByHeader("Min"), 1, "15.9");
  ranges.SetCell(ranges.ColumnByHeader("Max"), 1, "16.1");
  ranges.SetCell(ranges.ColumnByHeader("Target Res (or *)"), 1, "M");
  w.BIonfist.Click();
  int found = 0;
  for (size_t r = 1; r < ScanResults.size(); ++r)
    if (ScanResults[r].note.str().starts_with("ion-fist") && static_cast<size_t>(ScanResults[r].ScanID) >= firstOxidised) ++found;
  EXPECT_GE(found * 4, static_cast<int>(oxidised.size()) * 3) << found << " of " << oxidised.size();
  EXPECT_EQ(ResultsStartingWith("ion-fist"), found);  // nothing unmodified is taken for oxidised
  ASSERT_GT(w.Series1.Count(), 0);
  int highest = 0;
  for (int i = 1; i < w.Series1.Count(); ++i)
    if (w.Series1.Y(i) > w.Series1.Y(highest)) highest = i;
  EXPECT_FLOAT_EQ(static_cast<float>(w.Series1.X(highest)), 16.0f);
}

TEST_F(SearchRunTest, ASearchCheckingForAdductsNamesTheHeavierScansOfIdentifiedPeptides) {
  std::vector<sim::Spectrum> run = SmallRun();
  std::vector<int> retention;
  for (size_t k = 0; k < run.size(); ++k) retention.push_back(200 + 40 * static_cast<int>(k));
  // Each identified peptide again, 98 Da heavier (a phosphoric-acid adduct), 100 s later.
  const size_t peptides = run.size();
  for (size_t k = 0; k < peptides; ++k) {
    sim::Spectrum adduct = run[k];
    adduct.precursorMz += 97.976896 / adduct.charge;
    run.push_back(adduct);
    retention.push_back(retention[k] + 100);
  }
  ChoosePeakList(MgfWithRetention(run, retention));
  FormMain->CbCheckAdducts.SetChecked(true);
  Start();
  ASSERT_TRUE(host_->Shown("Search Done!"));
  int found = 0;
  for (size_t r = 1; r < ScanResults.size(); ++r) {
    const TScanResult& result = ScanResults[r];
    if (!result.note.str().starts_with("De-adduct")) continue;
    EXPECT_GT(static_cast<size_t>(result.ScanID), peptides);
    EXPECT_NEAR(result.ModificationMass, 97.977, 0.05);
    ++found;
  }
  EXPECT_GE(found * 4, static_cast<int>(peptides) * 3) << found << " of " << peptides;
}

}  // namespace
