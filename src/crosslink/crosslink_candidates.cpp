/*
 * Decides which peptides the current linker can join, adds cross-link candidates to the global
 * Crosslinks list without repeats, and then gives each candidate its domain names and residue-set
 * pair masses. ActivateCrosslinkPeptides sets each peptide's linkable flags; pending candidates
 * enter only through AddCrosslinkCandidate, which refuses modified link sites and repeats and
 * counts offers with a modified peptide A in a file-wide counter that
 * TakeModifiedPeptideACandidates drains. AssignCrosslinkDomains and CalculateResidueSetPairMasses
 * run over the finished list and write into each candidate's Extra record; the pair masses come
 * from per-protein UnmodifiedMasses tables, or from a full pass over the peptides in the Plain
 * variant.
 */
#include "crosslink/crosslink_candidates.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "model/globals.h"
#include "model/parallel_failure.h"
#include "model/spread_blocks.h"
#include "ui/log.h"

namespace {

// Index 0 of both lists is the blank entry, so it and anything past the end give null.
const TPeptide* PeptideAt(int protein, int peptide) {
  if (protein < 1 || peptide < 1 || static_cast<size_t>(protein) >= Proteins.size()) return nullptr;
  const auto& peptides = Proteins[static_cast<size_t>(protein)].Peptides;
  if (static_cast<size_t>(peptide) >= peptides.size()) return nullptr;
  return &peptides[static_cast<size_t>(peptide)];
}

// Occurrences of the target among residues 1..n-1.
int CountTargets(std::string_view sequence, const std::string& target) {
  // Only one-letter targets count, and the last residue is left out: "KAK" with "K" gives 1,
  // "AKKR" gives 2.
  if (target.size() != 1 || sequence.empty()) return 0;
  int n = 0;
  for (size_t i = 0; i + 1 < sequence.size(); ++i)
    if (sequence[i] == target[0]) ++n;
  return n;
}

bool LinkableBy(std::string_view sequence, const std::string& target) {
  // Only the first occurrence is tested: "AGK" with "K" gives position 3 of 3 and is not linkable;
  // an empty target gives 0 and fails too.
  if (target == "*") return true;
  const int p = FirstTargetPosition(sequence, target);
  return p >= 1 && p < static_cast<int>(sequence.size());
}

}  // namespace

int FirstTargetPosition(std::string_view sequence, const std::string& target) {
  if (target.empty()) return 0;
  // find matches the whole target as a substring, and the result is 1-based: "PEKTK" with "K"
  // gives 3.
  const size_t p = sequence.find(target);
  return p == std::string::npos ? 0 : static_cast<int>(p) + 1;
}

bool ResidueModified(const TPeptide& peptide, int position) {
  return position >= 1 && SlotAt(peptide.Mods.Get().ResidueSmod, static_cast<size_t>(position)) > 0;
}

void ActivateCrosslinkPeptides(const CrosslinkSettings& settings, int threads) {
  ui::Log("Activating peptides for cross-linking. ");
  const int64_t minLength = settings.minLength.Get();
  // An unknown CurrentCrosslinker leaves linker null: every flag is cleared and none set.
  const bool known = CurrentCrosslinker >= 0 && static_cast<size_t>(CurrentCrosslinker) < Crosslinkers.size();
  const TTypecrosslinker* linker = known ? &Crosslinkers[static_cast<size_t>(CurrentCrosslinker)] : nullptr;
  // Each protein's peptides on their own: proteins spread over threads.
  const auto activate = [&](TProtein& protein, bool searched) {
    // Flags are cleared first, on every protein including entry 0, so none from an earlier linker
    // survives.
    for (TPeptide& p : protein.Peptides) p.CrossLinkableA = p.CrossLinkableB = p.CrossLinkableC = p.CrosslinkableN = false;
    if (linker == nullptr || !searched) return;
    const std::string& rA = linker->TargetResA;
    const std::string& rB = linker->TargetResB;
    auto& peptides = protein.Peptides;
    for (size_t j = 1; j < peptides.size(); ++j) {
      TPeptide& p = peptides[j];
      if (static_cast<int64_t>(p.sequence.size()) < minLength) continue;
      if (!p.Mods.Get().Suffix.empty() && !settings.linkModified) continue;
      p.CrossLinkableA = LinkableBy(p.sequence, rA);
      p.CrossLinkableB = LinkableBy(p.sequence, rB);
      // An amine linker also joins a protein's N-terminal peptide (FirstRes 1), whatever its
      // residues: this overrides the target tests above.
      if (linker->amine && p.FirstRes == 1) p.CrosslinkableN = p.CrossLinkableA = p.CrossLinkableB = true;
      if (settings.threePeptides) {
        // Two or more target sites before the last residue allow a third peptide; a linker with
        // the same target on both ends counts them once. For DSS, "AKGKR" gives 2 and sets
        // CrossLinkableC.
        int count = CountTargets(p.sequence, rA);
        if (rB != rA) count += CountTargets(p.sequence, rB);
        if ((p.CrossLinkableA || p.CrossLinkableB) && count > 1) p.CrossLinkableC = true;
      }
    }
  };
  const auto proteins = static_cast<std::ptrdiff_t>(Proteins.size());
  ParallelFailure failure;
#pragma omp parallel for num_threads(std::max(1, threads)) schedule(dynamic, 4) if (threads > 1)
  // Entry 0 is visited but only cleared; each protein writes only its own peptides, and since
  // exceptions must not leave an OpenMP loop, each protein's work goes through failure.
  for (std::ptrdiff_t i = 0; i < proteins; ++i) failure.Run([&] { activate(Proteins[static_cast<size_t>(i)], i > 0); });
  failure.Rethrow();
}

