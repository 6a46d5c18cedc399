// The precursor corrections on hand-made peptides and scans: the Part's masses, which
// charges and offsets are tried, what an acceptance writes, what stays untouched, the
// window's reads and refusals, and the index against the plain loop.
#include <cmath>
#include <random>
#include <tuple>

#include "model/fragment.h"
#include "model/ladder_cid.h"
#include "model/peak_label.h"
#include "model/residues.h"
#include "model/scan_annotations.h"
#include "precursor_fixture.h"
#include "shell/form_main.h"
#include "tools/form_dm_precursor_correction.h"
#include "tools/precursor_correction.h"
#include "ui/busy.h"
#include "ui/dispatch.h"

namespace {

class PrecursorCorrection : public PrecursorWindowTest {
 protected:
  void SetUp() override {
    PrecursorWindowTest::SetUp();
    MaxFragmentCharge = 4;
    Proteins.assign(1, TProtein{});
    Scans.assign(1, TScan{});
    ScanResults.assign(1, TScanResult{});
    ResultCount = 0;
  }

  // A peptide appended to protein `protein` (made when missing); its mass from the
  // residue masses, or `mass` when given.
  std::pair<int, int> Peptide(int protein, const std::string& sequence, float mass = 0) {
    while (static_cast<int>(Proteins.size()) <= protein) Proteins.emplace_back().Peptides.assign(1, TPeptide{});
    TPeptide p;
    p.sequence = sequence;
    p.ResMass.assign(1, 0);
    double m = PeptideWaterMass;
    for (char c : sequence) {
      p.ResMass.push_back(ResidueMass(static_cast<char16_t>(c), 0));
      m += p.ResMass.back();
    }
    p.mass = mass > 0 ? mass : static_cast<float>(m);
    p.SResidueSet = "A";
    auto& list = Proteins[static_cast<size_t>(protein)].Peptides;
    list.push_back(p);
    return {protein, static_cast<int>(list.size()) - 1};
  }

  // A scan showing every singly charged b and y ion of the peptide as a labelled peak,
  // reported at m/z `mz` with charge `charge`.
  int ScanOf(std::pair<int, int> peptide, float mz, int charge) {
    CurrentProtein = peptide.first;
    CurrentPeptide = peptide.second;
    const int keep = MaxFragmentCharge;
    MaxFragmentCharge = 1;
    FragmentOneCID(0, true, true);
    MaxFragmentCharge = keep;
    std::vector<float> mzs;
    for (size_t f = 0; f < CidFragment.mz.size(); ++f) {
      const char first = CidFragment.ion[f].empty() ? ' ' : CidFragment.ion[f][0];
      if ((first == 'b' || first == 'y') && CidFragment.ion[f].size() == 1) mzs.push_back(CidFragment.mz[f]);
    }
    std::sort(mzs.begin(), mzs.end());
    TScan& s = Scans.emplace_back();
    s.precursor = mz;
    s.numcharge = charge;
    s.charge = "CHARGE=" + std::to_string(charge) + "+";
    s.precursormass = mz * charge - charge * HydrogenMass;
    s.MSLevel = 2;
    s.mz.assign(1, 0);
    s.mz.insert(s.mz.end(), mzs.begin(), mzs.end());
    s.intensity.assign(s.mz.size(), 1000);
    SizePeakAnnotations(s);
    s.RelativeIntensity.assign(s.mz.size(), 0);
    for (size_t j = 1; j < s.mz.size(); ++j) {
      // Every third peak unlabelled; relative intensities spread over 0 to 119 percent.
      s.peaktype[j] = j % 3 == 0 ? PeakLabel() : kMono;
      s.RelativeIntensity[j] = static_cast<int32_t>((j * 37) % 120);
    }
    s.AverageIntensity = 1000;
    return static_cast<int>(Scans.size()) - 1;
  }

  static float MzOf(float mass, int z) { return static_cast<float>((mass + z * static_cast<double>(HydrogenMass)) / z); }

