// Generated protein spaces for the pre-filter tests and benchmarks: tryptic proteins and
// unique precursors, a share of them at the masses of the proteins' own peptides (within
// a few hundredths of a Da) so every search finds hits, the rest at random masses.
#pragma once
#include <random>
#include <string>
#include <vector>

#include "model/definitions.h"
#include "model/digest.h"
#include "model/globals.h"
#include "model/search_settings.h"
#include "model/settings.h"

namespace prefilter_data {

// Trypsin selected, residue set A, a mass range that keeps every piece.
inline void UseTrypsin(SearchSettings& s) {
  UseResidueSetA = true;
  UseResidueSetB = false;
  MinParentMass = 0;
  MaxParentMass = 6000;
  Tprotease trypsin;
  trypsin.name = "Trypsin";
  trypsin.P_1 = {"K", "R"};
  trypsin.PX1 = {"P"};
  Proteases = {Tprotease{}, Tprotease{}, trypsin};
  s.digest.proteaseRows = {1};
  s.digest.missedCleavages = StrictInt{1};
}

inline std::string RandomSequence(std::mt19937& random, int minLength, int maxLength) {
  static const std::string letters = "GASPVTCINDQKEMHFRYWL";
  std::uniform_int_distribution<int> residue(0, static_cast<int>(letters.size()) - 1);
  std::uniform_int_distribution<int> length(minLength, maxLength);
  std::string s(static_cast<size_t>(length(random)), 'M');
  for (size_t i = 1; i < s.size(); ++i) s[i] = letters[static_cast<size_t>(residue(random))];
  return s;
}

// `proteins` included proteins, each with ResidueCovered sized, and `precursors` unique
// precursors of charge 1 to 3 seen in 1 to 3 scans; `matched` of every 10 take the mass
// of a digest peptide of a random protein plus up to ± `spread` Da.
inline void MakeSpace(const SearchSettings& settings, uint32_t seed, int proteins, int precursors, int matched = 5,
                      float spread = 0.06f, int minLength = 80, int maxLength = 500) {
  std::mt19937 random(seed);
  Proteins.assign(1, TProtein{});
  for (int i = 1; i <= proteins; ++i) {
    TProtein p;
    p.Name = "P" + std::to_string(i);
    p.Sequence = RandomSequence(random, minLength, maxLength);
    p.ResidueCovered.assign(p.Sequence.size() + 1, false);
    p.IncludeProtein = true;
    p.LZPASS = true;
    Proteins.push_back(std::move(p));
  }
  ProteinCount = proteins;
  std::uniform_int_distribution<int> anyProtein(1, proteins);
  std::uniform_real_distribution<float> unit(0, 1);
  std::uniform_int_distribution<int> charge(1, 3), scans(1, 3), tenth(0, 9);
  UniquePrecursors.assign(1, TUniquePrecursor{});
  for (int i = 1; i <= precursors; ++i) {
    TUniquePrecursor u;
    u.precursormass = 500 + unit(random) * 3000;
    if (tenth(random) < matched) {
      const TProtein& p = Proteins[static_cast<size_t>(anyProtein(random))];
      DigestSequence(settings, p.Name, p.Sequence);
      if (WorkProtein.Peptides.size() > 1) {
        std::uniform_int_distribution<size_t> any(1, WorkProtein.Peptides.size() - 1);
        u.precursormass = WorkProtein.Peptides[any(random)].mass + (unit(random) - 0.5f) * 2 * spread;
      }
    }
    u.Charge = charge(random);
    u.Scans.assign(static_cast<size_t>(scans(random)) + 1, 0);
    u.observations = static_cast<int32_t>(u.Scans.size()) - 1;
    u.IntensityScore = unit(random) * 100;
    u.ignore = tenth(random) == 0;
    UniquePrecursors.push_back(std::move(u));
  }
}

}  // namespace prefilter_data
