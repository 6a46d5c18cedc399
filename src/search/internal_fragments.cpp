/*
 * Lists internal fragments by walking each peptide's pieces from residue 2 on, growing a piece one
 * residue at a time so that its mass is a running sum. The single-peptide list keeps pieces of
 * three or more residues with charge 0. The pair list keeps every piece with charges 1 and 2, then
 * joins link-marked pieces of peptides A and B. InternalFragmentMz repeats the single-peptide walk
 * without touching the shared list.
 */
#include "search/internal_fragments.h"

#include <string>
#include <vector>

#include "model/globals.h"
#include "model/residues.h"
#include "model/settings.h"

namespace {

const TPeptide* FindPeptide(int protein, int peptide) {
  if (protein < 1 || peptide < 1 || protein >= static_cast<int>(Proteins.size())) return nullptr;
  const auto& peptides = Proteins[static_cast<size_t>(protein)].Peptides;
  if (peptide >= static_cast<int>(peptides.size())) return nullptr;
  return &peptides[static_cast<size_t>(peptide)];
}

void StartList() { InternalFragments.assign(1, TInternalFragment{}); }

float SinglyChargedMz(float mass) { return mass + HydrogenMass; }
// For mass M and hydrogen mass h, these give M + h and M/2 + h.
float DoublyChargedMz(float mass) { return (mass + 2 * HydrogenMass) / 2; }

void AppendBothCharges(const std::string& sequence, float mass, bool tagCharge, bool peptideA, bool xsite) {
  TInternalFragment f{sequence, mass, SinglyChargedMz(mass), tagCharge ? 1 : 0, peptideA, xsite};
  InternalFragments.push_back(f);
  f.mz = DoublyChargedMz(mass);
  f.charge = tagCharge ? 2 : 0;
  InternalFragments.push_back(std::move(f));
}

// Calls visit(start, end, mass) for every piece S[s..e], s from 2 to L-1, e from s to L.
template <typename Visit>
void ForEachInternalPiece(const TPeptide& peptide, Visit visit) {
  const int set = peptide.SResidueSet == "B" ? 1 : 0;
  const std::string_view s = peptide.sequence.str();
  const int length = static_cast<int>(s.size());
  // For length 5, starts 2 to 4 give 4, 3 and 2 pieces. Those of three residues or more are 2–4,
  // 2–5 and 3–5.
  for (int start = 2; start <= length - 1; ++start) {
    float mass = 0;
    for (int end = start; end <= length; ++end) {
      mass += ResidueMass(static_cast<unsigned char>(s[static_cast<size_t>(end - 1)]), set);
      visit(start, end, mass);
    }
  }
}

void AppendPairPeptide(const TPeptide* peptide, int link, bool isA) {
  if (peptide == nullptr) return;
  ForEachInternalPiece(*peptide, [&](int start, int end, float mass) {
    const std::string piece = peptide->sequence.substr(static_cast<size_t>(start - 1), static_cast<size_t>(end - start + 1));
    AppendBothCharges(piece, mass, true, isA, start == link || end == link);
  });
}

}  // namespace

void InternalFragmentsOfPeptide(int protein, int peptide) {
  const TPeptide* p = FindPeptide(protein, peptide);
  if (p == nullptr) return;
  StartList();
  ForEachInternalPiece(*p, [&](int start, int end, float mass) {
    // Unlike the pair list, pieces shorter than three residues are dropped here, and both entries
    // carry charge 0.
    if (end - start + 1 >= 3)
      AppendBothCharges(p->sequence.substr(static_cast<size_t>(start - 1), static_cast<size_t>(end - start + 1)), mass,
                        false, false, false);
  });
}

void InternalFragmentMz(const TPeptide& peptide, std::vector<float>& mz) {
  mz.clear();
  ForEachInternalPiece(peptide, [&](int start, int end, float mass) {
    if (end - start + 1 < 3) return;
    mz.push_back(SinglyChargedMz(mass));
    mz.push_back(DoublyChargedMz(mass));
  });
}

void InternalFragmentsOfPair(int proteinA, int peptideA, int proteinB, int peptideB, int linkA, int linkB) {
  StartList();
  AppendPairPeptide(FindPeptide(proteinA, peptideA), linkA, true);
  const size_t firstB = InternalFragments.size();
  AppendPairPeptide(FindPeptide(proteinB, peptideB), linkB, false);
  const size_t end = InternalFragments.size();
  for (size_t k = 1; k < firstB; ++k) {
    if (!InternalFragments[k].ContainsXsite) continue;
    // Only entries below end take part in joining, so the joined entries appended here are never
    // joined again.
    for (size_t l = firstB; l < end; ++l) {
      // References are taken afresh each round because the append below may move the list. Each A
      // and B piece pair matches at charge 1 and at charge 2, and each match appends two entries,
      // so one piece pair gives four.
      const TInternalFragment& a = InternalFragments[k];
      const TInternalFragment& b = InternalFragments[l];
      if (!b.ContainsXsite || b.charge != a.charge) continue;
      AppendBothCharges(a.sequence + " X " + b.sequence, a.mass + b.mass, true, false, true);
    }
  }
}
