// The pre-filter tests' set-up: the search fixture with trypsin selected, no protein and
// no precursor, and helpers that add them.
#pragma once
#include <string>

#include "model/digest.h"
#include "search/search_fixture.h"
#include "search/prefilter_data.h"

class PrefilterTest : public SearchTest {
 protected:
  void SetUp() override {
    SearchTest::SetUp();
    prefilter_data::UseTrypsin(Settings());
    Apply();
    Proteins.assign(1, TProtein{});
    ProteinCount = 0;
    UniquePrecursors.assign(1, TUniquePrecursor{});
  }

 public:
  static int AddProtein(const std::string& sequence, bool include = true) {
    TProtein p;
    p.Name = "P" + std::to_string(Proteins.size());
    p.Sequence = sequence;
    p.ResidueCovered.assign(sequence.size() + 1, false);
    p.IncludeProtein = include;
    p.LZPASS = true;
    Proteins.push_back(std::move(p));
    ProteinCount = static_cast<int>(Proteins.size()) - 1;
    return ProteinCount;
  }
  // `scans` scans: the list holds its blank entry 0 and one entry per scan.
  static int AddPrecursor(float mass, int charge = 2, int scans = 2) {
    TUniquePrecursor u;
    u.precursormass = mass;
    u.Charge = charge;
    u.Scans.assign(static_cast<size_t>(scans) + 1, 0);
    u.observations = scans;
    UniquePrecursors.push_back(std::move(u));
    return static_cast<int>(UniquePrecursors.size()) - 1;
  }
  // The digest mass of a tryptic peptide of `protein`'s sequence.
  static float PeptideMass(const std::string& protein, const std::string& peptide) {
    DigestSequence(Settings(), "x", protein);
    for (const TPeptide& p : WorkProtein.Peptides)
      if (p.sequence == peptide) return p.mass;
    ADD_FAILURE() << peptide << " is no peptide of " << protein;
    return 0;
  }
};
