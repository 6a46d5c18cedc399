#include "crosslink/crosslink_candidates.h"

#include <algorithm>
#include <cstddef>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "model/globals.h"
#include "ui/log.h"

namespace {

const TPeptide* PeptideAt(int protein, int peptide) {
  if (protein < 1 || peptide < 1 || static_cast<size_t>(protein) >= Proteins.size()) return nullptr;
  const auto& peptides = Proteins[static_cast<size_t>(protein)].Peptides;
  if (static_cast<size_t>(peptide) >= peptides.size()) return nullptr;
  return &peptides[static_cast<size_t>(peptide)];
}

// Occurrences of the target among residues 1..n-1.
int CountTargets(const std::string& sequence, const std::string& target) {
  if (target.size() != 1 || sequence.empty()) return 0;
  int n = 0;
  for (size_t i = 0; i + 1 < sequence.size(); ++i)
    if (sequence[i] == target[0]) ++n;
  return n;
}

bool LinkableBy(const std::string& sequence, const std::string& target) {
  if (target == "*") return true;
  const int p = FirstTargetPosition(sequence, target);
  return p >= 1 && p < static_cast<int>(sequence.size());
}

}  // namespace

int FirstTargetPosition(const std::string& sequence, const std::string& target) {
  if (target.empty()) return 0;
  const size_t p = sequence.find(target);
  return p == std::string::npos ? 0 : static_cast<int>(p) + 1;
}

bool ResidueModified(const TPeptide& peptide, int position) {
  return position >= 1 && static_cast<size_t>(position) < peptide.ResidueSmod.size() &&
         peptide.ResidueSmod[static_cast<size_t>(position)] > 0;
}

void ActivateCrosslinkPeptides(const CrosslinkSettings& settings) {
  ui::Log("Activating peptides for cross-linking. ");
  const int64_t minLength = settings.minLength.Get();
  for (TProtein& protein : Proteins)
    for (TPeptide& p : protein.Peptides) p.CrossLinkableA = p.CrossLinkableB = p.CrossLinkableC = p.CrosslinkableN = false;
  if (CurrentCrosslinker < 0 || static_cast<size_t>(CurrentCrosslinker) >= Crosslinkers.size()) return;
  const TTypecrosslinker& linker = Crosslinkers[static_cast<size_t>(CurrentCrosslinker)];
  const std::string& rA = linker.TargetResA;
  const std::string& rB = linker.TargetResB;
  for (size_t i = 1; i < Proteins.size(); ++i) {
    auto& peptides = Proteins[i].Peptides;
    for (size_t j = 1; j < peptides.size(); ++j) {
      TPeptide& p = peptides[j];
      if (static_cast<int64_t>(p.sequence.size()) < minLength) continue;
      if (!p.Suffix.empty() && !settings.linkModified) continue;
      p.CrossLinkableA = LinkableBy(p.sequence, rA);
      p.CrossLinkableB = LinkableBy(p.sequence, rB);
      if (linker.amine && p.FirstRes == 1) p.CrosslinkableN = p.CrossLinkableA = p.CrossLinkableB = true;
      if (settings.threePeptides) {
        int count = CountTargets(p.sequence, rA);
        if (rB != rA) count += CountTargets(p.sequence, rB);
        if ((p.CrossLinkableA || p.CrossLinkableB) && count > 1) p.CrossLinkableC = true;
      }
    }
  }
}

bool AddCrosslinkCandidate(const std::string& description, const PendingCrosslink& pending) {
  const TPeptide* a = PeptideAt(pending.proteinA, pending.peptideA);
  const TPeptide* b = PeptideAt(pending.proteinB, pending.peptideB);
  if (a == nullptr || b == nullptr) return false;
  const int positionA = pending.positionA == 0 ? 1 : pending.positionA;
  const int positionB = pending.positionB == 0 ? 1 : pending.positionB;
  if (a->Modifications >= 1) {
    std::string sites;
    for (size_t k = 1; k < a->ResidueSmod.size(); ++k)
      if (a->ResidueSmod[k] > 0) sites.append(1, ' ').append(std::to_string(k));
    if (!sites.empty()) ui::Log("Debug: modified residues of peptide A:" + sites);
  }
  if (ResidueModified(*a, positionA) || ResidueModified(*b, positionB)) return false;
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
  c.ModificationA = a->Suffix;
  c.ModificationB = b->Suffix;
  c.Icrosslinker = CurrentCrosslinker;
  c.RelativeResA = positionA;
  c.RelativeResB = positionB;
  c.AbsoluteResA = a->FirstRes + positionA - 1;
  c.AbsoluteResB = b->FirstRes + positionB - 1;
  c.MassError = pending.massError;
  c.Totalmass = a->mass + pending.linkerMass + b->mass;
  c.Description = description;
  c.Linkermass = pending.linkerMass;
  return true;
}

