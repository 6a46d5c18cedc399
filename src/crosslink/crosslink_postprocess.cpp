/*
 * Post-processes the search's global tables after the cross-link candidate searches. It marks
 * reporter-ion peaks in MS/MS scans, flags peptides and proteins seen with a dead-end linker,
 * groups accepted cross-link results into UniqueCrosslinks, picks each candidate's best-scoring
 * result and numbers the selected linkers. The grouping and best-result steps each come as a
 * hashed or single-pass version and a Plain version that gets the same choice by rescanning the
 * lists. Helpers in the anonymous namespace read Crosslinks, Scans and MGFFiles by index and pass
 * over any index that names no entry.
 */
#include "crosslink/crosslink_postprocess.h"

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "model/globals.h"
#include "model/large_pages.h"
#include "model/scan_annotations.h"
#include "ui/log.h"
#include "ui/numbers.h"

namespace {

// True only for 1..size-1, so index 0 (the blank entry) and negatives read as "none".
template <typename T>
bool Names(const std::vector<T>& list, int64_t index) {
  return index >= 1 && index < static_cast<int64_t>(list.size());
}

// Null when Crosslinkpointer is 0 or past the end; callers then use residue 0 for both link sites.
const Tcrosslink* CandidateOf(const TScanResult& r) {
  return Names(Crosslinks, r.Crosslinkpointer) ? &Crosslinks[static_cast<size_t>(r.Crosslinkpointer)] : nullptr;
}

// A result joins a unique cross-link only when it is a cross-link result, scores at least
// scoreCutoff and explains at least minXlinkIons fragments.
bool Qualifies(const TScanResult& r, const CrosslinkSettings& s) {
  return r.Crosslink && r.resultscore >= s.scoreCutoff && r.Frag_Total >= s.minXlinkIons;
}

// What makes two accepted results one unique cross-link.
struct UniqueKey {
  int32_t proteinA, resA, proteinB, resB, condition, linker;
  bool operator==(const UniqueKey&) const = default;
};
// Folds the six fields into 64 bits by xor-then-multiply, one field at a time, mixes the high bits
// down and keeps bits 16..47. Equal keys always hash equal; unequal keys may collide, which
// FindOrAdd settles by comparing whole keys.
uint32_t HashOf(const UniqueKey& k) {
  uint64_t h = 1469598103934665603ull;
  for (int32_t v : {k.proteinA, k.resA, k.proteinB, k.resB, k.condition, k.linker})
    h = (h ^ static_cast<uint32_t>(v)) * 1099511628211ull;
  return static_cast<uint32_t>((h ^ (h >> 29)) >> 16);
}

// Must read the same fields as KeyOf(TScanResult) and as StartUnique stores them, or a group's
// stored entry would not match the results that formed it.
UniqueKey KeyOf(const TUniqueCrosslink& u) {
  return {u.ProteinA, u.AbsoluteResA, u.ProteinB, u.AbsoluteResB, u.Condition, u.ICrosslinker};
}

// The group of each key met so far: an open-addressing table of 8-byte slots, the key's
// hash in the high half and the group's entry in UniqueCrosslinks in the low half (0:
// empty), sized once for every result that may start a group. A key whose hash matches is
// read back from its group's entry.
class GroupTable {
 public:
  // Slots are a power of two, at least 64 and at least twice the keys: 100 keys give 256 slots. At
  // most half fill, so a probe always meets an empty slot, and the mask in FindOrAdd relies on the
  // power-of-two size.
  explicit GroupTable(size_t keys) {
    size_t slots = 64;
    while (slots < 2 * keys) slots *= 2;
    slots_.assign(slots, 0);
  }
  // The group of key, or 0 after taking `fresh` for it.
  size_t FindOrAdd(const UniqueKey& key, size_t fresh) {
    const uint32_t hash = HashOf(key);
    const size_t mask = slots_.size() - 1;
    // Linear probing from hash & mask, wrapping past the last slot to slot 0.
    for (size_t i = hash & mask;; i = (i + 1) & mask) {
      const uint64_t slot = slots_[i];
      if (slot == 0) {
        // fresh is UniqueCrosslinks.size(), at least 1 while the blank entry 0 is kept, so a taken
        // slot never reads as empty.
        slots_[i] = (static_cast<uint64_t>(hash) << 32) | static_cast<uint32_t>(fresh);
        return 0;
      }
      const size_t group = static_cast<uint32_t>(slot);
      // The stored hash filters most slots cheaply; the full key read back from the group's entry
      // settles collisions.
      if (static_cast<uint32_t>(slot >> 32) == hash && KeyOf(UniqueCrosslinks[group]) == key) return group;
    }
  }

