/*
 * Builds the CID ladder by turning the peptide's composition and the options into one IonRun per
 * side. It then walks the residues once from each end with a float running mass, and at each step
 * writes every charge's ions into one block. MakeCidRuns fixes the series and their order once per
 * peptide, so the inner loops have no per-ion branches. FragmentOneCID aims this builder at
 * CidFragment for the current peptide.
 */
#include "model/ladder_cid.h"

#include <algorithm>

#include "model/charge_divisor.h"
#include "model/globals.h"
#include "model/ion_run.h"
#include "model/ladder_controls.h"
#include "model/settings.h"

namespace {

constexpr double kSO2Mass = 63.96189;
constexpr double kOxygenLoss = 15.993;
constexpr double kXGated = 45.0;
// Satellites are offsets from the mass before the step's residue was added.
constexpr double kDOffset = 44.05, kImmOffset = 58.0657, kImmITOffset = 72.0813, kVOffset = 74.0242,
                 kWOffset = 73.029, kXOffset = 44.9977;

// The series of one step of each side, in the ladder's order: the main series and their
// losses from the running mass, then the satellites from the mass before the step's
// residue.
struct CidRuns {
  IonRun nTerminal, cTerminal;
};

void AppendSatellites(IonRun& run, bool itv) {
  run.AppendSatellite(IonSeries::D, kDOffset);
  if (itv) {
    run.AppendSatellite(IonSeries::Imm, kImmOffset);
    run.AppendSatellite(IonSeries::ImmIT, kImmITOffset);
  }
  run.AppendSatellite(IonSeries::V, kVOffset);
  run.AppendSatellite(IonSeries::W, kWOffset);
  run.AppendSatellite(IonSeries::XSatellite, kXOffset);
}

// Append order is output order within a charge. The fullest N-terminal run (b, a, ob, *b, SO2,
// loss of O, then d, Imm, Imm I/T, v, w, x) exactly fills both six-slot groups of an IonRun.
// Example: DEST only, x off, satellites on gives b, a, ob, loss of O, then d, v, w, x.
CidRuns MakeCidRuns(const TresidueSet& set, const LadderComposition& comp, const CidLadderOptions& options) {
  const double water = set.water, ammonia = set.ammonia, co = set.CO;
  CidRuns r;
  r.nTerminal.Append(IonSeries::B, 0.0);
  r.nTerminal.Append(IonSeries::A, -co);
  r.cTerminal.Append(IonSeries::Y, water);
  if (options.restricted) return r;
  if (comp.DEST) r.nTerminal.Append(IonSeries::OB, -water);
  if (comp.KNQR) r.nTerminal.Append(IonSeries::StarB, -ammonia);
  if (comp.CMO) r.nTerminal.Append(IonSeries::SO2, -kSO2Mass);
  if (options.xIons) r.cTerminal.Append(IonSeries::X, kXGated);
  if (comp.DEST) r.cTerminal.Append(IonSeries::OY, 0.0);
  if (comp.KNQR) r.cTerminal.Append(IonSeries::StarY, water, -ammonia);
  if (comp.CMO) r.cTerminal.Append(IonSeries::SO2, water, -kSO2Mass);
  if (!options.satellites) return r;
  r.nTerminal.Append(IonSeries::LossOB, -kOxygenLoss);
  r.cTerminal.Append(IonSeries::LossOY, water, -kOxygenLoss);
  AppendSatellites(r.nTerminal, comp.ITV);
  AppendSatellites(r.cTerminal, comp.ITV);
  return r;
}

}  // namespace

void AppendCidLadder(LadderWriter& out, const LadderPeptide& peptide, const TresidueSet& set, int maxCharge,
                     const CidLadderOptions& options) {
  const int n = peptide.Length();
  maxCharge = LadderMaxCharge(maxCharge);
  if (n < 2 || maxCharge < 1) return;
  const CidRuns runs = MakeCidRuns(set, ComposeLadder(peptide.sequence), options);
  const double h = HydrogenMass;
  // Every block is sized for the longer side so that one size serves both loops. Example: charge
  // 2, with five N-terminal and four C-terminal series, gives 10 ions per step; for 5 residues
  // Reserve asks for 4 × 10 × 2 = 80.
  const size_t ionsPerStep = static_cast<size_t>(maxCharge) * std::max(runs.nTerminal.size(), runs.cTerminal.size());
  out.Reserve(static_cast<size_t>(n - 1) * ionsPerStep * 2);
  out.BeginPeptide(peptide.sequence);
  const ChargeDivisor* divisors = LadderDivisors();

  float m = set.MNterm;
  // basic starts at 1 and grows with each basic residue the fragment takes in; each step passes it
  // to the writer.
  int basic = 1;
  for (int i = 1; i <= n - 1; ++i) {
    const float mPrev = m;
    m = AddResidueMass(m, peptide.Mass(i));
    if (IsBasicResidue(peptide.sequence[static_cast<size_t>(i - 1)])) ++basic;
    out.NTerminalStep(i, basic);
    IonBlock block = out.Block(ionsPerStep);
    // Both masses get z proton masses added before Write divides by z. mPrev, the mass before
    // residue i, is the satellites' base.
    for (int z = 1; z <= maxCharge; ++z) runs.nTerminal.Write(block, m + z * h, mPrev + z * h, divisors[z], z);
    out.Commit(block);
  }

  // The C-terminal satellites count the residue position from the N-terminus, not the y
  // number.
  float q = set.MCterm;
  basic = 1;
  // Stopping at j = 2 leaves residue 1 out, so the longest C-terminal fragment has n-1 residues,
  // like the N-terminal side.
  for (int j = n; j >= 2; --j) {
    const float qPrev = q;
    q = AddResidueMass(q, peptide.Mass(j));
    if (IsBasicResidue(peptide.sequence[static_cast<size_t>(j - 1)])) ++basic;
    out.CTerminalStep(j, basic);
    IonBlock block = out.Block(ionsPerStep);
    for (int z = 1; z <= maxCharge; ++z) runs.cTerminal.Write(block, q + z * h, qPrev + z * h, divisors[z], z);
    out.Commit(block);
  }
}

void NilCidFragment() { ClearFragments(CidFragment); }

void FragmentOneCID(int set, bool clear, bool restricted) {
  LadderWriter out(CidFragment, clear);
  const TPeptide* peptide = CurrentPeptideRecord();
  const TresidueSet* residues = LadderResidueSet(set);
  if (peptide == nullptr || residues == nullptr) return;
  // The braces set only restricted and xIons, so satellites keep their default and stay on.
  AppendCidLadder(out, MakeLadderPeptide(*peptide), *residues, MaxFragmentCharge, {restricted, XIonsChecked()});
}
