#include "crosslink/crosslink_candidates.h"

#include <algorithm>
#include <cstddef>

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
      if (a->ResidueSmod[k] > 0) sites += " " + std::to_string(k);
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

void CalculateResidueSetPairMasses(int threads) {
  // The first unmodified peptide of this sequence built from the set; 0 when none.
  const auto massOf = [](int protein, const std::string& sequence, const char* set) {
    for (const TPeptide& p : Proteins[static_cast<size_t>(protein)].Peptides)
      if (p.sequence == sequence && p.SResidueSet == set && p.modmass == 0) return p.mass;
    return 0.0f;
  };
  // Each candidate reads the peptides and writes only its own masses: any order will do.
  const std::ptrdiff_t count = static_cast<std::ptrdiff_t>(Crosslinks.size());
#pragma omp parallel for num_threads(std::max(1, threads)) schedule(dynamic, 256) if (threads > 1)
  for (std::ptrdiff_t i = 1; i < count; ++i) {
    Tcrosslink& c = Crosslinks[static_cast<size_t>(i)];
    const TPeptide* a = PeptideAt(c.ProteinA, c.PeptideA);
    const TPeptide* b = PeptideAt(c.ProteinB, c.PeptideB);
    if (a == nullptr || b == nullptr) continue;
    const float mAA = massOf(c.ProteinA, a->sequence, "A"), mAB = massOf(c.ProteinA, a->sequence, "B");
    const float mBA = massOf(c.ProteinB, b->sequence, "A"), mBB = massOf(c.ProteinB, b->sequence, "B");
    const float linker = c.Icrosslinker >= 0 && static_cast<size_t>(c.Icrosslinker) < Crosslinkers.size()
                             ? Crosslinkers[static_cast<size_t>(c.Icrosslinker)].mass
                             : c.Linkermass;
    const auto pairMass = [&](float massA, float massB) { return massA + massB + linker + a->modmass + b->modmass; };
    c.MAA = pairMass(mAA, mBA);
    c.MAB = pairMass(mAA, mBB);
    c.MBA = pairMass(mAB, mBA);
    c.MBB = pairMass(mAB, mBB);
  }
}