namespace {
long long modifiedPeptideACandidates = 0;
}  // namespace

// Returns the count and resets it, so each offer is reported once.
long long TakeModifiedPeptideACandidates() { return std::exchange(modifiedPeptideACandidates, 0); }

void LogModifiedPeptideACandidates() {
  if (const long long n = TakeModifiedPeptideACandidates(); n > 0)
    ui::Log("Debug: " + std::to_string(n) + (n == 1 ? " candidate" : " candidates") + " with modified residues in peptide A");
}

bool AddCrosslinkCandidate(const std::string& description, const PendingCrosslink& pending) {
  const TPeptide* a = PeptideAt(pending.proteinA, pending.peptideA);
  const TPeptide* b = PeptideAt(pending.proteinB, pending.peptideB);
  if (a == nullptr || b == nullptr) return false;
  // Position 0 stands for residue 1, both in the refusal and duplicate tests and in the stored
  // candidate.
  const int positionA = pending.positionA == 0 ? 1 : pending.positionA;
  const int positionB = pending.positionB == 0 ? 1 : pending.positionB;
  // Counted once per offer whose peptide A has any residue with a positive ResidueSmod entry,
  // before the refusals below, so refused and repeated offers count too.
  if (a->Mods.Get().Modifications >= 1) {
    const ResidueArray<int32_t>& smod = a->Mods.Get().ResidueSmod;
    for (size_t k = 1; k < smod.size(); ++k)
      if (smod[k] > 0) {
        ++modifiedPeptideACandidates;
        break;
      }
  }
  if (ResidueModified(*a, positionA) || ResidueModified(*b, positionB)) return false;
  // A linear pass over every stored candidate per offer. Swapped peptides only match under the
  // same protein pair: in protein 3, peptides 5 and 7 at sites 2 and 4 repeat peptides 7 and 5 at
  // sites 4 and 2.
  for (const Tcrosslink& c : Crosslinks) {
    if (c.ProteinA != pending.proteinA || c.ProteinB != pending.proteinB) continue;
    const bool same = c.PeptideA == pending.peptideA && c.PeptideB == pending.peptideB &&
                      c.RelativeResA == positionA && c.RelativeResB == positionB;
    const bool exchanged = c.PeptideA == pending.peptideB && c.PeptideB == pending.peptideA &&
                           c.RelativeResA == positionB && c.RelativeResB == positionA;
    if (same || exchanged) return false;
  }
  Tcrosslink& c = Crosslinks.emplace_back();
  c.ProteinA = pending.proteinA;
  c.ProteinB = pending.proteinB;
  c.PeptideA = pending.peptideA;
  c.PeptideB = pending.peptideB;
  c.ModificationA = a->Mods.Get().Suffix;
  c.ModificationB = b->Mods.Get().Suffix;
  c.Icrosslinker = CurrentCrosslinker;
  c.RelativeResA = positionA;
  c.RelativeResB = positionB;
  // Sites in protein coordinates: FirstRes 120 and position 3 give residue 122.
  c.AbsoluteResA = a->FirstRes + positionA - 1;
  c.AbsoluteResB = b->FirstRes + positionB - 1;
  c.MassError = pending.massError;
  // Totalmass uses the stored peptide masses and the pending linker mass, not the mass listed in
  // Crosslinkers.
  c.Totalmass = a->mass + pending.linkerMass + b->mass;
  c.Description = description;
  c.Linkermass = pending.linkerMass;
  return true;
}

