// Shared set-up of the fragment-ladder tests: both residue sets from the default atom
// masses, one protein whose peptides the tests write directly, and readers that find
// ions by label and count.
#pragma once
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "model/fragment.h"
#include "model/globals.h"
#include "model/residues.h"
#include "support/default_residues.h"
#include "model/settings.h"
#include "model_fixture.h"

// The lengths of all fourteen arrays of a fragment list.
inline std::vector<size_t> ArrayLengths(const Tfragment& f) {
  return {f.mz.size(),        f.Z.size(),       f.ion.size(),          f.count.size(),
          f.observed.size(),  f.Labelling.size(), f.Ionoffset.size(),  f.ABC.size(),
          f.sequence.size(),  f.IonMaxCharge.size(), f.ObservedIntensity.size(), f.ObservedMZ.size(),
          f.byconflict.size(), f.CarriesXlink.size()};
}

inline void ExpectParallel(const Tfragment& f) {
  for (size_t length : ArrayLengths(f)) EXPECT_EQ(length, f.mz.size());
}

// One ion as the tests compare them.
struct Ion {
  std::string label;
  int count;
  int z;
  bool operator<(const Ion& o) const {
    return std::tie(label, count, z) < std::tie(o.label, o.count, o.z);
  }
};

class LadderTest : public ModelTest {
 protected:
  void SetUp() override {
    ModelTest::SetUp();
    BuildDefaultResidueSets();
    Proteins.resize(2);
    Proteins[1].Name = "P1";
    Proteins[1].Peptides.resize(1);
    MaxFragmentCharge = 1;
  }
  void TearDown() override {
    MaxFragmentCharge = 0;
    ModelTest::TearDown();
  }

  // Appends a peptide built with the masses of the given set, makes it current and
  // returns its index. mods adds a mass to a 1-based residue position.
  int UsePeptide(const std::string& sequence, const std::map<int, float>& mods = {}, int set = 0) {
    TPeptide p;
    p.sequence = sequence;
    p.SResidueSet = set == 0 ? "A" : "B";
    p.ResMass.assign(sequence.size() + 1, 0.0f);
    for (size_t i = 0; i < sequence.size(); ++i)
      p.ResMass.Set(i + 1, ResidueMass(static_cast<char16_t>(sequence[i]), set));
    for (auto [pos, mass] : mods)
      p.ResMass.Set(static_cast<size_t>(pos), static_cast<float>(p.ResMass[static_cast<size_t>(pos)] + static_cast<double>(mass)));
    Proteins[1].Peptides.push_back(p);
    CurrentProtein = 1;
    CurrentPeptide = static_cast<int>(Proteins[1].Peptides.size()) - 1;
    return CurrentPeptide;
  }

  // Index of the ion with this label, count and charge in CidFragment; -1 when absent.
  static int Find(const std::string& label, int count, int z = 1) {
    for (size_t i = 0; i < CidFragment.mz.size(); ++i)
      if (CidFragment.ion[i] == label && CidFragment.count[i] == count && CidFragment.Z[i] == z)
        return static_cast<int>(i);
    return -1;
  }
  static double Mz(const std::string& label, int count, int z = 1) {
    const int i = Find(label, count, z);
    EXPECT_GE(i, 0) << label << count << " z" << z;
    return i < 0 ? 0.0 : CidFragment.mz[static_cast<size_t>(i)];
  }
  static std::vector<std::string> Labels(size_t from, size_t to) {
    return std::vector<std::string>(CidFragment.ion.begin() + static_cast<long>(from),
                                    CidFragment.ion.begin() + static_cast<long>(to));
  }
  static bool HasLabel(const std::string& label) {
    for (const std::string& l : CidFragment.ion)
      if (l == label) return true;
    return false;
  }
};