 private:
  std::vector<uint64_t> slots_;
};

// Residues 0 when the result names no candidate, the same values StartUnique stores.
UniqueKey KeyOf(const TScanResult& r) {
  const Tcrosslink* c = CandidateOf(r);
  return {r.ProteinAID, c ? c->AbsoluteResA : 0, r.ProteinBID, c ? c->AbsoluteResB : 0, r.Condition, r.ICrosslinker};
}

// Opens a group from its first result; the caller keeps the score sum beside it until Finish.
TUniqueCrosslink StartUnique(const TScanResult& seed) {
  TUniqueCrosslink u;
  const Tcrosslink* c = CandidateOf(seed);
  u.ProteinA = seed.ProteinAID;
  u.ProteinB = seed.ProteinBID;
  u.AbsoluteResA = c ? c->AbsoluteResA : 0;
  u.AbsoluteResB = c ? c->AbsoluteResB : 0;
  u.observations = 1;
  u.averagescore = seed.resultscore;  // the running sum until the group is complete
  u.Topscore = seed.resultscore;
  u.Condition = seed.Condition;
  u.ICrosslinker = seed.ICrosslinker;
  // The condition text comes from the scan's file; FileID is 0-based into MGFFiles, and a scan or
  // file out of range leaves the text as constructed.
  if (Names(Scans, seed.ScanID)) {
    const int32_t file = Scans[static_cast<size_t>(seed.ScanID)].FileID;
    if (file >= 0 && file < static_cast<int32_t>(MGFFiles.size()))
      u.ConditionDescription = MGFFiles[static_cast<size_t>(file)].ConditionDescription;
  }
  // Setscore comes from the seed's candidate only; later members do not change it.
  u.Setscore = c ? c->Extra.Get().Setscore : 0;
  return u;
}

// Topscore uses a strict >, so on a tie the earlier value stays.
void Join(TUniqueCrosslink& u, const TScanResult& member, double& sum) {
  ++u.observations;
  sum += member.resultscore;
  if (member.resultscore > u.Topscore) u.Topscore = member.resultscore;
}

// observations is at least 1 from StartUnique, so there is no division by zero. Scores 30, 50 and
// 40 give a sum of 120 over 3, average 40, Topscore 50.
void Finish(TUniqueCrosslink& u, double sum) { u.averagescore = static_cast<float>(sum / u.observations); }

}  // namespace

// XReporterCount of every MS/MS scan is rewritten, to 0 when nothing matches; MS1 scans keep
// theirs.
void AnnotateCrosslinkReporterIons() {
  ui::LogStatus("Annotating Cross-linker reporter ions");
  const float t = static_cast<float>(CurrentSearchSettings().level2.ms2ToleranceMz.Get());
  for (size_t s = 1; s < Scans.size(); ++s) {
    TScan& scan = Scans[s];
    if (scan.MSLevel <= 1) continue;
    int32_t n = 0;
    // A peak must lie strictly above half the scan's average intensity.
    const float half = scan.AverageIntensity / 2;
    for (size_t x = 0; x < Crosslinkers.size(); ++x) {
      const TTypecrosslinker& linker = Crosslinkers[x];
      // Crosslinkers is walked from entry 0, unlike the 1-based ReporterIons inside each linker.
      if (!linker.Selected) continue;
      for (size_t k = 1; k < linker.ReporterIons.size(); ++k) {
        const float r = linker.ReporterIons[k];
        const PeakLabel text(linker.name + " Rep. (" + ui::FormatFloat("#.##", r) + ")");
        for (size_t p = 1; p < scan.mz.size() && p < scan.intensity.size(); ++p) {
          // Written as negated comparisons so that a NaN intensity or m/z fails and the peak is
          // passed over.
          if (!(scan.intensity[p] > half) || !(std::fabs(scan.mz[p] - r) <= t)) continue;
          // Called before each pair of writes below, which index peaktype and Iontype by p.
          SizePeakAnnotations(scan);
          ++n;
          scan.peaktype[p] = PeakLabel("XREP");
          scan.Iontype[p] = text;
        }
      }
    }
    scan.XReporterCount = n;
  }
}

