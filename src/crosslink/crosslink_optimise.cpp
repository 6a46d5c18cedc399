// The link-site optimisation of the cross-link post-processing (declared with it).
#include <cstdint>
#include <string>

#include "crosslink/crosslink_candidates.h"
#include "crosslink/crosslink_evaluation.h"
#include "crosslink/crosslink_postprocess.h"
#include "input/progress.h"
#include "model/globals.h"
#include "model/loop_pump.h"
#include "model/main_window.h"
#include "model/settings.h"
#include "search/fragment_hits.h"
#include "ui/log.h"

namespace {

// Unlike the ladder lookup, peptide index 0 is accepted here; protein 0 is not.
const TPeptide* PeptideOf(int protein, int peptide) {
  if (protein < 1 || peptide < 0 || static_cast<size_t>(protein) >= Proteins.size()) return nullptr;
  const auto& peptides = Proteins[static_cast<size_t>(protein)].Peptides;
  return static_cast<size_t>(peptide) < peptides.size() ? &peptides[static_cast<size_t>(peptide)] : nullptr;
}

// Gives "K7" for residue K at 7; a position outside the sequence gives the number alone, e.g. "0".
std::string Site(std::string_view sequence, int position) {
  const std::string letter(position >= 1 && static_cast<size_t>(position) <= sequence.size()
                               ? sequence.substr(static_cast<size_t>(position - 1), 1)
                               : std::string_view());
  return letter + std::to_string(position);
}

// The counts of candidate c on a scan with the evaluation's ladders; false when the
// scan's file gets no ladder.
struct SiteCount {
  FragmentHitCounts labelled, unlabelled;
  // Labelled and unlabelled hits of all three peptides.
  int Total() const {
    return labelled.A + labelled.B + labelled.C + unlabelled.A + unlabelled.B + unlabelled.C;
  }
};
// Rebuilds CidFragment for the scan, overwriting the previous ladder; the counts read that list.
bool CountSites(int c, int scan, SiteCount& out) {
  if (!BuildCandidateLaddersForScan(c, scan)) return false;
  out.labelled = CountLabelledFragmentHits(scan);
  out.unlabelled = CountUnlabelledFragmentHits(scan);
  return true;
}

// Tries every other pair of link sites on the linker's target residues, leaving out each peptide's
// last residue. It keeps the pair with the most hits if that beats the result's Frag_Total and
// exceeds MinFragments. Because the test is strict, a tie keeps the earlier pair (lowest j, then
// k).
void OptimiseResult(int r) {
  TScanResult& result = ScanResults[static_cast<size_t>(r)];
  const int c = result.Crosslinkpointer;
  Tcrosslink& x = Crosslinks[static_cast<size_t>(c)];
  const TPeptide* a = PeptideOf(x.ProteinA, x.PeptideA);
  const TPeptide* b = PeptideOf(x.ProteinB, x.PeptideB);
  if (a == nullptr || b == nullptr || result.ICrosslinker < 0 ||
      result.ICrosslinker >= static_cast<int>(Crosslinkers.size()))
    return;
  const TTypecrosslinker& linker = Crosslinkers[static_cast<size_t>(result.ICrosslinker)];
  CurrentScan = result.ScanID;
  const int orig = result.Frag_Total;
  int best = orig;
  const int a0 = x.RelativeResA, b0 = x.RelativeResB;
  int bestA = 0, bestB = 0;
  SiteCount bestCount;
  const int lengthA = static_cast<int>(a->sequence.size()), lengthB = static_cast<int>(b->sequence.size());
  for (int j = 1; j <= lengthA - 1; ++j) {
    if (a->sequence.substr(static_cast<size_t>(j - 1), 1) != linker.TargetResA) continue;
    for (int k = 1; k <= lengthB - 1; ++k) {
      // The pair the candidate already has is not counted again.
      if (b->sequence.substr(static_cast<size_t>(k - 1), 1) != linker.TargetResB || (j == a0 && k == b0)) continue;
      // Moved on the shared candidate only while counting, then restored below.
      x.RelativeResA = j;
      x.RelativeResB = k;
      SiteCount count;
      if (!CountSites(c, result.ScanID, count)) continue;
      const int t = count.Total();
      if (t > best && t > MinFragments) {
        best = t;
        bestA = j;
        bestB = k;
        bestCount = count;
      }
    }
  }
  // The candidate keeps its own sites: other results point at it too.
  x.RelativeResA = a0;
  x.RelativeResB = b0;
  // No pair improved on the result, so it stays unchanged.
  if (bestA == 0) return;
  PendingCrosslink pending;
  pending.proteinA = result.ProteinAID;
  pending.peptideA = result.PeptideAID;
  pending.proteinB = result.ProteinBID;
  pending.peptideB = result.PeptideBID;
  pending.positionA = bestA;
  pending.positionB = bestB;
  pending.massError = result.mass_error;
  pending.linkerMass = x.Linkermass;
  const std::string before = Site(a->sequence, a0) + " X " + Site(b->sequence, b0);
  // The result is then pointed at the new candidate or at the existing duplicate.
  const int moved = AppendOrReuseCandidate("(Optimised)", pending);
  if (moved == 0) return;  // a modified link residue: the result stays as it was
  result.Crosslinkpointer = moved;
  result.note = Site(a->sequence, bestA) + " X " + Site(b->sequence, bestB) + " (possibly: " + before + ")";
  // The score rises by half the gain; for example, 12 to 18 hits adds 3.0.
  result.resultscore += static_cast<float>(best - orig) / 2;
  // Group 5 with more than 5 hits, else 1.
  result.ResultGroup = best > 5 ? 5 : 1;
  const FragmentHitCounts& l = bestCount.labelled;
  const FragmentHitCounts& u = bestCount.unlabelled;
  result.Frag_Monos = l.A + l.B + l.C;
  result.Frag_singletons = u.A + u.B + u.C;
  result.Frag_Apeptide = l.A + u.A;
  result.Frag_Bpeptide = l.B + u.B;
  result.Frag_Total = best;
}

}  // namespace

// Optimises only cross-link results that have at least MinFragments hits, a pointer inside
// Crosslinks and no peptide C. The abort check runs after each optimised result, and results
// changed before an abort keep their changes.
void OptimiseCrosslinks() {
  ui::LogStatus("optimising cross-links");
  ShowActivity("Optimising X-links");
  SetProgressPosition(0);
  LoopPump pump;
  for (size_t r = 0; r < ScanResults.size(); ++r) {
    const TScanResult& result = ScanResults[r];
    const int c = result.Crosslinkpointer;
    if (!result.Crosslink || result.Frag_Total < MinFragments || c < 1 || c >= static_cast<int>(Crosslinks.size()) ||
        Crosslinks[static_cast<size_t>(c)].Extra.Get().ProteinC != 0)
      continue;
    OptimiseResult(static_cast<int>(r));
    if (pump.Step() && pump.Aborted()) break;
  }
  LogModifiedPeptideACandidates();
  ui::Log(ui::TimeText() + " - Done: optimising cross-links");
  SetProgressPosition(0);
  ShowActivity("Idle");
}
