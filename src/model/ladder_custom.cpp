/*
 * Builds the custom fragmentation ladder from one table of series per pass. Each entry holds a
 * chosen flag and an m/z function of the running mass. AppendCustomLadder sets the flags from the
 * user's choice and the peptide's composition. It then runs four passes in fixed order (b-type,
 * y-type, c-type, z-type) through one LadderWriter. Each pass walks the residues, names the step
 * to the writer, fills a block with every chosen series at each charge and commits it.
 * FragmentOther looks up the current peptide and residue set and hands them, with the ticked
 * boxes, to AppendCustomLadder.
 */
#include "model/ladder_custom.h"

#include "model/globals.h"
#include "model/ladder_controls.h"
#include "model/settings.h"

namespace {

constexpr double kSO2Mass = 63.96189;
constexpr double kXGated = 45.0;

// One series of a pass: which it is, whether it is chosen, and its m/z at charge z from
// the step's running mass.
struct Series {
  IonSeries series;
  bool chosen;
  double (*mz)(double mass, double z, const TresidueSet& set);
};

// The charge is carried as z protons: at z = 2 it adds 2 × HydrogenMass before the division by z.
double HydrogenCharge(double z) { return z * static_cast<double>(HydrogenMass); }

double BIon(double m, double z, const TresidueSet&) { return (m + HydrogenCharge(z)) / z; }
double AIon(double m, double z, const TresidueSet& s) { return (m + HydrogenCharge(z) - s.CO) / z; }
double OBIon(double m, double z, const TresidueSet& s) { return (m + HydrogenCharge(z) - s.water) / z; }
double StarBIon(double m, double z, const TresidueSet& s) { return (m + HydrogenCharge(z) - s.ammonia) / z; }
double SO2BIon(double m, double z, const TresidueSet&) { return (m + HydrogenCharge(z) - kSO2Mass) / z; }

// The C-terminal functions take the running C-terminal mass q. y adds water, and its loss series
// subtract from that water-added mass.
double YIon(double q, double z, const TresidueSet& s) { return (q + HydrogenCharge(z) + s.water) / z; }
double XIon(double q, double z, const TresidueSet&) { return (q + HydrogenCharge(z) + kXGated) / z; }
double OYIon(double q, double z, const TresidueSet&) { return (q + HydrogenCharge(z)) / z; }
double StarYIon(double q, double z, const TresidueSet& s) { return (q + HydrogenCharge(z) + s.water - s.ammonia) / z; }
double SO2YIon(double q, double z, const TresidueSet& s) { return (q + HydrogenCharge(z) + s.water - kSO2Mass) / z; }

// The primed ions add hydrogen to the float value of the unprimed one, chosen or not.
double CStarIon(double m, double z, const TresidueSet& s) {
  // Rounded to float so that c' and c'' below add their hydrogens to the same rounded c* value
  // that the ETD ladder keeps as a float.
  return static_cast<float>((m + HydrogenCharge(z) + s.NAtom + 3.0 * s.Hatom) / z);
}
// c' is c* plus one hydrogen per charge: at z = 2 that is c* + Hatom/2.
double CPrimeIon(double m, double z, const TresidueSet& s) { return CStarIon(m, z, s) + s.Hatom / z; }
double CDoublePrimeIon(double m, double z, const TresidueSet& s) { return CStarIon(m, z, s) + 2.0 * s.Hatom / z; }
double ZStarIon(double q, double z, const TresidueSet& s) {
  return static_cast<float>((q + s.water + HydrogenCharge(z) - s.NAtom - 4.0 * s.Hatom) / z);
}
double ZPrimeIon(double q, double z, const TresidueSet& s) { return ZStarIon(q, z, s) + s.Hatom / z; }
double ZDoublePrimeIon(double q, double z, const TresidueSet& s) { return ZStarIon(q, z, s) + 2.0 * s.Hatom / z; }

// A pass with no chosen series writes no steps at all, not even empty ones.
template <size_t N>
bool AnyChosen(const Series (&series)[N]) {
  for (const Series& s : series)
    if (s.chosen) return true;
  return false;
}

// N-terminal ions: count i, the first i residues, 1 + their basic residues.
template <size_t N>
void NTerminalPass(LadderWriter& out, const LadderPeptide& p, const TresidueSet& set, int maxCharge,
                   const Series (&series)[N]) {
  if (!AnyChosen(series)) return;
  // The running mass starts at the set's N-terminal mass and is rounded back to float after each
  // residue.
  float m = set.MNterm;
  // basic starts at 1 for the terminus' own charge: for PKR, step 1 gives 1 and step 2, adding K,
  // gives 2.
  int basic = 1;
  // Steps run from 1 to n - 1, so a 5-residue peptide gets 4 N-terminal steps.
  for (int i = 1; i <= p.Length() - 1; ++i) {
    m = AddResidueMass(m, p.Mass(i));
    if (IsBasicResidue(p.sequence[static_cast<size_t>(i - 1)])) ++basic;
    out.NTerminalStep(i, basic);
    // The block has room for every series of the pass at every charge, chosen or not: for the
    // b-type pass at maxCharge 2 that is 5 × 2 = 10 slots, of which only the chosen series are
    // filled.
    IonBlock block = out.Block(N * static_cast<size_t>(maxCharge));
    for (const Series& s : series) {
      if (!s.chosen) continue;
      // Series is the outer loop and charge the inner one; each m/z is rounded to float for the
      // block.
      for (int z = 1; z <= maxCharge; ++z) block.Add(static_cast<float>(s.mz(m, z, set)), z, s.series);
    }
    out.Commit(block);
  }
}

// C-terminal ions: count k = n - j + 1, residues j..n, their basic residues alone.
template <size_t N>
void CTerminalPass(LadderWriter& out, const LadderPeptide& p, const TresidueSet& set, int maxCharge,
                   const Series (&series)[N]) {
  if (!AnyChosen(series)) return;
  const int n = p.Length();
  float q = set.MCterm;
  // Unlike the N-terminal pass, basic starts at 0, so only the fragment's own basic residues
  // count.
  int basic = 0;
  // j runs from n down to 2, so with n = 5 the fragments are residues 5..5, 4..5, 3..5 and 2..5.
  for (int j = n; j >= 2; --j) {
    q = AddResidueMass(q, p.Mass(j));
    if (IsBasicResidue(p.sequence[static_cast<size_t>(j - 1)])) ++basic;
    out.CTerminalStep(j, basic);
    IonBlock block = out.Block(N * static_cast<size_t>(maxCharge));
    for (const Series& s : series) {
      if (!s.chosen) continue;
      for (int z = 1; z <= maxCharge; ++z) block.Add(static_cast<float>(s.mz(q, z, set)), z, s.series);
    }
    out.Commit(block);
  }
}

}  // namespace

