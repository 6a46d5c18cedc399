// Shared set-up of the search tests: empty lists, both residue sets, the run's tolerances,
// settings values the test chooses (as if read from the main window), one protein whose
// peptides and scans the tests write, and helpers that lay out scans and ladders.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/fragment.h"
#include "model/globals.h"
#include "model/residues.h"
#include "model/search_settings.h"
#include "model/settings.h"
#include "support/default_residues.h"
#include "ui/controls.h"

class SearchTest : public testing::Test {
 protected:
  void SetUp() override {
    ClearGlobalLists();
    ResetRunState();
    BuildDefaultResidueSets();
    TolerancePPM = 10;
    ToleranceDa = 0.5f;
    ToleranceMS2 = 0.2f;
    MinFragments = 3;
    MaxFragmentCharge = 2;
    Settings() = SearchSettings{};
    Apply();
    Proteins.resize(2);
    Proteins[1].Name = "P1";
    Proteins[1].Peptides.resize(1);
    ProteinCount = 1;
    CurrentProtein = 1;
    MGFFiles.resize(2);
    MGFFiles[0].FragmentMode = "CID";
    MGFFiles[0].SResidueSet = "A";
  }
  void TearDown() override {
    SetSearchSettingsSource({});
    ClearGlobalLists();
    ResetRunState();
  }

 public:

  // The values the "main window" shows; Apply() makes the next read see them.
  static SearchSettings& Settings() {
    static SearchSettings s;
    return s;
  }
  static void Apply() {
    static const int window = 0;
    SetSearchSettingsSource({.window = [] { return static_cast<const void*>(&window); }, .read = [] { return Settings(); }});
    ui::BumpSettingsGeneration();
  }

  // Appends a peptide of set A's masses (mods adds to a 1-based residue) to protein 1.
  static int AddPeptide(const std::string& sequence, float modmass = 0, int protein = 1) {
    TPeptide p;
    p.sequence = sequence;
    p.SResidueSet = "A";
    p.ResMass.assign(sequence.size() + 1, 0.0f);
    double mass = PeptideWaterMass;
    for (size_t i = 0; i < sequence.size(); ++i) {
      p.ResMass.Set(i + 1, ResidueMass(static_cast<char16_t>(sequence[i]), 0));
      mass += p.ResMass[i + 1];
    }
    if (!sequence.empty()) p.ResMass.Set(1, p.ResMass[1] + modmass);
    if (modmass != 0) p.Mods.Edit().modmass = modmass;
    p.mass = static_cast<float>(mass + modmass);
    auto& peptides = Proteins[static_cast<size_t>(protein)].Peptides;
    peptides.push_back(std::move(p));
    return static_cast<int>(peptides.size()) - 1;
  }

  struct TestPeak {
    float mz = 0;
    std::string type;
    float intensity = 100;
    int relative = 50;
  };
  // Appends an MS/MS scan with these peaks (1-based arrays) and returns its index.
  static int AddScan(float precursorMass, int charge, const std::vector<TestPeak>& peaks, int file = 0) {
    if (Scans.empty()) Scans.resize(1);
    TScan s;
    s.precursormass = precursorMass;
    s.numcharge = charge;
    s.MSLevel = 2;
    s.FileID = file;
    const size_t n = peaks.size() + 1;
    s.mz.assign(n, 0);
    s.intensity.assign(n, 0);
    s.peakCharge.assign(n, 0);
    s.RelativeIntensity.assign(n, 0);
    s.peaktype.assign(n, "");
    s.Iontype.assign(n, "");
    for (size_t k = 1; k < n; ++k) {
      s.mz[k] = peaks[k - 1].mz;
      s.peaktype[k] = peaks[k - 1].type;
      s.intensity[k] = peaks[k - 1].intensity;
      s.RelativeIntensity[k] = peaks[k - 1].relative;
    }
    s.AverageIntensity = 100;
    Scans.push_back(std::move(s));
    return static_cast<int>(Scans.size()) - 1;
  }

  static FragmentEntry Ion(const std::string& label, float mz, int count, int z = 1, int ionMaxCharge = 0,
                           const std::string& abc = "A") {
    FragmentEntry e;
    e.ion = label;
    e.mz = mz;
    e.count = count;
    e.Z = z;
    e.IonMaxCharge = ionMaxCharge;
    e.ABC = abc;
    return e;
  }
  static void UseLadder(const std::vector<FragmentEntry>& ions) {
    ClearFragments(CidFragment);
    for (const FragmentEntry& e : ions) AppendFragment(CidFragment, e);
  }
};
