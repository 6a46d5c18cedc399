#include "model/ladder_custom.h"

#include "model/globals.h"
#include "model/ladder_controls.h"
#include "model/peak_label.h"
#include "model/settings.h"

namespace {

const PeakLabel kB = "b", kA = "a", kOB = "ob", kStarB = "*b", kSO2 = "SO2";
const PeakLabel kY = "y", kX = "x", kOY = "oy", kStarY = "*y";
const PeakLabel kCStar = "c*", kCPrime = "c'", kCDoublePrime = "c''";
const PeakLabel kZStar = "z*", kZPrime = "z'", kZDoublePrime = "z''";

constexpr double kSO2Mass = 63.96189;
constexpr double kXGated = 45.0;

// One series of a pass: its label, whether it is chosen, and its m/z at charge z from the
// step's running mass.
struct Series {
  PeakLabel label;
  bool chosen;
  double (*mz)(double mass, double z, const TresidueSet& set);
};

double HydrogenCharge(double z) { return z * static_cast<double>(HydrogenMass); }

double BIon(double m, double z, const TresidueSet&) { return (m + HydrogenCharge(z)) / z; }
double AIon(double m, double z, const TresidueSet& s) { return (m + HydrogenCharge(z) - s.CO) / z; }
double OBIon(double m, double z, const TresidueSet& s) { return (m + HydrogenCharge(z) - s.water) / z; }
double StarBIon(double m, double z, const TresidueSet& s) { return (m + HydrogenCharge(z) - s.ammonia) / z; }
double SO2BIon(double m, double z, const TresidueSet&) { return (m + HydrogenCharge(z) - kSO2Mass) / z; }

double YIon(double q, double z, const TresidueSet& s) { return (q + HydrogenCharge(z) + s.water) / z; }
double XIon(double q, double z, const TresidueSet&) { return (q + HydrogenCharge(z) + kXGated) / z; }
double OYIon(double q, double z, const TresidueSet&) { return (q + HydrogenCharge(z)) / z; }
double StarYIon(double q, double z, const TresidueSet& s) { return (q + HydrogenCharge(z) + s.water - s.ammonia) / z; }
double SO2YIon(double q, double z, const TresidueSet& s) { return (q + HydrogenCharge(z) + s.water - kSO2Mass) / z; }

// The primed ions add hydrogen to the float value of the unprimed one, chosen or not.
double CStarIon(double m, double z, const TresidueSet& s) {
  return static_cast<float>((m + HydrogenCharge(z) + s.NAtom + 3.0 * s.Hatom) / z);
}
double CPrimeIon(double m, double z, const TresidueSet& s) { return CStarIon(m, z, s) + s.Hatom / z; }
double CDoublePrimeIon(double m, double z, const TresidueSet& s) { return CStarIon(m, z, s) + 2.0 * s.Hatom / z; }
double ZStarIon(double q, double z, const TresidueSet& s) {
  return static_cast<float>((q + s.water + HydrogenCharge(z) - s.NAtom - 4.0 * s.Hatom) / z);
}
double ZPrimeIon(double q, double z, const TresidueSet& s) { return ZStarIon(q, z, s) + s.Hatom / z; }
double ZDoublePrimeIon(double q, double z, const TresidueSet& s) { return ZStarIon(q, z, s) + 2.0 * s.Hatom / z; }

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
  float m = set.MNterm;
  int basic = 1;
  for (int i = 1; i <= p.Length() - 1; ++i) {
    m = AddResidueMass(m, p.Mass(i));
    if (IsBasicResidue(p.sequence[static_cast<size_t>(i - 1)])) ++basic;
    const std::string_view prefix = p.sequence.substr(0, static_cast<size_t>(i));
    for (const Series& s : series) {
      if (!s.chosen) continue;
      for (int z = 1; z <= maxCharge; ++z) out.Add(static_cast<float>(s.mz(m, z, set)), z, s.label, i, basic, prefix);
    }
  }
}

// C-terminal ions: count k = n - j + 1, residues j..n, their basic residues alone.
template <size_t N>
void CTerminalPass(LadderWriter& out, const LadderPeptide& p, const TresidueSet& set, int maxCharge,
                   const Series (&series)[N]) {
  if (!AnyChosen(series)) return;
  const int n = p.Length();
  float q = set.MCterm;
  int basic = 0;
  for (int j = n; j >= 2; --j) {
    const int k = n - j + 1;
    q = AddResidueMass(q, p.Mass(j));
    if (IsBasicResidue(p.sequence[static_cast<size_t>(j - 1)])) ++basic;
    const std::string_view suffix = p.sequence.substr(static_cast<size_t>(j - 1));
    for (const Series& s : series) {
      if (!s.chosen) continue;
      for (int z = 1; z <= maxCharge; ++z) out.Add(static_cast<float>(s.mz(q, z, set)), z, s.label, k, basic, suffix);
    }
  }
}

}  // namespace

void AppendCustomLadder(LadderWriter& out, const LadderPeptide& peptide, const TresidueSet& set, int maxCharge,
                        const CustomIonChoice& ions) {
  maxCharge = LadderMaxCharge(maxCharge);
  if (peptide.Length() < 2 || maxCharge < 1) return;
  const LadderComposition comp = ComposeLadder(peptide.sequence);
  const Series bType[] = {{kB, ions.B, BIon},
                          {kA, ions.A, AIon},
                          {kOB, ions.LossH2O && comp.DEST, OBIon},
                          {kStarB, ions.LossNH3 && comp.KNQR, StarBIon},
                          {kSO2, ions.LossSO2 && comp.CMO, SO2BIon}};
  const Series yType[] = {{kY, ions.Y, YIon},
                          {kX, ions.X, XIon},
                          {kOY, ions.LossH2O && comp.DEST, OYIon},
                          {kStarY, ions.LossNH3 && comp.KNQR, StarYIon},
                          {kSO2, ions.LossSO2 && comp.CMO, SO2YIon}};
  const Series cType[] = {
      {kCStar, ions.CStar, CStarIon}, {kCPrime, ions.CPrime, CPrimeIon}, {kCDoublePrime, ions.CDoublePrime, CDoublePrimeIon}};
  const Series zType[] = {
      {kZStar, ions.ZStar, ZStarIon}, {kZPrime, ions.ZPrime, ZPrimeIon}, {kZDoublePrime, ions.ZDoublePrime, ZDoublePrimeIon}};
  NTerminalPass(out, peptide, set, maxCharge, bType);
  CTerminalPass(out, peptide, set, maxCharge, yType);
  NTerminalPass(out, peptide, set, maxCharge, cType);
  CTerminalPass(out, peptide, set, maxCharge, zType);
}

void FragmentOther(int set, bool clear) {
  LadderWriter out(CidFragment, clear);
  const TPeptide* peptide = CurrentPeptideRecord();
  const TresidueSet* residues = LadderResidueSet(set);
  if (peptide == nullptr || residues == nullptr) return;
  AppendCustomLadder(out, MakeLadderPeptide(*peptide), *residues, MaxFragmentCharge, ChosenCustomIons());
}
