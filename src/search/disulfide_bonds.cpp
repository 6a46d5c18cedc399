/*
 * Turns each protein's predefined disulfide pairs into cross-link candidates.
 * AddPredefinedDisulfideBonds finds or adds one "Disulfide bond" linker entry. Then, for every
 * pair, it appends one candidate to Crosslinks for each combination of a peptide covering the
 * first residue with one covering the second. Crosslinkers, Crosslinks and each DefXlink list
 * count from 1, with slot 0 unused.
 */
#include "search/disulfide_bonds.h"

#include <cstdint>
#include <string>

#include "model/globals.h"
#include "ui/log.h"

namespace {

const char* const kDisulfideName = "Disulfide bond";

// An entry is reused only when it carries the disulfide name and mass and none of the other
// settings, so a linker of that name set up otherwise is not taken for it.
bool IsDisulfideEntry(const TTypecrosslinker& linker) {
  return linker.name == kDisulfideName && linker.mass == DisulfideBondMass && linker.MassA == 0 &&
         linker.MassB == 0 && linker.DeadEndMass == 0 && linker.TargetResA.empty() && linker.TargetResB.empty() &&
         !linker.Selected && linker.ReporterIons.empty();
}

// The index of the "Disulfide bond" entry of Crosslinkers, added when there is none.
int32_t DisulfideEntry() {
  // Slot 0 is created first because entries count from 1.
  if (Crosslinkers.empty()) Crosslinkers.emplace_back();
  for (size_t i = 1; i < Crosslinkers.size(); ++i)
    if (IsDisulfideEntry(Crosslinkers[i])) return static_cast<int32_t>(i);
  TTypecrosslinker& linker = Crosslinkers.emplace_back();
  linker.name = kDisulfideName;
  linker.mass = DisulfideBondMass;
  return static_cast<int32_t>(Crosslinkers.size() - 1);
}

// Inclusive on both ends and computed in 64 bits: FirstRes 10 with 7 residues covers 10 through
// 16.
bool Covers(const TPeptide& peptide, int64_t residue) {
  return peptide.FirstRes <= residue && residue <= int64_t(peptide.FirstRes) + int64_t(peptide.sequence.size()) - 1;
}

// Slot 0 of DefXlink is unused, so a size above 1 means at least one pair.
bool HasPairs(const TProtein& protein) { return protein.DefXlink.size() > 1; }

}  // namespace

void AddPredefinedDisulfideBonds() {
  bool anyPair = false;
  for (size_t i = 1; i < Proteins.size(); ++i) anyPair = anyPair || HasPairs(Proteins[i]);
  // Without any pair, no linker entry and no candidate slot are added.
  if (!anyPair) return;
  const int32_t linker = DisulfideEntry();
  if (Crosslinks.empty()) Crosslinks.emplace_back();

  for (size_t i = 1; i < Proteins.size(); ++i) {
    const TProtein& protein = Proteins[i];
    if (!HasPairs(protein)) continue;
    for (size_t j = 1; j < protein.DefXlink.size(); ++j) {
      const TdefXlink& pair = protein.DefXlink[j];
      ui::Log("Status - handling predefined S-S bond :" + std::to_string(j));
      // Every peptide covering ResA pairs with every peptide covering ResB, so overlapping
      // peptides give several candidates, and a peptide covering both residues is paired with
      // itself.
      for (size_t k = 1; k < protein.Peptides.size(); ++k) {
        const TPeptide& a = protein.Peptides[k];
        if (!Covers(a, pair.ResA)) continue;
        for (size_t l = 1; l < protein.Peptides.size(); ++l) {
          const TPeptide& b = protein.Peptides[l];
          if (!Covers(b, pair.ResB)) continue;
          Tcrosslink& c = Crosslinks.emplace_back();
          c.Description = kDisulfideName;
          c.ProteinA = c.ProteinB = static_cast<int32_t>(i);
          c.PeptideA = static_cast<int32_t>(k);
          c.PeptideB = static_cast<int32_t>(l);
          c.ModificationA = a.Mods.Get().Suffix;
          c.ModificationB = b.Mods.Get().Suffix;
          // Relative residues count from 1: ResA 12 in a peptide starting at 10 gives 3.
          c.RelativeResA = pair.ResA - a.FirstRes + 1;
          c.RelativeResB = pair.ResB - b.FirstRes + 1;
          c.AbsoluteResA = pair.ResA;
          c.AbsoluteResB = pair.ResB;
          c.Linkermass = DisulfideBondMass;
          c.Icrosslinker = linker;
          c.Totalmass = static_cast<float>(double(a.mass) + double(b.mass) - 2.0156);
        }
      }
    }
  }
}
