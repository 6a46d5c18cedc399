/*
 * Builds glycosylated peptide copies one protein at a time. For each selected glycan that applies
 * to the protein, a pass walks residue positions. At each position it checks every peptide present
 * when that position's round began, and appends a copy wherever SiteTaken passes. Copies join the
 * list, so later positions and later glycans see them, and one copy can carry several glycans.
 * Reaching the peptide cap ends the protein's remaining glycans as well.
 */
#include "search/glycosylation.h"

#include <algorithm>
#include <string>

#include "input/progress.h"
#include "model/globals.h"
#include "model/loop_pump.h"
#include "model/settings.h"
#include "search/modification_expansion.h"
#include "search/site_pattern.h"
#include "ui/log.h"

namespace {

// Terminal rule of the glycan: "0" allows any position, "N" only the peptide's first residue, "C"
// only its last, and "1" the first residue only when the peptide starts at protein residue 1. Any
// other code admits no position.
bool PositionAllowed(const std::string& terminal, size_t position, const TPeptide& peptide) {
  if (terminal == "0") return true;
  if (terminal == "N") return position == 1;
  if (terminal == "C") return position == peptide.sequence.size();
  if (terminal == "1") return position == 1 && peptide.FirstRes == 1;
  return false;
}

bool SiteTaken(const Tmodification& glycan, const TPeptide& peptide, size_t position) {
  if (peptide.sequence.size() < position) return false;
  if (position >= peptide.ResMass.size()) return false;
  // One glycan per residue, and none on a modified one.
  const TPeptideMods& mods = peptide.Mods.Get();
  if (SlotAt(mods.ResidueSmod, position) != 0 || SlotAt(mods.ResidueGlycan, position) != 0) return false;
  if (!SitePatternMatches(peptide.sequence, static_cast<int>(position), glycan.residue)) return false;
  // ResidueLimiter counts protein residues. With FirstRes 40, position 3 is residue 42, so only a
  // limiter of 0 or 42 passes.
  if (glycan.ResidueLimiter != 0 && int64_t(glycan.ResidueLimiter) != int64_t(peptide.FirstRes) + int64_t(position) - 1)
    return false;
  // Written as a negated comparison so that a NaN mass also fails.
  if (!(double(MaxParentMass) >= double(peptide.mass) + double(glycan.mass))) return false;
  return PositionAllowed(glycan.terminal, position, peptide);
}

TPeptide GlycanCopy(const TPeptide& source, const Tmodification& glycan, int32_t index, size_t position) {
  TPeptide copy;
  copy.sequence = source.sequence;
  copy.FirstRes = source.FirstRes;
  copy.maxcharge = source.maxcharge;
  copy.ResMass = source.ResMass;
  const TPeptideMods& from = source.Mods.Get();
  TPeptideMods& mods = copy.Mods.Edit();
  mods.ResidueGlycan = from.ResidueGlycan;
  mods.ResidueSmod = from.ResidueSmod;
  mods.ResidueNmod = from.ResidueNmod;
  mods.ResidueCmod = from.ResidueCmod;
  mods.ResidueCrosslinkable = from.ResidueCrosslinkable;
  if (!source.Extra.Get().DefModResidues.empty()) copy.Extra.Edit().DefModResidues = source.Extra.Get().DefModResidues;

  const double d = glycan.mass;
  copy.ResMass.Set(position, static_cast<float>(double(copy.ResMass[position]) + d));
  SetSlot(mods.ResidueGlycan, copy.ResMass.size(), position, index);
  copy.mass = static_cast<float>(double(source.mass) + d);
  mods.modmass = static_cast<float>(double(from.modmass) + d);
  mods.Modifications = from.Modifications + 1;
  mods.Suffix = from.Suffix + glycan.Name + "(" +
                std::to_string(int64_t(source.FirstRes) + int64_t(position) - 1) + ") ";
  return copy;
}

// One pass of glycan `g` over the positions; false when the protein reached the cap.
bool GlycosylateWith(TProtein& protein, int32_t g, size_t longest, LoopPump& pump) {
  const Tmodification& glycan = EtdGlycans[static_cast<size_t>(g)];
  std::vector<TPeptide>& peptides = protein.Peptides;
  // Positions are the outer loop, so a copy made at position m is revisited at every later
  // position; that is how a copy gains a second glycan. end is taken afresh for each position, so
  // copies made at this position are not visited again for it.
  for (size_t m = 1; m <= longest; ++m) {
    const size_t end = peptides.size();
    for (size_t k = 1; k < end; ++k) {
      pump.Step();
      if (!SiteTaken(glycan, peptides[k], m)) continue;
      // The cap is checked only where a site matches, before the copy is made. Returning false
      // also skips the protein's later glycans.
      if (static_cast<int64_t>(peptides.size()) - 1 > MaxExpandedPeptides) {
        ui::Log(TooManyCopiesHint(protein.Name));
        return false;
      }
      TPeptide copy = GlycanCopy(peptides[k], glycan, g, m);
      peptides.push_back(std::move(copy));
    }
  }
  return true;
}

void GlycosylateProtein(int32_t p, LoopPump& pump) {
  TProtein& protein = Proteins[static_cast<size_t>(p)];
  size_t longest = 0;
  // Copies keep their source's sequence, so the longest length taken before any glycan holds for
  // every pass.
  for (size_t k = 1; k < protein.Peptides.size(); ++k) longest = std::max(longest, protein.Peptides[k].sequence.size());
  for (size_t g = 1; g < EtdGlycans.size(); ++g) {
    const Tmodification& glycan = EtdGlycans[g];
    if (!glycan.FlagSelected || (glycan.ProteinLimiter != 0 && glycan.ProteinLimiter != p)) continue;
    ui::Log("adding glycan: " + glycan.Name);
    if (!GlycosylateWith(protein, static_cast<int32_t>(g), longest, pump)) return;
    if (glycan.ResidueLimiter > 0)
      ui::Log("Analysing glycosylation: " + glycan.Name + " limited to residue: " + std::to_string(glycan.ResidueLimiter));
  }
}

}  // namespace

void GlycosylateProteins(const GlycosylationSettings& settings) {
  for (size_t i = 0; i < settings.etdGlycanSelected.size() && i + 1 < EtdGlycans.size(); ++i)
    EtdGlycans[i + 1].FlagSelected = settings.etdGlycanSelected[i];
  // Entry 0 is skipped, as in the loop above. Entries past the chosen list keep their earlier
  // FlagSelected and count here.
  const bool anySelected = std::any_of(EtdGlycans.begin() + (EtdGlycans.empty() ? 0 : 1), EtdGlycans.end(),
                                       [](const Tmodification& g) { return g.FlagSelected; });
  if (!anySelected) return;

  ui::Log("now glycosylating proteins");
  const auto lastProtein = static_cast<int>(Proteins.empty() ? 0 : Proteins.size() - 1);
  StartProgress(lastProtein);
  StepProgress(1);
  LoopPump pump;
  for (int p = 1; p <= lastProtein; ++p) {
    const TProtein& protein = Proteins[static_cast<size_t>(p)];
    if (!protein.L1accept || protein.isdecoy) continue;
    GlycosylateProtein(p, pump);
    StepProgress(p);
    pump.Step();
    if (AbortSearch) break;
  }
  ui::Log("Done: Glycosylating proteins");
}