void AppendCustomLadder(LadderWriter& out, const LadderPeptide& peptide, const TresidueSet& set, int maxCharge,
                        const CustomIonChoice& ions) {
  // The charge is capped first, so a wild MaxFragmentCharge cannot blow up the reservation below.
  maxCharge = LadderMaxCharge(maxCharge);
  if (peptide.Length() < 2 || maxCharge < 1) return;
  const LadderComposition comp = ComposeLadder(peptide.sequence);
  // Reserves 16 ions per step and charge, as many as the series of the four passes together (5 + 5
  // + 3 + 3).
  out.Reserve(static_cast<size_t>(peptide.Length() - 1) * static_cast<size_t>(maxCharge) * 16);
  out.BeginPeptide(peptide.sequence);
  // A loss series is chosen only when its box is ticked and the whole peptide holds a gating
  // residue, so one D anywhere enables ob on every step.
  const Series bType[] = {{IonSeries::B, ions.B, BIon},
                          {IonSeries::A, ions.A, AIon},
                          {IonSeries::OB, ions.LossH2O && comp.DEST, OBIon},
                          {IonSeries::StarB, ions.LossNH3 && comp.KNQR, StarBIon},
                          {IonSeries::SO2, ions.LossSO2 && comp.CMO, SO2BIon}};
  // Both sides' SO2 losses carry the same series tag; only the step that holds them tells them
  // apart.
  const Series yType[] = {{IonSeries::Y, ions.Y, YIon},
                          {IonSeries::X, ions.X, XIon},
                          {IonSeries::OY, ions.LossH2O && comp.DEST, OYIon},
                          {IonSeries::StarY, ions.LossNH3 && comp.KNQR, StarYIon},
                          {IonSeries::SO2, ions.LossSO2 && comp.CMO, SO2YIon}};
  const Series cType[] = {
      {IonSeries::CStar, ions.CStar, CStarIon}, {IonSeries::CPrime, ions.CPrime, CPrimeIon}, {IonSeries::CDoublePrime, ions.CDoublePrime, CDoublePrimeIon}};
  const Series zType[] = {
      {IonSeries::ZStar, ions.ZStar, ZStarIon}, {IonSeries::ZPrime, ions.ZPrime, ZPrimeIon}, {IonSeries::ZDoublePrime, ions.ZDoublePrime, ZDoublePrimeIon}};
  // All four passes append to the same peptide in this order, so a reader finds every b-type step
  // before the y-type ones.
  NTerminalPass(out, peptide, set, maxCharge, bType);
  CTerminalPass(out, peptide, set, maxCharge, yType);
  NTerminalPass(out, peptide, set, maxCharge, cType);
  CTerminalPass(out, peptide, set, maxCharge, zType);
}

void FragmentOther(int set, bool clear) {
  // The writer exists before the early return, so clear empties the list even when no peptide or
  // residue set is found; its destructor finishes it.
  LadderWriter out(CidFragment, clear);
  const TPeptide* peptide = CurrentPeptideRecord();
  const TresidueSet* residues = LadderResidueSet(set);
  if (peptide == nullptr || residues == nullptr) return;
  AppendCustomLadder(out, MakeLadderPeptide(*peptide), *residues, MaxFragmentCharge, ChosenCustomIons());
}