// HasDeadEnds is recomputed from false; DeadEndObserved is only ever set here, never cleared.
void CountCrosslinkDeadEnds() {
  ui::LogStatus("Counting Cross-link dead-ends.");
  for (size_t p = 1; p < Proteins.size(); ++p) Proteins[p].HasDeadEnds = false;
  for (size_t r = 1; r < ScanResults.size(); ++r) {
    const TScanResult& result = ScanResults[r];
    // Only results of ResultGroup 3 scoring above 10 count; a NaN score fails too.
    if (result.ResultGroup != 3 || !(result.resultscore > 10)) continue;
    if (!Names(Proteins, result.ProteinAID)) continue;
    TProtein& protein = Proteins[static_cast<size_t>(result.ProteinAID)];
    if (!Names(protein.Peptides, result.PeptideAID)) continue;
    const TPeptide& peptide = protein.Peptides[static_cast<size_t>(result.PeptideAID)];
    // The mark goes on the parent peptide the dead-end-modified one derives from, and only when
    // ParentPeptide names an entry of the same protein.
    if (!peptide.Mods.Get().DeadEndModified || !Names(protein.Peptides, peptide.Extra.Get().ParentPeptide)) continue;
    protein.Peptides[static_cast<size_t>(peptide.Extra.Get().ParentPeptide)].Extra.Edit().DeadEndObserved = true;
    protein.HasDeadEnds = true;
  }
  ui::LogInfo("The following peptides were observed with a dead-end cross-linker: ");
  for (size_t p = 1; p < Proteins.size(); ++p)
    for (size_t k = 1; k < Proteins[p].Peptides.size(); ++k)
      if (Proteins[p].Peptides[k].Extra.Get().DeadEndObserved)
        ui::Log(Proteins[p].Name + " : " + Proteins[p].Peptides[k].sequence);
  // Runs after all marking, so only proteins with no qualifying dead-end result leave the
  // cross-link selection.
  if (CurrentSearchSettings().crosslink.deadEndProteinsOnly)
    for (size_t p = 1; p < Proteins.size(); ++p)
      if (!Proteins[p].HasDeadEnds) Proteins[p].SelectedForCrosslink = false;
}

// Works in two passes: it counts qualifying results to size the storage and the table once, then
// groups them in ScanResults order.
void BuildUniqueCrosslinks(const CrosslinkSettings& settings) {
  ResetList(UniqueCrosslinks, 1);
  // Every qualifying result may start a group: room for them all at once.
  size_t qualifying = 0;
  for (size_t r = 1; r < ScanResults.size(); ++r) qualifying += Qualifies(ScanResults[r], settings) ? 1 : 0;
  ReserveInLargePages(UniqueCrosslinks, qualifying + 1);
  GroupTable groups(qualifying);
  // sums[g] is group g's running score sum, parallel to UniqueCrosslinks including its blank entry
  // 0. It is held in double and divided once by Finish.
  std::vector<double> sums(1, 0.0);
  sums.reserve(qualifying + 1);
  for (size_t r = 1; r < ScanResults.size(); ++r) {
    const TScanResult& result = ScanResults[r];
    if (!Qualifies(result, settings)) continue;
    // fresh is the index the next push_back takes. A 0 reply means the key is new, and its entry
    // must be pushed before the next lookup reads it back.
    if (const size_t group = groups.FindOrAdd(KeyOf(result), UniqueCrosslinks.size()); group != 0) {
      Join(UniqueCrosslinks[group], result, sums[group]);
    } else {
      UniqueCrosslinks.push_back(StartUnique(result));
      sums.push_back(result.resultscore);
    }
  }
  // Averages only after every member is in, so each divides its group's full sum.
  for (size_t u = 1; u < UniqueCrosslinks.size(); ++u) Finish(UniqueCrosslinks[u], sums[u]);
}