void AssignCrosslinkDomains(int threads) {
  const auto domainOf = [](int protein, int residue) {
    std::string name;
    if (protein < 1 || static_cast<size_t>(protein) >= Proteins.size()) return name;
    const auto& domains = Proteins[static_cast<size_t>(protein)].Domain;
    // Later domains overwrite earlier ones, so the last covering one wins; bounds are inclusive.
    for (size_t j = 1; j < domains.size(); ++j)
      if (domains[j].first <= residue && residue <= domains[j].last) name = domains[j].name;
    return name;
  };
  // Tens of millions of candidates take seconds: the window pumps between slices of them.
  LoopPump pump;
  // Slices of 4096 candidates; each candidate's record is written only by the slice holding it.
  SpreadBlocks(Crosslinks.size(), 4096, threads, &pump, [&](size_t first, size_t end) {
    for (size_t k = first; k < end; ++k) {
      Tcrosslink& c = Crosslinks[k];
      const std::string a = domainOf(c.ProteinA, c.AbsoluteResA);
      const std::string b = domainOf(c.ProteinB, c.AbsoluteResB);
      const TcrosslinkExtra& was = c.Extra.Get();
      // A third peptide's domain only when ProteinC is set.
      const std::string mid = was.ProteinC > 0 ? domainOf(was.ProteinC, was.AbsoluteResCA) : std::string();
      // A candidate without domains stays without its extra record.
      if (a.empty() && b.empty() && mid.empty() && !c.Extra.Allocated()) continue;
      TcrosslinkExtra& more = c.Extra.Edit();
      more.DomainA = a;
      more.DomainB = b;
      more.DomainC = mid;
    }
  });
}

namespace {

// A valid Icrosslinker takes the linker's listed mass, otherwise the candidate's own Linkermass.
float LinkerMassOf(const Tcrosslink& c) {
  return c.Icrosslinker >= 0 && static_cast<size_t>(c.Icrosslinker) < Crosslinkers.size()
             ? Crosslinkers[static_cast<size_t>(c.Icrosslinker)].mass
             : c.Linkermass;
}

// Writes the four masses of candidate c from the set A and set B masses of its peptides:
// massOf(protein, peptide index, peptide) gives both.
template <typename MassOf>
void SetPairMasses(Tcrosslink& c, const MassOf& massOf) {
  const TPeptide* a = PeptideAt(c.ProteinA, c.PeptideA);
  const TPeptide* b = PeptideAt(c.ProteinB, c.PeptideB);
  // A candidate naming a missing peptide keeps its masses and gets no extra record.
  if (a == nullptr || b == nullptr) return;
  const auto [mAA, mAB] = massOf(c.ProteinA, c.PeptideA, *a);
  const auto [mBA, mBB] = massOf(c.ProteinB, c.PeptideB, *b);
  const float linker = LinkerMassOf(c);
  // Set masses come from unmodified peptides, so both peptides' modification masses are added
  // back: 1000 + 1200 + 138.068 + 0 + 15.995 gives 2354.063.
  const auto pairMass = [&](float massA, float massB) { return massA + massB + linker + a->Mods.Get().modmass + b->Mods.Get().modmass; };
  TcrosslinkExtra& more = c.Extra.Edit();
  // First letter: peptide A's set; second: peptide B's.
  more.MAA = pairMass(mAA, mBA);
  more.MAB = pairMass(mAA, mBB);
  more.MBA = pairMass(mAB, mBA);
  more.MBB = pairMass(mAB, mBB);
}

constexpr const char* kSetNames[2] = {"A", "B"};

using SetMasses = std::array<float, 2>;

// Per protein, for the peptides some candidate names: the masses of the first unmodified
// peptide of the same sequence in set A and in set B (0 when none). Looked up by peptide
// index, so that a candidate costs no text hashing.
class UnmodifiedMasses {
 public:
  // `named`: indices of the protein's peptides, any order, repeats allowed.
  void Build(const TProtein& protein, std::vector<int32_t> named) {
    // Sorted and unique, so Of can find an index by binary search.
    std::sort(named.begin(), named.end());
    named.erase(std::unique(named.begin(), named.end()), named.end());
    std::unordered_map<std::string_view, Entry> bySequence;
    bySequence.reserve(named.size());
    // Peptides of one sequence share an entry; the keys view the protein's sequences, which must
    // not change while Build runs.
    for (const int32_t k : named) bySequence.try_emplace(std::string_view(protein.Peptides[static_cast<size_t>(k)].sequence.str()));
    for (const TPeptide& p : protein.Peptides) {
      if (p.Mods.Get().modmass != 0) continue;
      for (int set = 0; set < 2; ++set) {
        if (!(p.SResidueSet == kSetNames[set])) continue;
        const auto it = bySequence.find(std::string_view(p.sequence.str()));
        // The first unmodified peptide of each set in protein order wins; found keeps later ones
        // out, and mass stays 0 when none.
        if (it != bySequence.end() && !it->second.found[set]) it->second.found[set] = true, it->second.mass[set] = p.mass;
      }
    }
    peptides_ = std::move(named);
    masses_.clear();
    masses_.reserve(peptides_.size());
    // at cannot fail: every named sequence was inserted above.
    for (const int32_t k : peptides_) masses_.push_back(bySequence.at(std::string_view(protein.Peptides[static_cast<size_t>(k)].sequence.str())).mass);
  }
  // Peptide k must be one of those named.
  SetMasses Of(int32_t k) const {
    const auto at = std::lower_bound(peptides_.begin(), peptides_.end(), k);
    // lower_bound gives the index's place in peptides_, which is its row in masses_.
    return masses_[static_cast<size_t>(at - peptides_.begin())];
  }

