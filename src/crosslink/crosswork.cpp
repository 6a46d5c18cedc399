/*
 * Finds cross-link candidates for the current linker by pairing peptides directly. Each
 * cross-linkable peptide A of a selected protein is paired with the peptides of its partners: the
 * same protein for intra-protein links, later proteins for inter-protein links. A pair whose
 * masses plus the linker mass lie within ToleranceDa of a unique precursor, or 1 Da below it with
 * undercharge correction, is appended to Crosslinks unless already present. RunCrossWork holds the
 * walk, progress and abort handling, and takes the precursor lookup, duplicate test and
 * after-append hook as parameters. CrossWorkSearch passes an indexed lookup and a hashed PairSet;
 * CrossWorkSearchPlain passes linear scans.
 */
#include "crosslink/crosswork.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <unordered_set>
#include <vector>

#include "crosslink/crosslink_candidates.h"
#include "crosslink/neighbour_peptides.h"
#include "input/progress.h"
#include "model/globals.h"
#include "model/log_clock.h"
#include "model/loop_pump.h"
#include "model/main_window.h"
#include "model/settings.h"
#include "search/precursor_mass_index.h"
#include "ui/log.h"
#include "ui/numbers.h"

namespace {

// The first precursor a pair's mass matches, as the walk over the precursors finds it.
struct PrecursorMatch {
  int32_t precursor = -1;  // -1: none
  float massError = 0;
  // True when the match came from the mass 1 Da below, which switches the candidate's description.
  bool prePeak = false;
};

bool WithinDa(float precursorMass, float mass) { return std::fabs(precursorMass - mass) <= ToleranceDa; }

// One precursor tested as the walk tests it: the pair's mass first, then 1 Da below it.
bool TestPrecursor(int32_t i, float m, float m1, bool undercharge, PrecursorMatch& out) {
  const float pm = UniquePrecursors[static_cast<size_t>(i)].precursormass;
  if (WithinDa(pm, m)) {
    out = {i, std::fabs(pm - m), false};
    return true;
  }
  if (undercharge && WithinDa(pm, m1)) {
    out = {i, std::fabs(pm - m1), true};
    return true;
  }
  return false;
}

// Walks UniquePrecursors from index 0 and stops at the first of enough charge that matches; with
// none, precursor stays -1.
PrecursorMatch FirstMatchPlain(float m, float m1, int minCharge, bool undercharge) {
  PrecursorMatch match;
  for (size_t i = 0; i < UniquePrecursors.size(); ++i)
    if (UniquePrecursors[i].Charge >= minCharge && TestPrecursor(static_cast<int32_t>(i), m, m1, undercharge, match))
      break;
  return match;
}

// What makes a pair the same candidate: proteins in order, peptides in either order, linker.
uint64_t PairKey(int32_t proteinA, int32_t proteinB, int32_t peptideA, int32_t peptideB, int32_t linker) {
  // The peptides are sorted so (a, b) and (b, a) share a key, while protein A and B keep their
  // order. Keys may collide, so a hit is only a hint.
  const uint32_t lo = static_cast<uint32_t>(std::min(peptideA, peptideB));
  const uint32_t hi = static_cast<uint32_t>(std::max(peptideA, peptideB));
  uint64_t h = 1469598103934665603ull;
  for (uint32_t v : {static_cast<uint32_t>(proteinA), static_cast<uint32_t>(proteinB), lo, hi, static_cast<uint32_t>(linker)})
    h = (h ^ v) * 1099511628211ull;
  return h;
}

// A candidate with peptides 7 and 4 matches a query for 4 and 7 of the same proteins and linker.
bool SamePair(const Tcrosslink& c, int32_t i, int32_t k, int32_t a, int32_t b, int32_t linker) {
  return c.ProteinA == i && c.ProteinB == k && c.Icrosslinker == linker &&
         ((c.PeptideA == a && c.PeptideB == b) || (c.PeptideA == b && c.PeptideB == a));
}

// Checks every candidate in Crosslinks, including those of earlier linkers and searches.
bool DuplicatePlain(int32_t i, int32_t k, int32_t a, int32_t b, int32_t linker) {
  for (const Tcrosslink& c : Crosslinks)
    if (SamePair(c, i, k, a, b, linker)) return true;
  return false;
}

// Hashed candidate keys, with the exact test behind every hit.
class PairSet {
 public:
  // Seeds itself with every candidate already present, including those other searches found for
  // this linker, so none is appended again.
  PairSet() {
    for (size_t c = 0; c < Crosslinks.size(); ++c) Add(Crosslinks[c], c);
  }
  // Entries hold indices into Crosslinks, read at each query, so the list may grow but earlier
  // entries must keep their places.
  bool Contains(int32_t i, int32_t k, int32_t a, int32_t b, int32_t linker) const {
    const auto range = keys_.equal_range(PairKey(i, k, a, b, linker));
    for (auto it = range.first; it != range.second; ++it)
      if (SamePair(Crosslinks[it->second], i, k, a, b, linker)) return true;
    return false;
  }
  void Add(const Tcrosslink& c, size_t index) {
    keys_.emplace(PairKey(c.ProteinA, c.ProteinB, c.PeptideA, c.PeptideB, c.Icrosslinker), index);
  }

