/*
 * Finds three-peptide candidates: for every XODYS scan with more than two masses, a middle peptide
 * C and an end peptide A that each pass the three-hit ladder test, then every partner B whose mass
 * fills the precursor with two linkers. DoubleSearch runs one walk in two forms: the plain one
 * builds ladders and scans all proteins for B on the spot, the indexed one first works out each
 * peptide's passing scans (HitVerdicts) and a mass-sorted partner list (PartnerIndex). Both hand B
 * to TakePartner, which reads the A and C that SetPendingAC left in the shared Xodys state.
 */
#include "crosslink/trinity.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <tuple>
#include <vector>

#include "crosslink/xodys_search.h"
#include "model/globals.h"
#include "model/log_clock.h"
#include "model/loop_pump.h"
#include "model/main_window.h"
#include "model/settings.h"
#include "ui/log.h"

namespace {

// Unchecked indexing: protein and peptide must be valid indices into Proteins and its Peptides.
const TPeptide& PeptideOf(int protein, int peptide) {
  return Proteins[static_cast<size_t>(protein)].Peptides[static_cast<size_t>(peptide)];
}

bool Selected(const TProtein& p) { return p.L1accept && p.SelectedForCrosslink; }
// The N-terminal flag is not tested, so a peptide linkable only at its N terminus is never an end,
// middle or partner here.
bool AnyLinkable(const TPeptide& p) { return p.CrossLinkableA || p.CrossLinkableB || p.CrossLinkableC; }

// A and B of a triple in a fixed order, so that either way round is one key.
using Member = std::pair<int32_t, int32_t>;
// Link sites are not compared: the same linker, the same C and the same A and B in either order
// count as present whatever the sites.
bool SameTriple(const Tcrosslink& c, int linker, Member a, Member b, Member mid) {
  if (c.Icrosslinker != linker || c.Extra.Get().ProteinC != mid.first || c.Extra.Get().PeptideC != mid.second) return false;
  const Member ca{c.ProteinA, c.PeptideA}, cb{c.ProteinB, c.PeptideB};
  return (ca == a && cb == b) || (ca == b && cb == a);
}

// 0 when CurrentCrosslinker lies outside Crosslinkers, so the search then runs with no linker
// mass.
float LinkerMass() {
  if (CurrentCrosslinker < 0 || static_cast<size_t>(CurrentCrosslinker) >= Crosslinkers.size()) return 0;
  return Crosslinkers[static_cast<size_t>(CurrentCrosslinker)].mass;
}

// The XODYS scans each peptide has at least three ladder hits in: worked out once per
// peptide, read for every scan.
class HitVerdicts {
 public:
  // `step` is called before each peptide; true stops the build.
  template <typename Step>
  void Build(const std::vector<std::pair<int32_t, int32_t>>& peptides, Step step) {
    // Every non-NaN mass of every scan with its scan index, sorted by mass then scan and split
    // into two parallel arrays so the look-up reads masses only.
    std::vector<std::pair<float, int32_t>> folded;
    for (size_t x = 0; x < XodysScans.size(); ++x)
      for (float m : XodysScans[x].mz)
        if (!std::isnan(m)) folded.emplace_back(m, static_cast<int32_t>(x));
    std::sort(folded.begin(), folded.end());
    std::vector<float> mass;
    std::vector<int32_t> scan;
    for (const auto& [m, x] : folded) mass.push_back(m), scan.push_back(x);
    // Peptides are appended in the order of `peptides`, so a list given in protein and peptide
    // order keeps every scan's list sorted, as the binary_search in DoubleSearch needs.
    passing_.assign(XodysScans.size(), {});
    // counts stays zero between peptides: only the scans in touched are reset after each one, so
    // the cost follows the hits rather than the scan count.
    std::vector<int32_t> counts(XodysScans.size(), 0), touched;
    const float tol = ToleranceMS2;
    for (const auto& [protein, peptide] : peptides) {
      // Stopping here leaves passing_ filled for the peptides done so far only.
      if (step()) return;
      // The ladder overwrites the shared CidFragment; DoubleSearch saves and restores that list
      // around this build.
      BuildXodysLadder(protein, peptide);
      for (const float l : CidFragment.mz) {
        // Every folded mass m with |l - m| <= tol: one run of the sorted masses.
        auto it = std::partition_point(mass.begin(), mass.end(), [&](float m) { return m < l && !(std::fabs(l - m) <= tol); });
        for (; it != mass.end() && (*it <= l || std::fabs(l - *it) <= tol); ++it) {
          if (!(std::fabs(l - *it) <= tol)) continue;
          const int32_t x = scan[static_cast<size_t>(it - mass.begin())];
          // Every folded mass within tol counts, duplicates included, as in CountXodysLadderHits:
          // two ladder masses matching one peak of scan 4 give scan 4 two hits.
          if (counts[static_cast<size_t>(x)]++ == 0) touched.push_back(x);
        }
      }
      for (const int32_t x : touched) {
        // Three hits or more pass the scan, the threshold the plain walk applies to
        // CountXodysLadderHits.
        if (counts[static_cast<size_t>(x)] >= 3) passing_[static_cast<size_t>(x)].emplace_back(protein, peptide);
        counts[static_cast<size_t>(x)] = 0;
      }
      touched.clear();
    }
  }
  // The peptides passing scan x, by protein and peptide.
  const std::vector<std::pair<int32_t, int32_t>>& Passing(int x) const { return passing_[static_cast<size_t>(x)]; }