 private:
  struct Entry {
    bool found[2] = {false, false};
    SetMasses mass = {0, 0};
  };
  std::vector<int32_t> peptides_;
  std::vector<SetMasses> masses_;
};

}  // namespace

uint64_t CrosslinkCandidateBytes(bool pairMasses) {
  uint64_t sideRecords = 0;
  if (pairMasses)
    for (size_t i = 1; i < Crosslinks.size(); ++i) {
      const Tcrosslink& c = Crosslinks[i];
      // Candidates SetPairMasses will give a new record: both peptides exist and none is allocated
      // yet.
      sideRecords += !c.Extra.Allocated() && PeptideAt(c.ProteinA, c.PeptideA) != nullptr && PeptideAt(c.ProteinB, c.PeptideB) != nullptr;
    }
  // Capacity, not size: reserved room counts too.
  return uint64_t{Crosslinks.capacity()} * sizeof(Tcrosslink) + sideRecords * sizeof(TcrosslinkExtra);
}

void CalculateResidueSetPairMasses(int threads) {
  // The peptides each protein's candidates name, then their masses, each protein's on one
  // thread; then each candidate reads them and writes only its own masses: any order will do.
  std::vector<std::vector<int32_t>> named(Proteins.size());
  // Gathered on one thread; PeptideAt has checked both protein indexes before they index named.
  for (const Tcrosslink& c : Crosslinks)
    if (PeptideAt(c.ProteinA, c.PeptideA) != nullptr && PeptideAt(c.ProteinB, c.PeptideB) != nullptr) {
      named[static_cast<size_t>(c.ProteinA)].push_back(c.PeptideA);
      named[static_cast<size_t>(c.ProteinB)].push_back(c.PeptideB);
    }
  std::vector<UnmodifiedMasses> tables(Proteins.size());
  const std::ptrdiff_t proteins = static_cast<std::ptrdiff_t>(Proteins.size());
  ParallelFailure failure;
#pragma omp parallel for num_threads(std::max(1, threads)) schedule(dynamic, 1) if (threads > 1)
  // Entry 0 and proteins no candidate names keep an empty table that is never read: massOf only
  // runs for candidates whose peptides exist, and those named their proteins.
  for (std::ptrdiff_t p = 1; p < proteins; ++p)
    if (!named[static_cast<size_t>(p)].empty())
      failure.Run([&] {
        // Each protein's list is moved into its own table, so threads touch distinct entries.
        tables[static_cast<size_t>(p)].Build(Proteins[static_cast<size_t>(p)], std::move(named[static_cast<size_t>(p)]));
      });
  failure.Rethrow();
  const auto massOf = [&tables](int protein, int peptide, const TPeptide&) { return tables[static_cast<size_t>(protein)].Of(peptide); };
  const std::ptrdiff_t count = static_cast<std::ptrdiff_t>(Crosslinks.size());
#pragma omp parallel for num_threads(std::max(1, threads)) schedule(dynamic, 256) if (threads > 1)
  // The tables are read only from here, and each candidate writes only its own extra record.
  for (std::ptrdiff_t i = 1; i < count; ++i) failure.Run([&] { SetPairMasses(Crosslinks[static_cast<size_t>(i)], massOf); });
  failure.Rethrow();
}

void CalculateResidueSetPairMassesPlain() {
  // The first unmodified peptide of this sequence built from the set; 0 when none.
  const auto massIn = [](int protein, const TPeptide& peptide, int set) {
    // The same first-in-protein-order rule as UnmodifiedMasses, found by a full pass per peptide,
    // set and candidate.
    for (const TPeptide& p : Proteins[static_cast<size_t>(protein)].Peptides)
      if (p.sequence == peptide.sequence && p.SResidueSet == kSetNames[set] && p.Mods.Get().modmass == 0) return p.mass;
    return 0.0f;
  };
  const auto massOf = [&massIn](int protein, int, const TPeptide& peptide) {
    return SetMasses{massIn(protein, peptide, 0), massIn(protein, peptide, 1)};
  };
  for (size_t i = 1; i < Crosslinks.size(); ++i) SetPairMasses(Crosslinks[i], massOf);
}