void AssignCrosslinkDomains() {
  const auto domainOf = [](int protein, int residue) {
    std::string name;
    if (protein < 1 || static_cast<size_t>(protein) >= Proteins.size()) return name;
    const auto& domains = Proteins[static_cast<size_t>(protein)].Domain;
    for (size_t j = 1; j < domains.size(); ++j)
      if (domains[j].first <= residue && residue <= domains[j].last) name = domains[j].name;
    return name;
  };
  for (Tcrosslink& c : Crosslinks) {
    c.DomainA = domainOf(c.ProteinA, c.AbsoluteResA);
    c.DomainB = domainOf(c.ProteinB, c.AbsoluteResB);
    c.DomainC = c.ProteinC > 0 ? domainOf(c.ProteinC, c.AbsoluteResCA) : std::string();
  }
}

namespace {

float LinkerMassOf(const Tcrosslink& c) {
  return c.Icrosslinker >= 0 && static_cast<size_t>(c.Icrosslinker) < Crosslinkers.size()
             ? Crosslinkers[static_cast<size_t>(c.Icrosslinker)].mass
             : c.Linkermass;
}

// Writes the four masses of candidate c from the set A and set B masses of its peptides.
template <typename MassOf>
void SetPairMasses(Tcrosslink& c, const MassOf& massOf) {
  const TPeptide* a = PeptideAt(c.ProteinA, c.PeptideA);
  const TPeptide* b = PeptideAt(c.ProteinB, c.PeptideB);
  if (a == nullptr || b == nullptr) return;
  const float mAA = massOf(c.ProteinA, *a, 0), mAB = massOf(c.ProteinA, *a, 1);
  const float mBA = massOf(c.ProteinB, *b, 0), mBB = massOf(c.ProteinB, *b, 1);
  const float linker = LinkerMassOf(c);
  const auto pairMass = [&](float massA, float massB) { return massA + massB + linker + a->modmass + b->modmass; };
  c.MAA = pairMass(mAA, mBA);
  c.MAB = pairMass(mAA, mBB);
  c.MBA = pairMass(mAB, mBA);
  c.MBB = pairMass(mAB, mBB);
}

constexpr const char* kSetNames[2] = {"A", "B"};

// Per protein, the mass of the first unmodified peptide of each sequence in set A and in
// set B (0 when none), keyed by the sequence text the peptides hold.
class UnmodifiedMasses {
 public:
  void Build(const TProtein& protein) {
    masses_.reserve(protein.Peptides.size());
    for (const TPeptide& p : protein.Peptides) {
      if (p.modmass != 0) continue;
      for (int set = 0; set < 2; ++set) {
        if (!(p.SResidueSet == kSetNames[set])) continue;
        Entry& e = masses_[std::string_view(p.sequence.str())];
        if (!e.found[set]) e.found[set] = true, e.mass[set] = p.mass;
      }
    }
  }
  float Of(const std::string& sequence, int set) const {
    const auto it = masses_.find(std::string_view(sequence));
    return it != masses_.end() && it->second.found[set] ? it->second.mass[set] : 0.0f;
  }

 private:
  struct Entry {
    bool found[2] = {false, false};
    float mass[2] = {0, 0};
  };
  std::unordered_map<std::string_view, Entry> masses_;
};

}  // namespace

void CalculateResidueSetPairMasses(int threads) {
  // The tables of the proteins some candidate names, each built by one thread; then each
  // candidate reads them and writes only its own masses: any order will do.
  std::vector<char> named(Proteins.size(), 0);
  for (const Tcrosslink& c : Crosslinks)
    for (const int p : {c.ProteinA, c.ProteinB})
      if (p >= 1 && static_cast<size_t>(p) < Proteins.size()) named[static_cast<size_t>(p)] = 1;
  std::vector<UnmodifiedMasses> tables(Proteins.size());
  const std::ptrdiff_t proteins = static_cast<std::ptrdiff_t>(Proteins.size());
#pragma omp parallel for num_threads(std::max(1, threads)) schedule(dynamic, 1) if (threads > 1)
  for (std::ptrdiff_t p = 1; p < proteins; ++p)
    if (named[static_cast<size_t>(p)]) tables[static_cast<size_t>(p)].Build(Proteins[static_cast<size_t>(p)]);
  const auto massOf = [&tables](int protein, const TPeptide& peptide, int set) {
    return tables[static_cast<size_t>(protein)].Of(peptide.sequence.str(), set);
  };
  const std::ptrdiff_t count = static_cast<std::ptrdiff_t>(Crosslinks.size());
#pragma omp parallel for num_threads(std::max(1, threads)) schedule(dynamic, 256) if (threads > 1)
  for (std::ptrdiff_t i = 1; i < count; ++i) SetPairMasses(Crosslinks[static_cast<size_t>(i)], massOf);
}

void CalculateResidueSetPairMassesPlain() {
  // The first unmodified peptide of this sequence built from the set; 0 when none.
  const auto massOf = [](int protein, const TPeptide& peptide, int set) {
    for (const TPeptide& p : Proteins[static_cast<size_t>(protein)].Peptides)
      if (p.sequence == peptide.sequence && p.SResidueSet == kSetNames[set] && p.modmass == 0) return p.mass;
    return 0.0f;
  };
  for (size_t i = 1; i < Crosslinks.size(); ++i) SetPairMasses(Crosslinks[i], massOf);
}