 private:
  std::vector<std::vector<std::pair<int32_t, int32_t>>> passing_;
};

// Partners of every selected protein by mass, visited in (protein, peptide) order.
class PartnerIndex {
 public:
  // Candidate partners B: peptides of selected proteins that pass the filters of s at build time,
  // carry an A, B or C site and have a mass; a NaN mass would never fall within tolerance.
  void Build(const CrosslinkSettings& s) {
    for (size_t p = 0; p < Proteins.size(); ++p) {
      if (!Selected(Proteins[p])) continue;
      for (size_t b = 0; b < Proteins[p].Peptides.size(); ++b) {
        const TPeptide& pb = Proteins[p].Peptides[b];
        if (PassesXodysPeptideFilters(pb, s) && AnyLinkable(pb) && !std::isnan(pb.mass))
          entries_.push_back({pb.mass, static_cast<int32_t>(p), static_cast<int32_t>(b)});
      }
    }
    std::sort(entries_.begin(), entries_.end(),
              [](const Entry& l, const Entry& r) { return std::tie(l.mass, l.protein, l.peptide) < std::tie(r.mass, r.protein, r.peptide); });
  }
  template <typename Visit>
  void Within(float target, Visit visit) {
    const float tol = ToleranceDa;
    window_.clear();
    auto it = std::partition_point(entries_.begin(), entries_.end(),
                                   [&](const Entry& e) { return e.mass < target && !(std::fabs(e.mass - target) <= tol); });
    for (; it != entries_.end() && (it->mass <= target || std::fabs(it->mass - target) <= tol); ++it)
      if (std::fabs(it->mass - target) <= tol) window_.push_back(*it);
    // Re-sorted by protein and peptide so that visit meets partners in the order
    // FindTrinityPartner's nested loop does, and candidates are appended in that order.
    std::sort(window_.begin(), window_.end(),
              [](const Entry& l, const Entry& r) { return std::tie(l.protein, l.peptide) < std::tie(r.protein, r.peptide); });
    for (const Entry& e : window_) visit(e.protein, e.peptide);
  }

