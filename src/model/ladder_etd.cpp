/*
 * Builds the ETD ladder of one peptide through a LadderWriter in two passes. The N-terminal pass
 * adds residues from the front and writes c*, c', c'' and a at each charge. The C-terminal pass
 * adds them from the back and writes z*, z', z'' and the oxygen-shifted y. Both passes share the
 * reserved room and the per-charge divisor table. FragmentOneETD feeds them the current peptide
 * and residue set.
 */
#include "model/ladder_etd.h"

#include "model/charge_divisor.h"
#include "model/globals.h"
#include "model/settings.h"

void AppendEtdLadder(LadderWriter& out, const LadderPeptide& peptide, const TresidueSet& set, int maxCharge) {
  const int n = peptide.Length();
  maxCharge = LadderMaxCharge(maxCharge);
  if (n < 2 || maxCharge < 1) return;
  const double h = HydrogenMass;
  const double hAtom = set.Hatom, nAtom = set.NAtom, oAtom = set.Oatom;
  const double water = set.water, co = set.CO;
  // Four ions per charge per step: maxCharge 3 gives 12, and a 6-residue peptide reserves 5 × 12 ×
  // 2 = 120 for both passes.
  const size_t ionsPerStep = static_cast<size_t>(maxCharge) * 4;
  out.Reserve(static_cast<size_t>(n - 1) * ionsPerStep * 2);
  out.BeginPeptide(peptide.sequence);
  // Indexed by charge from 1 up to maxCharge, so the table must hold entries at least that far.
  const ChargeDivisor* divisors = LadderDivisors();

  float m = set.MNterm;
  int basic = 1;  // N-terminal ions carry the terminus' charge on top of the basic residues
  for (int i = 1; i <= n - 1; ++i) {
    m = AddResidueMass(m, peptide.Mass(i));
    if (IsBasicResidue(peptide.sequence[static_cast<size_t>(i - 1)])) ++basic;
    out.NTerminalStep(i, basic);
    IonBlock block = out.Block(ionsPerStep);
    for (int zi = 1; zi <= maxCharge; ++zi) {
      const ChargeDivisor& div = divisors[zi];
      const double z = zi;
      const float cStar = div.Mz(m + z * h + nAtom + 3 * hAtom);
      block.Add(cStar, zi, IonSeries::CStar);
      // The primed ions add one or two hydrogens per charge to the already rounded c*.
      block.Add(static_cast<float>(cStar + hAtom / z), zi, IonSeries::CPrime);
      block.Add(static_cast<float>(cStar + 2 * hAtom / z), zi, IonSeries::CDoublePrime);
      block.Add(div.Mz(m + z * h - co), zi, IonSeries::A);
    }
    out.Commit(block);
  }

  float q = set.MCterm;
  // Reset, because C-terminal fragments count only their own basic residues.
  basic = 0;
  for (int j = n; j >= 2; --j) {
    q = AddResidueMass(q, peptide.Mass(j));
    if (IsBasicResidue(peptide.sequence[static_cast<size_t>(j - 1)])) ++basic;
    out.CTerminalStep(j, basic);
    IonBlock block = out.Block(ionsPerStep);
    for (int zi = 1; zi <= maxCharge; ++zi) {
      const ChargeDivisor& div = divisors[zi];
      const double z = zi;
      const float zStar = div.Mz(q + water + z * h - nAtom - 4 * hAtom);
      block.Add(zStar, zi, IonSeries::ZStar);
      block.Add(static_cast<float>(zStar + hAtom / z), zi, IonSeries::ZPrime);
      block.Add(static_cast<float>(zStar + 2 * hAtom / z), zi, IonSeries::ZDoublePrime);
      block.Add(static_cast<float>(zStar + oAtom / z), zi, IonSeries::Y);
    }
    out.Commit(block);
  }
}

void FragmentOneETD(int set, bool clear, bool restricted) {
  // Built before the lookups so that clear takes effect even when nothing is found.
  LadderWriter out(CidFragment, clear);
  const TPeptide* peptide = CurrentPeptideRecord();
  const TresidueSet* residues = LadderResidueSet(set);
  if (peptide == nullptr || residues == nullptr) return;
  AppendEtdLadder(out, MakeLadderPeptide(*peptide), *residues, MaxFragmentCharge);
}
