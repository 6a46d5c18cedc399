// Both residue sets from the main window's default atom masses (set B with 15N), as
// start-up computes them, for code that runs without the main window.
#pragma once
#include "model/residues.h"

inline void BuildDefaultResidueSets() {
  InitResidueSets();
  for (int s = 0; s < 2; ++s) {
    TresidueSet& set = ResidueSets[static_cast<size_t>(s)];
    set.CAtom = 12.0f;
    set.Hatom = 1.007825f;
    set.Oatom = 15.994915f;
    set.NAtom = s == 0 ? 14.003074f : 15.000109f;
    set.SAtom = 31.972072f;
    UpdateGroupMasses(set);
    ComputeResidueMasses(set);
  }
  BuildResidueMasses();
}