 private:
  struct Entry {
    float mass;
    int32_t protein, peptide;
  };
  // window_ is a member so its buffer is reused across calls.
  std::vector<Entry> entries_, window_;
};

// Pending B found: the sites and the two candidates.
void TakePartner(int protein, int peptide, float target) {
  Xodys.proteinB = protein;
  Xodys.peptideB = peptide;
  Xodys.massError = std::fabs(PeptideOf(protein, peptide).mass - target);
  // AssignXodysLinkSites reads A, B and C from Xodys, so all three must be set first;
  // AddTrinityCandidates then reads the sites it wrote.
  AssignXodysLinkSites();
  AddTrinityCandidates();
}

// Mass left for B, summed in double: precursor 3000, linker 150, A 1000 and C 800 leave 3000 - 300
// - 1800 = 900 Da.
float PartnerTarget(int x, const TPeptide& a, const TPeptide& c) {
  const float p = XodysScans[static_cast<size_t>(x)].Precursormass;
  const float linker = Xodys.linkerMass;
  return static_cast<float>(static_cast<double>(p) - 2.0 * linker - (static_cast<double>(a.mass) + c.mass));
}

void SetPendingAC(int proteinA, int peptideA, int proteinC, int peptideC) {
  Xodys.proteinA = proteinA;
  Xodys.peptideA = peptideA;
  Xodys.proteinC = proteinC;
  Xodys.peptideC = peptideC;
  // B is cleared so no partner of an earlier pair is read before TakePartner sets a new one.
  Xodys.proteinB = Xodys.peptideB = 0;
}

template <bool Indexed>
void DoubleSearch() {
  LoopPump pump;
  const CrosslinkSettings& s = pump.Settings().crosslink;
  const int64_t minCharge = s.minChargeDouble.Get();
  // minChargeDouble is clamped into int range before narrowing, so an out-of-range setting becomes
  // the nearest limit instead of wrapping.
  BuildXodysScans(static_cast<int>(std::clamp<int64_t>(minCharge, INT32_MIN, INT32_MAX)));
  Xodys = XodysSearchState{};
  Xodys.linkerMass = LinkerMass();
  if (CurrentCrosslinker >= 0 && static_cast<size_t>(CurrentCrosslinker) < Crosslinkers.size()) {
    Xodys.targetResA = Crosslinkers[static_cast<size_t>(CurrentCrosslinker)].TargetResA;
    Xodys.targetResB = Crosslinkers[static_cast<size_t>(CurrentCrosslinker)].TargetResB;
  }
  const std::string name = CurrentCrosslinker >= 0 && static_cast<size_t>(CurrentCrosslinker) < Crosslinkers.size()
                               ? Crosslinkers[static_cast<size_t>(CurrentCrosslinker)].name
                               : "";
  ui::Log(ui::TimeText() + ": Using XODYS algorithm to find DOUBLE cross-links with " + name);
  // Crosslinks is 1-based: an empty list first gets its blank entry 0.
  if (Crosslinks.empty()) Crosslinks.emplace_back();
  const float linker = Xodys.linkerMass;

  // The peptides the walk builds ladders of, in walk order: middles and end peptides.
  std::vector<std::pair<int32_t, int32_t>> middles, ends;
  // Both lists are built in protein then peptide order, which keeps the HitVerdicts lists sorted;
  // every middle is also an end.
  for (size_t p = 0; p < Proteins.size(); ++p) {
    if (!Selected(Proteins[p])) continue;
    for (size_t k = 0; k < Proteins[p].Peptides.size(); ++k) {
      const TPeptide& q = Proteins[p].Peptides[k];
      if (q.CrossLinkableC) middles.emplace_back(static_cast<int32_t>(p), static_cast<int32_t>(k));
      if (AnyLinkable(q)) ends.emplace_back(static_cast<int32_t>(p), static_cast<int32_t>(k));
    }
  }
  // Size before the walk, so the progress log counts only this search's candidates.
  const size_t added = Crosslinks.size();
  int x = 0;
  LogClock logClock;
  const auto publish = [&] {
    SetProgressPosition(x);
    if (logClock.Due())
      ui::Log(ui::TimeText() + ": Double cross-link search: " + std::to_string(x) + " of " + std::to_string(XodysScans.size()) +
              " XODYS scans done, " + std::to_string(Crosslinks.size() - added) + " potential crosslinks so far");
  };
  bool aborted = false;
  HitVerdicts verdicts;
  PartnerIndex partners;
  Tfragment before;
  if constexpr (Indexed) {
    before = CidFragment;  // the verdicts build ladders the plain walk may never build
    // the middles are linkable too
    verdicts.Build(ends, [&] { return aborted = pump.Step(publish) && pump.Aborted(); });
    partners.Build(s);
  }
  auto passes = [&](int x, int protein, int peptide) {
    if constexpr (Indexed) {
      const auto& list = verdicts.Passing(x);
      return std::binary_search(list.begin(), list.end(), std::pair<int32_t, int32_t>{protein, peptide});
    } else {
      BuildXodysLadder(protein, peptide);
      return CountXodysLadderHits(x) >= 3;
    }
  };
  // The last ladder the walk builds, to leave in the fragment list as the plain walk does.
  std::pair<int32_t, int32_t> lastBuilt{0, 0};
  for (; x < static_cast<int>(XodysScans.size()) && !aborted; ++x) {
    // The verdicts do not test this, so this check is what keeps scans of two masses or fewer out
    // of both forms.
    if (XodysScans[static_cast<size_t>(x)].mz.size() <= 2) continue;
    const float p = XodysScans[static_cast<size_t>(x)].Precursormass;
    for (const auto& [pc, c] : middles) {
      if (pump.Step(publish) && pump.Aborted()) {
        aborted = true;
        break;
      }
      // Set before passes runs, because in the plain form passes builds this peptide's ladder
      // whatever its result.
      lastBuilt = {pc, c};
      if (!passes(x, pc, c)) continue;
      const TPeptide& mid = PeptideOf(pc, c);
      // What the precursor leaves for A, B and the second linker; an end heavier than r cannot
      // fit, and the negated test also turns away a NaN mass.
      const float r = static_cast<float>(static_cast<double>(p) - mid.mass - linker);
      for (const auto& [pa, a] : ends) {
        if (pump.Step(publish) && pump.Aborted()) {
          aborted = true;
          break;
        }
        const TPeptide& end = PeptideOf(pa, a);
        if (!(end.mass <= r)) continue;
        lastBuilt = {pa, a};
        // passes comes first, so the plain form builds A's ladder even when the mass test fails;
        // B's share must exceed 100 Da, e.g. 3000 - 1000 - 800 - 300 = 900 passes.
        if (!passes(x, pa, a) || !(static_cast<double>(p) - end.mass - mid.mass - 2.0 * linker > 100.0)) continue;
        if constexpr (Indexed) {
          // The indexed form sets A and C itself, as FindTrinityPartner does in the plain form,
          // before visiting partners within ToleranceDa.
          SetPendingAC(pa, a, pc, c);
          const float target = PartnerTarget(x, end, mid);
          partners.Within(target, [&](int pb, int b) { TakePartner(pb, b, target); });
        } else {
          FindTrinityPartner(x, pa, a, pc, c);
        }
      }
      // An abort breaks only the ends loop; this carries it out of the middles, and the scan
      // loop's condition ends the rest.
      if (aborted) break;
    }
  }
  if constexpr (Indexed) {
    // Undoes the ladders HitVerdicts built, then rebuilds the last ladder the walk reached
    // (peptide 0: none), so CidFragment ends as the plain form leaves it.
    CidFragment = std::move(before);
    if (lastBuilt.second > 0) BuildXodysLadder(lastBuilt.first, lastBuilt.second);
  }
  ui::Log("Done: Search for double cross-links");
}

}  // namespace

