#include "model/ladder_cid.h"

#include "model/globals.h"
#include "model/ladder_controls.h"
#include "model/settings.h"

namespace {

constexpr double kSO2Mass = 63.96189;
constexpr double kOxygenLoss = 15.993;
constexpr double kXGated = 45.0;
// Satellites are offsets from the mass before the step's residue was added.
constexpr double kDOffset = 44.05, kImmOffset = 58.0657, kImmITOffset = 72.0813, kVOffset = 74.0242,
                 kWOffset = 73.029, kXOffset = 44.9977;

// before: the mass before the step's residue was added, plus z * H.
void AddSatellites(LadderWriter& out, double before, int zi, bool itv) {
  const double z = zi;
  out.Add(static_cast<float>((before + kDOffset) / z), zi, IonSeries::D);
  if (itv) {
    out.Add(static_cast<float>((before + kImmOffset) / z), zi, IonSeries::Imm);
    out.Add(static_cast<float>((before + kImmITOffset) / z), zi, IonSeries::ImmIT);
  }
  out.Add(static_cast<float>((before + kVOffset) / z), zi, IonSeries::V);
  out.Add(static_cast<float>((before + kWOffset) / z), zi, IonSeries::W);
  out.Add(static_cast<float>((before + kXOffset) / z), zi, IonSeries::XSatellite);
}

}  // namespace

void AppendCidLadder(LadderWriter& out, const LadderPeptide& peptide, const TresidueSet& set, int maxCharge,
                     const CidLadderOptions& options) {
  const int n = peptide.Length();
  maxCharge = LadderMaxCharge(maxCharge);
  if (n < 2 || maxCharge < 1) return;
  const LadderComposition comp = ComposeLadder(peptide.sequence);
  const bool full = !options.restricted;
  const double h = HydrogenMass;
  const double water = set.water, ammonia = set.ammonia, co = set.CO;
  out.Reserve(static_cast<size_t>(n - 1) * static_cast<size_t>(maxCharge) * 24);
  out.BeginPeptide(peptide.sequence);

  float m = set.MNterm;
  int basic = 1;
  for (int i = 1; i <= n - 1; ++i) {
    const float mPrev = m;
    m = AddResidueMass(m, peptide.Mass(i));
    if (IsBasicResidue(peptide.sequence[static_cast<size_t>(i - 1)])) ++basic;
    out.NTerminalStep(i, basic);
    for (int zi = 1; zi <= maxCharge; ++zi) {
      const double z = zi;
      const double ion = m + z * h;
      out.Add(static_cast<float>(ion / z), zi, IonSeries::B);
      out.Add(static_cast<float>((ion - co) / z), zi, IonSeries::A);
      if (!full) continue;
      if (comp.DEST) out.Add(static_cast<float>((ion - water) / z), zi, IonSeries::OB);
      if (comp.KNQR) out.Add(static_cast<float>((ion - ammonia) / z), zi, IonSeries::StarB);
      if (comp.CMO) out.Add(static_cast<float>((ion - kSO2Mass) / z), zi, IonSeries::SO2);
      if (!options.satellites) continue;
      out.Add(static_cast<float>((ion - kOxygenLoss) / z), zi, IonSeries::LossOB);
      AddSatellites(out, mPrev + z * h, zi, comp.ITV);
    }
  }

  float q = set.MCterm;
  basic = 1;
  for (int j = n; j >= 2; --j) {
    const float qPrev = q;
    q = AddResidueMass(q, peptide.Mass(j));
    if (IsBasicResidue(peptide.sequence[static_cast<size_t>(j - 1)])) ++basic;
    out.CTerminalStep(j, basic);
    for (int zi = 1; zi <= maxCharge; ++zi) {
      const double z = zi;
      const double ion = q + z * h;
      out.Add(static_cast<float>((ion + water) / z), zi, IonSeries::Y);
      if (!full) continue;
      if (options.xIons) out.Add(static_cast<float>((ion + kXGated) / z), zi, IonSeries::X);
      if (comp.DEST) out.Add(static_cast<float>(ion / z), zi, IonSeries::OY);
      if (comp.KNQR) out.Add(static_cast<float>((ion + water - ammonia) / z), zi, IonSeries::StarY);
      if (comp.CMO) out.Add(static_cast<float>((ion + water - kSO2Mass) / z), zi, IonSeries::SO2);
      if (!options.satellites) continue;
      out.Add(static_cast<float>((ion + water - kOxygenLoss) / z), zi, IonSeries::LossOY);
      // The satellites count the residue position from the N-terminus, not the y number.
      AddSatellites(out, qPrev + z * h, zi, comp.ITV);
    }
  }
}

void NilCidFragment() { ClearFragments(CidFragment); }

void FragmentOneCID(int set, bool clear, bool restricted) {
  LadderWriter out(CidFragment, clear);
  const TPeptide* peptide = CurrentPeptideRecord();
  const TresidueSet* residues = LadderResidueSet(set);
  if (peptide == nullptr || residues == nullptr) return;
  AppendCidLadder(out, MakeLadderPeptide(*peptide), *residues, MaxFragmentCharge, {restricted, XIonsChecked()});
}
