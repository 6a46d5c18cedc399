// What every fragment-ladder builder reads: the peptide (its sequence and 1-based
// per-residue masses, modifications included), the residue set chosen by the caller and
// the composition of the whole sequence that gates the neutral-loss series.
#pragma once
#include <algorithm>
#include <span>
#include <string_view>

#include "model/protein.h"
#include "model/residues.h"

struct LadderPeptide {
  std::string_view sequence;                      // n residues
  const ResidueArray<float>* resMass = nullptr;  // 1-based: entry i is residue i, Da

  int Length() const { return static_cast<int>(sequence.size()); }
  // A mass array shorter than the sequence counts the missing residues as 0 Da.
  float Mass(int i) const {
    return resMass && static_cast<size_t>(i) < resMass->size() ? (*resMass)[static_cast<size_t>(i)] : 0.0f;
  }
};

// Entry CurrentPeptide of the Peptides of Proteins[CurrentProtein]; null when either index
// points at no entry (0 counts as none in both lists).
const TPeptide* CurrentPeptideRecord();
LadderPeptide MakeLadderPeptide(const TPeptide& peptide);

// Set 0 (A) or 1 (B) of ResidueSets; null for any other number or before the sets exist.
const TresidueSet* LadderResidueSet(int set);

// Which neutral-loss and satellite series the whole peptide allows: a peptide with one S
// gets water losses on every fragment, not only on those that hold the S.
struct LadderComposition {
  bool DEST = false;  // D, E, S or T: water loss
  bool KNQR = false;  // K, N, Q or R: ammonia loss
  bool CMO = false;   // C, O or M: SO2 loss
  bool ITV = false;   // I, T or V: the immonium-type satellites
};
LadderComposition ComposeLadder(std::string_view sequence);

// The highest charge a ladder is built for. MaxFragmentCharge follows the charges the
// peak files claim; a wild one would otherwise ask for billions of ions per peptide.
constexpr int kMaxLadderCharge = 1000;
inline int LadderMaxCharge(int maxFragmentCharge) { return std::min(maxFragmentCharge, kMaxLadderCharge); }

// K, R and H: the residues that can carry a fragment's extra charges.
inline bool IsBasicResidue(char r) { return r == 'K' || r == 'R' || r == 'H'; }

// Running masses are floats: each step adds in double and rounds back.
inline float AddResidueMass(float sum, float residue) {
  return static_cast<float>(static_cast<double>(sum) + static_cast<double>(residue));
}