  TFormDMPrecursorCorrection& C() { return *FormDMPrecursorCorrection; }
  // The notes of the results as the corrections gave them (the report may append its own
  // remark in brackets).
  std::vector<std::string> Notes() const {
    std::vector<std::string> notes;
    for (size_t r = 1; r < ScanResults.size(); ++r) {
      const std::string n(ScanResults[r].note);
      notes.push_back(n.substr(0, n.find(" (note: ")));
    }
    return notes;
  }
};

TEST_F(PrecursorCorrection, TheMassesOfTheTrials) {
  EXPECT_EQ(ChargeCandidateMass(500.0f, 3, 1), 1495.9765625f);
  EXPECT_EQ(ChargeCandidateMass(500.0f, 2, 0), 500.0f * 2 - 2 * HydrogenMass);
  EXPECT_EQ(PrePeakMz(700.0f, 2), 700.5f);
  EXPECT_EQ(PrePeakMass(700.5f, 2), 1398.984375f);
}

TEST_F(PrecursorCorrection, ChargesAndOffsetsTriedInTheirOrder) {
  // With a minimum of 0 hits the first trial with a peptide of its mass is accepted, so
  // the note tells which trial came first.
  const struct {
    std::vector<std::pair<int, int>> at;  // peptides at the masses of these (z, n)
    const char* note;                     // "" when nothing is accepted
  } cases[] = {
      {{{2, 0}}, ""},                             // the scan's own charge is skipped
      {{{4, 2}}, "Z2->4 isotope: 2"},             // up to MaxFragmentCharge and N
      {{{4, 3}}, ""},                             // beyond N
      {{{5, 0}}, ""},                             // beyond MaxFragmentCharge
      {{{3, 1}, {1, 0}}, "Z2->1 isotope: 0"},     // charges first, offsets within each
      {{{3, 2}, {3, 1}}, "Z2->3 isotope: 1"},
  };
  C().ERecalcFragments.SetText("0");
  for (const auto& c : cases) {
    Proteins.assign(1, TProtein{});
    Scans.assign(1, TScan{});
    ScanResults.assign(1, TScanResult{});
    ResultCount = 0;
    for (auto [z, n] : c.at) Peptide(1, "PEPTIDEK", ChargeCandidateMass(500.0f, z, n));
    TScan& s = Scans.emplace_back();
    s.precursor = 500.0f;
    s.numcharge = 2;
    s.MSLevel = 2;
    C().CorrectPrecursorCharges();
    const std::vector<std::string> notes = Notes();
    EXPECT_EQ(notes.empty() ? "" : notes[0], c.note) << c.at[0].first << " " << c.at[0].second;
    if (notes.empty()) EXPECT_EQ(Scans[1].numcharge, 2);
  }
}

TEST_F(PrecursorCorrection, AScanReportedTwoPlusIsCorrectedToItsThreePlusPeptide) {
  const auto pep = Peptide(1, "SAMPLERPEPTIDEK");
  const float mass = Proteins[1].Peptides[static_cast<size_t>(pep.second)].mass;
  // The m/z of the 3+ ion one isotope above the monoisotopic one, reported as 2+.
  const float reported = MzOf(mass, 3) + 1.0f / 3;
  const int s = ScanOf(pep, reported, 2);
  C().ERecalcIsotopes.SetText("2");
  C().BZrecalc.Click();
  const TScan& scan = Scans[static_cast<size_t>(s)];
  EXPECT_EQ(scan.numcharge, 3);
  EXPECT_EQ(scan.charge, "CHARGE=3+");
  EXPECT_EQ(scan.matched, 5);
  EXPECT_EQ(scan.precursormass, ChargeCandidateMass(reported, 3, 1));
  // m/z, charge and mass agree again.
  EXPECT_FLOAT_EQ(scan.precursor, MzOf(scan.precursormass, 3));
  ASSERT_EQ(Notes(), std::vector<std::string>{"Z2->3 isotope: 1"});
  const TScanResult& r = ScanResults[1];
  EXPECT_EQ(r.ResultGroup, 7);
  EXPECT_EQ(r.ProteinAID, 1);
  EXPECT_EQ(r.PeptideAID, pep.second);
  EXPECT_GE(r.Frag_Monos, 5);
  EXPECT_FLOAT_EQ(r.mass_error, std::fabs(mass - scan.precursormass));
  EXPECT_TRUE(C().BZrecalc.Enabled());
  EXPECT_EQ(FormMain->PgProgress.Position(), 0);
}

TEST_F(PrecursorCorrection, WhatIsTriedAndWhatStaysUntouched) {
  // Two peptides of one mass in two proteins both confirm: two results, protein order.
  const auto a = Peptide(2, "SAMPLERPEPTIDEK");
  const float mass = Proteins[2].Peptides[static_cast<size_t>(a.second)].mass;
  const auto b = Peptide(1, "SAMPLERPEPTIDEK", mass);
  const int twice = ScanOf(a, MzOf(mass, 3), 2);
  // Nothing confirms: the charge stays.
  const int none = ScanOf(a, 612.3f, 2);
  // Matched or ignored scans are never touched.
  const int matched = ScanOf(a, MzOf(mass, 3), 2);
  Scans[static_cast<size_t>(matched)].matched = 1;
  const int ignored = ScanOf(a, MzOf(mass, 3), 2);
  Scans[static_cast<size_t>(ignored)].flagIgnoreScan = true;
  // Charge 0 is tried by the charge step: every charge.
  const int zero = ScanOf(a, MzOf(mass, 4), 0);
  C().BZrecalc.Click();

  EXPECT_EQ(Scans[static_cast<size_t>(twice)].numcharge, 3);
  EXPECT_EQ(Scans[static_cast<size_t>(none)].numcharge, 2);
  EXPECT_EQ(Scans[static_cast<size_t>(none)].matched, 0);
  EXPECT_EQ(Scans[static_cast<size_t>(none)].charge, "CHARGE=2+");
  for (int s : {matched, ignored}) {
    EXPECT_EQ(Scans[static_cast<size_t>(s)].numcharge, 2);
    EXPECT_EQ(Scans[static_cast<size_t>(s)].precursor, MzOf(mass, 3));
  }
  EXPECT_EQ(Scans[static_cast<size_t>(zero)].numcharge, 4);
  EXPECT_EQ(Notes(), (std::vector<std::string>{"Z2->3 isotope: 0", "Z2->3 isotope: 0", "Z0->4 isotope: 0",
                                               "Z0->4 isotope: 0"}));
  EXPECT_EQ(ScanResults[1].ProteinAID, b.first);
  EXPECT_EQ(ScanResults[2].ProteinAID, a.first);
  EXPECT_EQ(ScanResults[1].ScanID, twice);
  EXPECT_EQ(ScanResults[2].ScanID, twice);

  // A second click changes nothing: every corrected scan is matched now.
  const size_t results = ScanResults.size();
  C().BZrecalc.Click();
  EXPECT_EQ(ScanResults.size(), results);
}

TEST_F(PrecursorCorrection, ThePrePeakStepAndItsOrderAfterTheChargeStep) {
  const auto pep = Peptide(1, "SAMPLERPEPTIDEK");
  const float mass = Proteins[1].Peptides[1].mass;
  // One isotope step low at 2+: the pre-peak step corrects it.
  const int low = ScanOf(pep, MzOf(mass, 2) - 0.5f, 2);
  FormMain->EminFragments.SetText("3");
  C().CorrectPrecursors();
  const TScan& s = Scans[static_cast<size_t>(low)];
  EXPECT_EQ(s.numcharge, 2);
  EXPECT_EQ(s.precursor, PrePeakMz(MzOf(mass, 2) - 0.5f, 2));
  EXPECT_EQ(s.precursormass, PrePeakMass(s.precursor, 2));
  EXPECT_EQ(s.matched, 5);
  EXPECT_EQ(Notes(), std::vector<std::string>{"Pre-peak correction"});

  // A scan the charge step corrected is skipped by the pre-peak step of the same click;
  // a scan of charge 0 is never tried by the pre-peak step.
  ScanResults.resize(1);
  ResultCount = 0;
  const int byCharge = ScanOf(pep, MzOf(mass, 3), 2);
  // A peptide the pre-peak step would find for it once it is 3+.
  Peptide(1, "SAMPLERPEPTIDEK", PrePeakMass(PrePeakMz(MzOf(mass, 3), 3), 3));
  const int zero = ScanOf(pep, MzOf(mass, 2) - 0.5f, 0);
  Scans[static_cast<size_t>(zero)].flagZIgnore = false;
  C().ERecalcFragments.SetText("999");  // the charge step accepts nothing ...
  C().BZrecalc.Click();
  EXPECT_TRUE(Notes().empty());
  C().ERecalcFragments.SetText("5");  // ... now it does
  C().BZrecalc.Click();
  EXPECT_EQ(Notes(), std::vector<std::string>{"Z2->3 isotope: 0"});
  EXPECT_EQ(Scans[static_cast<size_t>(byCharge)].precursor, MzOf(mass, 3));
  EXPECT_EQ(Scans[static_cast<size_t>(zero)].numcharge, 0);
}

TEST_F(PrecursorCorrection, ABadToleranceNamesTheEditAndTheButtonRefusesWhileARunIsOn) {
  const auto pep = Peptide(1, "SAMPLERPEPTIDEK");
  const int s = ScanOf(pep, MzOf(Proteins[1].Peptides[1].mass, 3), 2);
  C().ErecalcTolerance.SetText("0,05x");
  EXPECT_FALSE(ui::Dispatch([&] { C().BZrecalc.Click(); }));
  ASSERT_FALSE(host_->messages.empty());
  EXPECT_NE(host_->messages.back().find("Mass tolerance"), std::string::npos);
  EXPECT_EQ(Scans[static_cast<size_t>(s)].numcharge, 2);
  EXPECT_TRUE(C().BZrecalc.Enabled());

  C().ErecalcTolerance.SetText("0.05");
  host_->messages.clear();
  {
    ui::BusyScope run;
    C().BZrecalc.Click();
  }
  ASSERT_EQ(host_->messages.size(), 1u);
  EXPECT_EQ(host_->messages[0], "Oops! Please wait until the running search or load has finished.");
  EXPECT_EQ(Scans[static_cast<size_t>(s)].numcharge, 2);

  // While the correction runs, the button is disabled.
  bool disabledMeanwhile = false;
  host_->pumpActions.push_back([&] { disabledMeanwhile = !C().BZrecalc.Enabled(); });
  C().BZrecalc.Click();
  EXPECT_TRUE(disabledMeanwhile);
  EXPECT_EQ(Scans[static_cast<size_t>(s)].numcharge, 3);
}

TEST_F(PrecursorCorrection, TheIndexGivesWhatThePlainLoopGives) {
  std::mt19937 random(5);
  const std::string letters = "GASPVTLNDKEFRY";
  std::uniform_int_distribution<size_t> letter(0, letters.size() - 1);
  std::uniform_int_distribution<int> protein(1, 6), pick(0, 9);
  std::vector<std::pair<int, int>> peptides;
  for (int k = 0; k < 60; ++k) {
    std::string seq;
    for (int i = 0; i < 9; ++i) seq += letters[letter(random)];
    // Repeated masses: ties in the index.
    peptides.push_back(k % 5 == 0 && k > 0 ? Peptide(protein(random), seq, Proteins[static_cast<size_t>(peptides[0].first)].Peptides[static_cast<size_t>(peptides[0].second)].mass)
                                         : Peptide(protein(random), seq));
  }
  for (int k = 0; k < 40; ++k) {
    const auto pep = peptides[static_cast<size_t>(random() % peptides.size())];
    const float mass = Proteins[static_cast<size_t>(pep.first)].Peptides[static_cast<size_t>(pep.second)].mass;
    // Half of them one isotope step low at 2+, for the pre-peak step; the others at any
    // charge and offset, some reported without a charge.
    const bool low = k % 2 == 0;
    const int z = low ? 2 : 1 + pick(random) % 4;
    const float mz = low ? MzOf(mass, 2) - 0.5f : MzOf(mass, z) + (pick(random) < 3 ? 1.0f / z : 0.0f);
    const int s = ScanOf(pep, mz, !low && pick(random) < 2 ? 0 : 2);
    Scans[static_cast<size_t>(s)].matched = pick(random) == 0;
  }
  const std::vector<TScan> scans = Scans;
  // Ladders of as many charges as the scans' limits reach, and of fewer; files of each
  // choice of residue sets.
  const std::vector<std::tuple<bool, int, std::string>> cases = {{false, 4, "A"}, {true, 4, "A"},  {false, 3, "A"},
                                                                 {true, 1, "A"},  {false, 4, "AB"}, {true, 3, "B"}};
  for (const auto& [prePeak, maxCharge, sets] : cases) {
    SCOPED_TRACE(std::to_string(prePeak) + " " + std::to_string(maxCharge) + " " + sets);
    MaxFragmentCharge = maxCharge;
    if (MGFFiles.empty()) MGFFiles.resize(1);
    MGFFiles[0].SResidueSet = sets;
    PrecursorCorrectionSettings settings;
    settings.minFragments = 4;
    settings.tolDa = 0.05f;
    std::vector<TScan> out[2];
    std::vector<TScanResult> results[2];
    // What the last candidate leaves behind.
    std::vector<float> ladder[2];
    std::vector<std::vector<int32_t>> left(2);
    for (const bool indexed : {false, true}) {
      Scans = scans;
      ScanResults.assign(1, TScanResult{});
      ResultCount = 0;
      settings.indexed = indexed;
      if (prePeak)
        CorrectPrePeaksOfScans(settings, nullptr);
      else
        CorrectChargesOfScans(settings, nullptr);
      out[indexed] = Scans;
      results[indexed] = ScanResults;
      ladder[indexed] = CidFragment.mz;
      left[indexed] = {CurrentProtein, CurrentPeptide, HighBCIon, HighYZIon,
                       static_cast<int32_t>(LabelledHitRI * 1000), static_cast<int32_t>(UnlabelledHitRI * 1000)};
    }
    EXPECT_EQ(ladder[0], ladder[1]);
    EXPECT_EQ(left[0], left[1]);
    ASSERT_EQ(results[0].size(), results[1].size());
    EXPECT_GT(results[0].size(), 5u);
    for (size_t r = 1; r < results[0].size(); ++r) {
      EXPECT_EQ(results[0][r].ScanID, results[1][r].ScanID) << r;
      EXPECT_EQ(results[0][r].ProteinAID, results[1][r].ProteinAID) << r;
      EXPECT_EQ(results[0][r].PeptideAID, results[1][r].PeptideAID) << r;
      EXPECT_EQ(results[0][r].note, results[1][r].note) << r;
      EXPECT_EQ(results[0][r].mass_error, results[1][r].mass_error) << r;
      EXPECT_EQ(results[0][r].Frag_Total, results[1][r].Frag_Total) << r;
      EXPECT_EQ(results[0][r].Frag_Monos, results[1][r].Frag_Monos) << r;
      EXPECT_EQ(results[0][r].highbc, results[1][r].highbc) << r;
      EXPECT_EQ(results[0][r].highyz, results[1][r].highyz) << r;
      EXPECT_EQ(results[0][r].AverageRelativeHitIntensity, results[1][r].AverageRelativeHitIntensity) << r;
    }
    for (size_t i = 1; i < out[0].size(); ++i) {
      EXPECT_EQ(out[0][i].numcharge, out[1][i].numcharge) << i;
      EXPECT_EQ(out[0][i].precursor, out[1][i].precursor) << i;
      EXPECT_EQ(out[0][i].precursormass, out[1][i].precursormass) << i;
      EXPECT_EQ(out[0][i].charge, out[1][i].charge) << i;
      EXPECT_EQ(out[0][i].matched, out[1][i].matched) << i;
    }
  }
}

}  // namespace