 private:
  // A multimap, so distinct pairs that share a key are all kept.
  std::unordered_multimap<uint64_t, size_t> keys_;
};

// Gives the 1-based position of the first target residue, and only for a one-letter target;
// otherwise, or when the residue is absent, it gives 1. "PEKTIDE" with "K" gives 3.
int FirstTarget(std::string_view sequence, const std::string& target) {
  if (target.size() != 1) return 1;
  const size_t at = sequence.find(target[0]);
  return at == std::string::npos ? 1 : static_cast<int>(at) + 1;
}

bool PassesFilters(const TPeptide& p, const CrosslinkSettings& s) {
  // Each filter applies only when its setting is on.
  return (!s.observedOnly || p.Extra.Get().LenientObservedAbove) && (!s.deadEndOnly || p.Extra.Get().DeadEndObserved);
}

// Reads CurrentCrosslinker, which RunCrossWork has range-checked.
void AppendCandidate(int32_t i, int32_t k, int32_t a, int32_t b, float m, float linkerMass, const PrecursorMatch& match) {
  const TTypecrosslinker& linker = Crosslinkers[static_cast<size_t>(CurrentCrosslinker)];
  const TPeptide& pa = Proteins[static_cast<size_t>(i)].Peptides[static_cast<size_t>(a)];
  const TPeptide& pb = Proteins[static_cast<size_t>(k)].Peptides[static_cast<size_t>(b)];
  Tcrosslink& c = Crosslinks.emplace_back();
  c.ProteinA = i;
  c.ProteinB = k;
  c.PeptideA = a;
  c.PeptideB = b;
  c.ModificationA = pa.Mods.Get().Suffix;
  c.ModificationB = pb.Mods.Get().Suffix;
  c.Icrosslinker = CurrentCrosslinker;
  c.RelativeResA = FirstTarget(pa.sequence, linker.TargetResA);
  c.RelativeResB = FirstTarget(pb.sequence, linker.TargetResB);
  // Absolute residue is FirstRes plus the 1-based position minus 1: FirstRes 120 and position 3
  // give 122.
  c.AbsoluteResA = pa.FirstRes + c.RelativeResA - 1;
  c.AbsoluteResB = pb.FirstRes + c.RelativeResB - 1;
  c.MassError = match.massError;
  c.Precursor = match.precursor;
  c.Description = match.prePeak ? " (Pre-peak correction)" : " (CrossWork)";
  c.Linkermass = linkerMass;
  c.Totalmass = m;
}

// The protein takes part in this run's pairs: as protein B, and its peptides are counted.
bool Included(const TProtein& p, const CrosslinkSettings& s) {
  return p.L1accept && (p.SelectedForCrosslink || s.including);
}

// Protein k is a partner of protein A (index i, already selected) in this run.
bool PartnerOf(size_t i, size_t k, const CrosslinkSettings& s) {
  if (!Included(Proteins[k], s)) return false;
  // The walk visits only k >= i, so each protein pair is tried once, with the lower index as
  // protein A.
  return k != i ? s.interProtein : s.intraProtein;
}

// The pairing's work ahead: for every protein pair, its peptides A times the peptides of
// protein B that each of them walks.
int64_t PairWork(const CrosslinkSettings& s) {
  // Peptides of the partners from index k on: one pass from the end.
  std::vector<int64_t> partnerPeptides(Proteins.size() + 1, 0);
  // Suffix sums from the last protein down: partnerPeptides[k] counts the peptides of included
  // proteins from k on. The extra entry lets partnerPeptides[i + 1] be read for the last i.
  for (size_t k = Proteins.size(); k-- > 1;) {
    const TProtein& p = Proteins[k];
    partnerPeptides[k] = partnerPeptides[k + 1] + (Included(p, s) ? static_cast<int64_t>(p.Peptides.size()) : 0);
  }
  int64_t work = 0;
  for (size_t i = 1; i < Proteins.size(); ++i) {
    const TProtein& proteinA = Proteins[i];
    if (!proteinA.L1accept || !proteinA.SelectedForCrosslink) continue;
    int64_t peptidesA = 0;
    // Same test the walk uses to pass over a peptide A.
    for (const TPeptide& pa : proteinA.Peptides) peptidesA += pa.CrossLinkableA && PassesFilters(pa, s);
    int64_t walked = s.interProtein ? partnerPeptides[i + 1] : 0;
    if (s.intraProtein && PartnerOf(i, i, s)) walked += static_cast<int64_t>(proteinA.Peptides.size());
    // With 4 passing peptides A, 30 peptides in later included proteins and 5 of its own, both
    // modes on give 4 × 35 = 140.
    work += peptidesA * walked;
  }
  return work;
}

template <typename FindMatch, typename IsDuplicate, typename Added>
void RunCrossWork(FindMatch findMatch, IsDuplicate isDuplicate, Added added) {
  // With no valid current linker the search adds nothing.
  if (CurrentCrosslinker < 0 || CurrentCrosslinker >= static_cast<int32_t>(Crosslinkers.size())) return;
  // Keeps the blank entry 0 so that new candidates are 1-based.
  if (Crosslinks.empty()) Crosslinks.emplace_back();
  LoopPump pump;
  const CrosslinkSettings& s = pump.Settings().crosslink;
  const TTypecrosslinker& linker = Crosslinkers[static_cast<size_t>(CurrentCrosslinker)];
  const size_t before = Crosslinks.size();
  ui::Log(ui::TimeText() + " - Status: +Applying CrossWork algorithm with linker: " + linker.name + ", mass: " +
          ui::FormatFloat("#.###", linker.mass));
  ShowActivity(linker.name + " CrossWork");
  int64_t included = 0;
  // Counts only non-empty sequences of included proteins, for the log line.
  for (size_t p = 1; p < Proteins.size(); ++p)
    if (Included(Proteins[p], s))
      for (size_t k = 1; k < Proteins[p].Peptides.size(); ++k) included += !Proteins[p].Peptides[k].sequence.empty();
  ui::Log(" with " + std::to_string(included) + " included peptides");

  // The bar counts what the loops do: each peptide A walks every peptide of its partner.
  WorkProgress progress(PairWork(s));
  const float linkerMass = linker.mass;
  int64_t visited = 0;
  bool stop = false;
  LogClock logClock;
  // Passed to the pump's step: shows the bar, and logs counts when the log clock is due.
  const auto publish = [&] {
    progress.Show();
    if (logClock.Due())
      ui::Log(ui::TimeText() + ": CrossWork: " + std::to_string(visited) + " peptides A done, " +
              std::to_string(Crosslinks.size() - before) + " potential crosslinks so far");
  };
  for (size_t i = 1; i < Proteins.size() && !stop; ++i) {
    const TProtein& proteinA = Proteins[i];
    if (!proteinA.L1accept || !proteinA.SelectedForCrosslink) continue;
    for (size_t k = i; k < Proteins.size() && !stop; ++k) {
      const TProtein& proteinB = Proteins[k];
      if (!PartnerOf(i, k, s)) continue;
      // Peptides are walked from entry 0, as PairWork counts them.
      for (size_t a = 0; a < proteinA.Peptides.size() && !stop; ++a) {
        const TPeptide& pa = proteinA.Peptides[a];
        if (!pa.CrossLinkableA || !PassesFilters(pa, s)) continue;
        ++visited;
        for (size_t b = 0; b < proteinB.Peptides.size(); ++b) {
          // The walk stops only when the step reports and the run is aborted; candidates appended
          // so far stay.
          if (pump.Step(publish) && pump.Aborted()) {
            stop = true;
            break;
          }
          const TPeptide& pb = proteinB.Peptides[b];
          if (!pb.CrossLinkableB || !PassesFilters(pb, s)) continue;
          const int32_t ii = static_cast<int32_t>(i), kk = static_cast<int32_t>(k);
          const int32_t aa = static_cast<int32_t>(a), bb = static_cast<int32_t>(b);
          if (IsNeighbourPeptide(s, ii, aa, kk, bb)) continue;
          // The masses are summed in double and rounded once to float.
          const float m = static_cast<float>(static_cast<double>(pa.mass) + pb.mass + linkerMass);
          const float m1 = static_cast<float>(static_cast<double>(m) - 1.0);
          const PrecursorMatch match = findMatch(m, m1, static_cast<int>(s.minCharge.Get()), s.autoUndercharge);
          // The lookup comes first, so the duplicate test runs only for pairs with a matching
          // precursor.
          if (match.precursor < 0 || isDuplicate(ii, kk, aa, bb, CurrentCrosslinker)) continue;
          AppendCandidate(ii, kk, aa, bb, m, linkerMass, match);
          // Runs right after the append, so the hook sees the new candidate as Crosslinks.back().
          added();
        }
        // Advances by every peptide B walked, as PairWork counted them; a row cut short by a stop
        // is not advanced.
        progress.Advance(static_cast<int64_t>(proteinB.Peptides.size()));
        progress.Show();
      }
    }
  }
  ui::Log("Done: " + std::to_string(Crosslinks.size() - before) + " potential crosslinks found with CrossWork");
}

}  // namespace