void FindTrinityPartner(int x, int proteinA, int peptideA, int proteinC, int peptideC) {
  SetPendingAC(proteinA, peptideA, proteinC, peptideC);
  const float target = PartnerTarget(x, PeptideOf(proteinA, peptideA), PeptideOf(proteinC, peptideC));
  // Settings are read afresh at each call.
  const CrosslinkSettings& s = CurrentSearchSettings().crosslink;
  // Every peptide of every selected protein is tested in protein then peptide order; each one
  // within ToleranceDa becomes B and gets its candidates at once.
  for (size_t p = 0; p < Proteins.size(); ++p) {
    if (!Selected(Proteins[p])) continue;
    for (size_t b = 0; b < Proteins[p].Peptides.size(); ++b) {
      const TPeptide& pb = Proteins[p].Peptides[b];
      if (!PassesXodysPeptideFilters(pb, s) || !AnyLinkable(pb) || !(std::fabs(pb.mass - target) <= ToleranceDa)) continue;
      TakePartner(static_cast<int>(p), static_cast<int>(b), target);
    }
  }
}

void AddTrinityCandidates() {
  const Member a{Xodys.proteinA, Xodys.peptideA}, b{Xodys.proteinB, Xodys.peptideB}, mid{Xodys.proteinC, Xodys.peptideC};
  // The duplicate test walks all of Crosslinks for every triple found, so its cost grows with the
  // candidate count.
  for (const Tcrosslink& c : Crosslinks)
    if (SameTriple(c, CurrentCrosslinker, a, b, mid)) return;
  const TPeptide& pa = PeptideOf(a.first, a.second);
  const TPeptide& pb = PeptideOf(b.first, b.second);
  const TPeptide& pc = PeptideOf(mid.first, mid.second);
  // Way 0 faces C's first site (positionCA) to A and its second to B; way 1 swaps them.
  for (int way = 0; way < 2; ++way) {
    Tcrosslink& c = Crosslinks.emplace_back();
    c.ProteinA = a.first;
    c.PeptideA = a.second;
    c.ProteinB = b.first;
    c.PeptideB = b.second;
    TcrosslinkExtra& more = c.Extra.Edit();
    more.ProteinC = mid.first;
    more.PeptideC = mid.second;
    c.ModificationA = pa.Mods.Get().Suffix;
    c.ModificationB = pb.Mods.Get().Suffix;
    c.Icrosslinker = CurrentCrosslinker;
    c.RelativeResA = Xodys.positionA;
    c.RelativeResB = Xodys.positionB;
    more.RelativeResCA = way == 0 ? Xodys.positionCA : Xodys.positionCB;
    more.RelativeResCB = way == 0 ? Xodys.positionCB : Xodys.positionCA;
    // Absolute residue = first residue + relative site - 1: FirstRes 40 and site 3 give residue
    // 42.
    c.AbsoluteResA = pa.FirstRes + c.RelativeResA - 1;
    c.AbsoluteResB = pb.FirstRes + c.RelativeResB - 1;
    more.AbsoluteResCA = pc.FirstRes + more.RelativeResCA - 1;
    more.AbsoluteResCB = pc.FirstRes + more.RelativeResCB - 1;
    c.MassError = Xodys.massError;
    // A + B + C + two linkers, summed in double before narrowing.
    c.Totalmass = static_cast<float>(static_cast<double>(pa.mass) + pb.mass + pc.mass + 2.0 * Xodys.linkerMass);
    c.Description = "(Trinity) ";
    c.Linkermass = Xodys.linkerMass;
  }
}

// Both entry points instantiate DoubleSearch; only the verdict and partner look-ups differ.
void XodysDoubleCrosslinkSearch() { DoubleSearch<true>(); }
void XodysDoubleCrosslinkSearchPlain() { DoubleSearch<false>(); }
