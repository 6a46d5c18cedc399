// The precursor corrections on a searched simulated run: scans whose peak list reports
// the first isotope of a 3+ ion as 2+, or an m/z one isotope step low, find their own
// peptides again.
#include "search_run_fixture.h"
#include "shell/form_debug.h"
#include "tools/form_dm_precursor_correction.h"

namespace {

int LinesEndingWith(const std::string& tail) {
  int n = 0;
  for (const std::string& line : FormDebug->Minfo.Lines.Items())
    if (line.size() >= tail.size() && line.compare(line.size() - tail.size(), tail.size(), tail) == 0) ++n;
  return n;
}

class PrecursorCorrectionRun : public SearchRunTest {
 protected:
  // Correctly reported scans, then the same peptides misreported.
  struct Misreported {
    std::vector<sim::Spectrum> spectra;
    std::map<int, std::string> truth;  // scan -> peptide, for the misreported ones
  };
  Misreported Run(bool chargeLow) {
    LoadFasta(std::string(">sp|UBIQ|Ubiquitin\n") + kUbiquitin + "\n>sp|MYG|Myoglobin\n" + kMyoglobin +
              "\n>sp|CYC|Cytochrome c\n" + kCytochromeC + "\n");
    std::mt19937 random(11);
    Misreported run;
    for (const char* protein : {kUbiquitin, kMyoglobin, kCytochromeC})
      for (const std::string& peptide : sim::TrypticPeptides(protein)) {
        if (peptide.find_first_of("CM") != std::string::npos || peptide.size() < 8) continue;
        sim::Spectrum s = sim::Simulate(peptide, chargeLow ? 3 : 2, random);
        if (chargeLow) {
          s.precursorMz += sim::kIsotopeSpacing / 3;  // the first isotope of the 3+ ion, reported as 2+
          s.charge = 2;
          // No fragment heavier than a 2+ precursor allows, which would give the true charge away.
          std::erase_if(s.peaks, [&](const auto& peak) { return peak.first > 2 * s.precursorMz - 5; });
        } else {
          s.precursorMz -= 1.0 / 2;  // the peak one isotope step below the monoisotopic one
        }
        run.spectra.push_back(s);
        run.truth[static_cast<int>(run.spectra.size())] = peptide;
      }
    // Correctly reported 3+ scans, so that the run's highest charge is 3.
    const std::vector<std::string> again = {run.truth.begin()->second, run.truth.rbegin()->second};
    for (const std::string& peptide : again) run.spectra.push_back(sim::Simulate(peptide, 3, random));
    return run;
  }
  // Scans whose results include their own peptide from a correction, with the true mass.
  static int Corrected(const std::map<int, std::string>& truth, int trueCharge, const std::string& notePrefix) {
    int n = 0;
    for (const auto& [scan, peptide] : truth) {
      const TScan& s = Scans[static_cast<size_t>(scan)];
      bool own = false;
      for (size_t r = 1; r < ScanResults.size(); ++r) {
        const TScanResult& res = ScanResults[r];
        if (res.ScanID != scan || res.ResultGroup != 7 || res.note.str().rfind(notePrefix, 0) != 0) continue;
        own |= Proteins[static_cast<size_t>(res.ProteinAID)].Peptides[static_cast<size_t>(res.PeptideAID)].sequence == peptide;
      }
      if (own && s.numcharge == trueCharge && std::fabs(s.precursormass - sim::PeptideMass(peptide)) < 0.05 &&
          std::fabs(s.precursor - (sim::PeptideMass(peptide) + trueCharge * sim::kHydrogen) / trueCharge) < 0.01)
        ++n;
    }
    return n;
  }
};

TEST_F(PrecursorCorrectionRun, SearchFindsTheTrueChargeOfScansReportedTooLow) {
  const Misreported run = Run(true);
  ChoosePeakList(sim::Mgf(run.spectra));
  Start();
  ASSERT_TRUE(host_->Shown("Search Done!"));
  ASSERT_GE(MaxFragmentCharge, 3);
  const int before = Corrected(run.truth, 3, "Z2->3");
  EXPECT_EQ(before, 0);
  FormDMPrecursorCorrection->BZrecalc.Click();
  const int after = Corrected(run.truth, 3, "Z2->3 isotope: 1");
  EXPECT_GE(after * 4, static_cast<int>(run.truth.size()) * 3) << after << " of " << run.truth.size();
  EXPECT_TRUE(FormDMPrecursorCorrection->BZrecalc.Enabled());
  // A second click corrects nothing twice.
  const size_t results = ScanResults.size();
  FormDMPrecursorCorrection->BZrecalc.Click();
  EXPECT_EQ(ScanResults.size(), results);
}

TEST_F(PrecursorCorrectionRun, TheSearchCorrectsAnMzOneIsotopeLowWhenAsked) {
  const Misreported run = Run(false);
  ChoosePeakList(sim::Mgf(run.spectra));
  FormMain->CbAutoUndercharge.SetChecked(true);
  Start();
  ASSERT_TRUE(host_->Shown("Search Done!"));
  const int corrected = Corrected(run.truth, 2, "Pre-peak correction");
  EXPECT_GE(corrected * 4, static_cast<int>(run.truth.size()) * 3) << corrected << " of " << run.truth.size();
  EXPECT_EQ(LinesEndingWith(" - Status: Correcting precursors"), 1);
}

}  // namespace