void CrossWorkSearch() {
  const int minCharge = static_cast<int>(CurrentSearchSettings().crosslink.minCharge.Get());
  PrecursorMassIndex index;
  // The index holds only precursors of at least minCharge as read at this call; findMatch still
  // checks the charge against the run's setting.
  index.Build([&](const TUniquePrecursor& u) { return u.Charge >= minCharge; });
  // Reused for every pair, so each lookup fills it without a fresh allocation.
  std::vector<int32_t> window;
  auto findMatch = [&](float m, float m1, int charge, bool undercharge) {
    PrecursorMatch match;
    window.clear();
    const double tolerance = ToleranceDa;
    index.Window(m, tolerance, window);
    // The two windows may overlap and list a precursor twice. Sorting keeps the walk in index
    // order, and the loop stops at the first match.
    if (undercharge) index.Window(m1, tolerance, window);
    // Both windows in one ascending walk: the first precursor that passes is the plain
    // walk's first match.
    std::sort(window.begin(), window.end());
    for (int32_t i : window)
      if (UniquePrecursors[static_cast<size_t>(i)].Charge >= charge && TestPrecursor(i, m, m1, undercharge, match)) break;
    return match;
  };
  PairSet pairs;
  RunCrossWork(findMatch, [&](int32_t i, int32_t k, int32_t a, int32_t b, int32_t l) { return pairs.Contains(i, k, a, b, l); },
               [&] { pairs.Add(Crosslinks.back(), Crosslinks.size() - 1); });
}

// Scans every precursor and every candidate for each pair.
void CrossWorkSearchPlain() {
  RunCrossWork(FirstMatchPlain, DuplicatePlain, [] {});
}