void BuildUniqueCrosslinks() { BuildUniqueCrosslinks(CurrentSearchSettings().crosslink); }

// Quadratic: each unused qualifying result seeds a group and claims every later qualifying result
// with an equal key, so groups come out in the order of their first result.
void BuildUniqueCrosslinksPlain(const CrosslinkSettings& settings) {
  ResetList(UniqueCrosslinks, 1);
  std::vector<bool> used(ScanResults.size(), false);
  for (size_t q = 1; q < ScanResults.size(); ++q) {
    const TScanResult& seed = ScanResults[q];
    if (used[q] || !Qualifies(seed, settings)) continue;
    TUniqueCrosslink u = StartUnique(seed);
    double sum = seed.resultscore;
    const UniqueKey key = KeyOf(seed);
    for (size_t p = q + 1; p < ScanResults.size(); ++p) {
      const TScanResult& member = ScanResults[p];
      // A used result already belongs to an earlier group; key equality is transitive, so each
      // result is claimed once.
      if (used[p] || !Qualifies(member, settings) || !(KeyOf(member) == key)) continue;
      used[p] = true;
      Join(u, member, sum);
    }
    Finish(u, sum);
    UniqueCrosslinks.push_back(std::move(u));
  }
}

// Flags are cleared once per selected linker; with none selected they stay as they were.
void CheckCrosslinksAllLinkers() {
  ui::LogStatus("Checking if cross-links were observed with more than one linker");
  for (const TTypecrosslinker& linker : Crosslinkers) {
    if (!linker.Selected) continue;
    for (TUniqueCrosslink& u : UniqueCrosslinks) u.flagAllLinkers = false;
  }
  ui::Log(ui::TimeText() + " - Done: Checking if cross-links were observed with more than one linker");
}

void CalculateInterProteinCrosslinkMap() { InterProteinCrosslinks.clear(); }

// One pass over the results keeps each candidate's best score beside it, instead of a walk of
// every result per candidate.
void AssignBestCrosslinkResults() {
  // With no candidate beyond the blank entry 0, bestResult is left untouched.
  if (Crosslinks.size() < 2) return;
  for (Tcrosslink& c : Crosslinks) c.bestResult = 0;
  std::vector<float> bestScore(Crosslinks.size(), 0);
  for (size_t r = 0; r < ScanResults.size(); ++r) {
    const TScanResult& result = ScanResults[r];
    if (!Names(Crosslinks, result.Crosslinkpointer)) continue;
    const size_t c = static_cast<size_t>(result.Crosslinkpointer);
    // bestResult 0 means none yet, so the first result found is taken whatever its score. The >=
    // lets a later equal score replace it: scores 40, 55, 55 at results 3, 8, 9 end with 9.
    if (Crosslinks[c].bestResult == 0 || result.resultscore >= bestScore[c]) {
      Crosslinks[c].bestResult = static_cast<int32_t>(r);
      bestScore[c] = result.resultscore;
    }
  }
}

// For each candidate, walks every result, making the same highest-score, later-on-tie choice in
// candidates times results steps.
void AssignBestCrosslinkResultsPlain() {
  if (Crosslinks.size() < 2) return;
  for (size_t i = 1; i < Crosslinks.size(); ++i) {
    int32_t best = 0;
    for (size_t r = 0; r < ScanResults.size(); ++r) {
      if (ScanResults[r].Crosslinkpointer != static_cast<int32_t>(i)) continue;
      if (best == 0 || ScanResults[r].resultscore >= ScanResults[static_cast<size_t>(best)].resultscore)
        best = static_cast<int32_t>(r);
    }
    Crosslinks[i].bestResult = best;
  }
}

// Counts from 1 over the selected entries only, entry 0 included.
void NumberSelectedCrosslinkers() {
  int next = 1;
  for (TTypecrosslinker& linker : Crosslinkers)
    if (linker.Selected) linker.SelectedPriority = next++;
}
