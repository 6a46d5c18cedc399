#include "model/ladder_cid.h"

#include "model/globals.h"
#include "model/ladder_controls.h"
#include "model/peak_label.h"
#include "model/settings.h"

namespace {

const PeakLabel kB = "b", kA = "a", kOB = "ob", kStarB = "*b", kSO2 = "SO2", kLossOB = "EX: loss of O from b";
const PeakLabel kY = "y", kX = "x", kOY = "oy", kStarY = "*y", kLossOY = "EX: loss of O from y";
const PeakLabel kD = "d", kImm = "Imm", kImmIT = "Imm I/T", kV = "v", kW = "w";

constexpr double kSO2Mass = 63.96189;
constexpr double kOxygenLoss = 15.993;
constexpr double kXGated = 45.0;
// Satellites are offsets from the mass before the step's residue was added.
constexpr double kDOffset = 44.05, kImmOffset = 58.0657, kImmITOffset = 72.0813, kVOffset = 74.0242,
                 kWOffset = 73.029, kXOffset = 44.9977;

struct SatelliteContext {
  double before;  // mass before the residue, plus z * H
  int z;
  int count;
  int ionMaxCharge;
  std::string_view sequence;
};

void AddSatellites(LadderWriter& out, const SatelliteContext& s, bool itv) {
  const double z = s.z;
  out.Add(static_cast<float>((s.before + kDOffset) / z), s.z, kD, s.count, s.ionMaxCharge, s.sequence);
  if (itv) {
    out.Add(static_cast<float>((s.before + kImmOffset) / z), s.z, kImm, s.count, s.ionMaxCharge, s.sequence);
    out.Add(static_cast<float>((s.before + kImmITOffset) / z), s.z, kImmIT, s.count, s.ionMaxCharge, s.sequence);
  }
  out.Add(static_cast<float>((s.before + kVOffset) / z), s.z, kV, s.count, s.ionMaxCharge, s.sequence);
  out.Add(static_cast<float>((s.before + kWOffset) / z), s.z, kW, s.count, s.ionMaxCharge, s.sequence);
  out.Add(static_cast<float>((s.before + kXOffset) / z), s.z, kX, s.count, s.ionMaxCharge, s.sequence);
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

  float m = set.MNterm;
  int basic = 1;
  for (int i = 1; i <= n - 1; ++i) {
    const float mPrev = m;
    m = AddResidueMass(m, peptide.Mass(i));
    if (IsBasicResidue(peptide.sequence[static_cast<size_t>(i - 1)])) ++basic;
    const std::string_view prefix = peptide.sequence.substr(0, static_cast<size_t>(i));
    for (int zi = 1; zi <= maxCharge; ++zi) {
      const double z = zi;
      const double ion = m + z * h;
      out.Add(static_cast<float>(ion / z), zi, kB, i, basic, prefix);
      out.Add(static_cast<float>((ion - co) / z), zi, kA, i, basic, prefix);
      if (!full) continue;
      if (comp.DEST) out.Add(static_cast<float>((ion - water) / z), zi, kOB, i, basic, prefix);
      if (comp.KNQR) out.Add(static_cast<float>((ion - ammonia) / z), zi, kStarB, i, basic, prefix);
      if (comp.CMO) out.Add(static_cast<float>((ion - kSO2Mass) / z), zi, kSO2, i, basic, prefix);
      if (!options.satellites) continue;
      out.Add(static_cast<float>((ion - kOxygenLoss) / z), zi, kLossOB, i, basic, prefix);
      AddSatellites(out, {mPrev + z * h, zi, i, basic, prefix}, comp.ITV);
    }
  }

  float q = set.MCterm;
  basic = 1;
  for (int j = n; j >= 2; --j) {
    const int k = n - j + 1;
    const float qPrev = q;
    q = AddResidueMass(q, peptide.Mass(j));
    if (IsBasicResidue(peptide.sequence[static_cast<size_t>(j - 1)])) ++basic;
    const std::string_view suffix = peptide.sequence.substr(static_cast<size_t>(j - 1));
    for (int zi = 1; zi <= maxCharge; ++zi) {
      const double z = zi;
      const double ion = q + z * h;
      out.Add(static_cast<float>((ion + water) / z), zi, kY, k, basic, suffix);
      if (!full) continue;
      if (options.xIons) out.Add(static_cast<float>((ion + kXGated) / z), zi, kX, k, basic, suffix);
      if (comp.DEST) out.Add(static_cast<float>(ion / z), zi, kOY, k, basic, suffix);
      if (comp.KNQR) out.Add(static_cast<float>((ion + water - ammonia) / z), zi, kStarY, k, basic, suffix);
      if (comp.CMO) out.Add(static_cast<float>((ion + water - kSO2Mass) / z), zi, kSO2, k, basic, suffix);
      if (!options.satellites) continue;
      out.Add(static_cast<float>((ion + water - kOxygenLoss) / z), zi, kLossOY, k, basic, suffix);
      // The satellites count the residue position from the N-terminus, not the y number.
      AddSatellites(out, {qPrev + z * h, zi, j, basic, suffix}, comp.ITV);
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
