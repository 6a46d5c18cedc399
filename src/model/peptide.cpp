#include "model/peptide.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <functional>
#include <limits>
#include <span>
#include <unordered_map>

#include "model/globals.h"
#include "model/residues.h"
#include "model/sequence_utils.h"
#include "model/settings.h"
#include "ui/numbers.h"

namespace {

// Hash index over the working peptide list for the duplicate test of the semi-specific
// digest, which would otherwise compare every piece with every earlier one. It catches up
// with entries appended since its last use and starts over when the list got shorter.
struct WorkListIndex {
  std::unordered_multimap<size_t, int32_t> bySequence;
  size_t covered = 0;
};
// Each thread digests into its own target, with its own index and buffers.
thread_local WorkListIndex workIndex;
thread_local TProtein* digestTarget = nullptr;

size_t KeyOf(std::string_view sequence, std::string_view set) {
  return std::hash<std::string_view>{}(sequence) ^ (std::hash<std::string_view>{}(set) * 0x9e3779b97f4a7c15ULL);
}

bool WorkListHolds(std::string_view sequence, const std::string& set) {
  const auto& list = DigestTarget().Peptides;
  if (workIndex.covered > list.size()) {
    workIndex.bySequence.clear();
    workIndex.covered = 0;
  }
  for (; workIndex.covered < list.size(); ++workIndex.covered) {
    const TPeptide& p = list[workIndex.covered];
    workIndex.bySequence.emplace(KeyOf(p.sequence, p.SResidueSet), static_cast<int32_t>(workIndex.covered));
  }
  auto [it, end] = workIndex.bySequence.equal_range(KeyOf(sequence, set));
  for (; it != end; ++it) {
    const TPeptide& p = list[it->second];
    if (p.sequence == sequence && p.SResidueSet == set) return true;
  }
  return false;
}

// Mass arrays of the peptides dropped from the working list. The next digest reuses them,
// so digesting protein after protein does not allocate for every piece. They are bounded by
// the longest working list seen; an array that a stored copy still shares is left to it.
thread_local std::vector<ResidueArray<float>> spareMasses;

void KeepBuffers(TPeptide& p) {
  if (p.ResMass.Unique()) spareMasses.push_back(std::move(p.ResMass));
  p.ResMass.clear();
}

void ReuseBuffers(TPeptide& p) {
  if (spareMasses.empty()) return;
  p.ResMass = std::move(spareMasses.back());
  spareMasses.pop_back();
}

// Residue masses of n residues, indices 1..n; the slots stay empty, with no record.
void SizeResidueArrays(TPeptide& p, size_t n) { p.ResMass.assign(n + 1, 0.0f); }

// Fills ResMass from the lookup of the set and returns the running float sum.
float FillResidueMasses(TPeptide& p, std::string_view sequence, int set) {
  float sum = 0;
  const std::span<float> masses = p.ResMass.Mutable();
  for (size_t i = 0; i < sequence.size(); ++i) {
    const float m = ResidueMass(static_cast<unsigned char>(sequence[i]), set);
    masses[i + 1] = m;
    sum += m;
  }
  return sum;
}

bool IsBasic(char c) { return c == 'K' || c == 'R' || c == 'H'; }

bool ValidProtein(int protein) { return protein >= 1 && static_cast<size_t>(protein) < Proteins.size(); }

TPeptide* StoredPeptide(int protein, int peptide) {
  if (!ValidProtein(protein)) return nullptr;
  auto& list = Proteins[protein].Peptides;
  if (peptide < 0 || static_cast<size_t>(peptide) >= list.size()) return nullptr;
  return &list[peptide];
}

const Tmodification* ModificationAt(int mod) {
  if (mod < 1 || static_cast<size_t>(mod) >= Modifications.size()) return nullptr;
  return &Modifications[mod];
}

// The slot array that records a modification of this chemistry; null for other kinds.
template <typename Mods>
auto SlotOf(Mods& mods, const std::string& chemistry) -> decltype(&mods.ResidueSmod) {
  const auto slot = ModificationSlot(chemistry);
  return slot ? &(mods.*slot) : nullptr;
}

// The steps shared by variable and fixed modifications; the suffix gets
// `marker` name(position).
void ApplyModification(TPeptide& p, int mod, int position, std::string_view marker, bool countIt) {
  const Tmodification& m = Modifications[mod];
  TPeptideMods& mods = p.Mods.Edit();
  // Appended piece by piece: the expansion writes a suffix for every candidate it tries.
  char digits[16];
  const char* end = std::to_chars(std::begin(digits), std::end(digits), position).ptr;
  mods.Suffix.append(marker).append(m.Name).append(1, '(').append(digits, static_cast<size_t>(end - digits)).append(1, ')');
  p.mass = static_cast<float>(double(p.mass) + m.mass);
  p.ResMass.Set(position, static_cast<float>(double(p.ResMass[position]) + m.mass));
  if (auto* slot = SlotOf(mods, m.chemistry)) SetSlot(*slot, p.ResMass.size(), position, mod);
  if (countIt && !m.Fixed) ++mods.Modifications;
  mods.modmass = static_cast<float>(double(mods.modmass) + m.mass);
  if (mods.FirstModRes == 0) mods.FirstModRes = position;
  if (m.Xlinker) mods.DeadEndModified = true;
  mods.HighestModPriority = std::max(mods.HighestModPriority, m.Priority);
}


bool IsDefModResidue(const TPeptide& p, size_t residue) {
  const SharedArray<int32_t>& sites = p.Extra.Get().DefModResidues;
  return std::find(sites.begin(), sites.end(), static_cast<int32_t>(residue)) != sites.end();
}

// Both peptides carry the same predefined sites on the same residues.
bool SameDefModSites(const TPeptide& p, const TPeptide& w) {
  if (p.Extra.Get().DefModResidues.size() != w.Extra.Get().DefModResidues.size()) return false;
  for (const int32_t r : p.Extra.Get().DefModResidues) {
    const auto at = static_cast<size_t>(r);
    if (!IsDefModResidue(w, at) || at >= p.ResMass.size() || at >= w.ResMass.size() ||
        SlotAt(p.Mods.Get().ResidueSmod, at) != SlotAt(w.Mods.Get().ResidueSmod, at))
      return false;
  }
  return true;
}

// Places where both peptides hold the same variable modification in the same slot.
int SharedVariableModifications(const TPeptide& p, const TPeptide& w) {
  int k = 0;
  // Read whole once: a copy's slots are its source's with its own residues beside them.
  thread_local std::vector<int32_t> mine, theirs;
  auto count = [&](const ResidueArray<int32_t>& a, const ResidueArray<int32_t>& b, bool sideChain) {
    mine.resize(a.size());
    a.CopyTo(mine);
    theirs.resize(b.size());
    b.CopyTo(theirs);
    const size_t n = std::min(mine.size(), theirs.size());
    for (size_t j = 0; j < n; ++j) {
      const int32_t mod = mine[j];
      if (mod <= 0 || mod != theirs[j]) continue;
      if (sideChain && (IsDefModResidue(p, j) || IsDefModResidue(w, j))) continue;
      if (static_cast<size_t>(mod) < Modifications.size() && !Modifications[mod].Fixed) ++k;
    }
  };
  const TPeptideMods& pm = p.Mods.Get();
  const TPeptideMods& wm = w.Mods.Get();
  count(pm.ResidueSmod, wm.ResidueSmod, true);
  count(pm.ResidueCmod, wm.ResidueCmod, false);
  count(pm.ResidueNmod, wm.ResidueNmod, false);
  return k;
}

}  // namespace

PeptideLimits ReadPeptideLimits() { return CurrentSearchSettings().peptide; }

void AddPeptide(std::string_view sequence, int first, bool semi, const std::string& set, int missed, bool force) {
  AddPeptide(ReadPeptideLimits(), sequence, first, semi, set, missed, force);
}

void AddPeptide(const PeptideLimits& limits, std::string_view sequence, int first, bool semi, const std::string& set,
                int missed, bool force) {
  if (static_cast<int64_t>(sequence.size()) < limits.minLength) return;
  const int setIndex = set == "B" ? 1 : 0;
  thread_local std::vector<float> masses;
  masses.resize(sequence.size());
  MeasuredPiece piece{sequence, masses.data(), 0.0f, 0};
  for (size_t i = 0; i < sequence.size(); ++i) {
    masses[i] = ResidueMass(static_cast<unsigned char>(sequence[i]), setIndex);
    piece.residueSum += masses[i];
    piece.basicResidues += IsBasic(sequence[i]);
  }
  AddPeptide(limits, piece, first, semi, set, missed, force);
}

void AddPeptide(const PeptideLimits& limits, const MeasuredPiece& piece, int first, bool semi, const std::string& set,
                int missed, bool force) {
  const std::string_view sequence = piece.sequence;
  const size_t n = sequence.size();
  if (static_cast<int64_t>(n) < limits.minLength) return;
  if (first == 0) first = 1;
  const float sum = piece.residueSum;
  if (!force && double(sum) > double(MaxParentMass) + 50.0 && !limits.exceedMass) return;
  if (limits.semiDigest && WorkListHolds(sequence, set)) return;

  auto& list = DigestTarget().Peptides;
  if (list.empty()) list.emplace_back();
  TPeptide& p = list.emplace_back();
  // With both residue sets a piece comes once per set, one after the other: one text.
  const TPeptide& before = list[list.size() - 2];
  if (before.FirstRes == first && before.sequence.size() == n && before.sequence == sequence) {
    p.sequence = before.sequence;
  } else if (piece.cutter) {
    p.sequence = piece.cutter->Of(sequence);
  } else {
    p.sequence.assign(sequence);
  }
  p.FirstRes = first;
  p.SemiTryptic = semi;
  p.SResidueSet = set;
  p.MissedCleavages = missed;
  p.maxcharge = 1 + piece.basicResidues;
  if (piece.sequenceMasses) {
    p.ResMass = ResidueArray<float>::Window(*piece.sequenceMasses, piece.residuesBefore, n + 1);
  } else {
    ReuseBuffers(p);
    SizeResidueArrays(p, n);
    std::copy(piece.residueMasses, piece.residueMasses + n, p.ResMass.Mutable().begin() + 1);
  }
  p.mass = static_cast<float>(double(sum) + PeptideWaterMass);
}

TProtein& DigestTarget() { return digestTarget ? *digestTarget : WorkProtein; }

ScopedDigestTarget::ScopedDigestTarget(TProtein& protein) : previous_(digestTarget) {
  digestTarget = &protein;
  workIndex.bySequence.clear();
  workIndex.covered = 0;
}

ScopedDigestTarget::~ScopedDigestTarget() {
  digestTarget = previous_;
  workIndex.bySequence.clear();
  workIndex.covered = 0;
}

void ResetWorkingPeptides() {
  auto& list = DigestTarget().Peptides;
  for (size_t i = 1; i < list.size(); ++i) KeepBuffers(list[i]);
  list.resize(1);
  list[0] = TPeptide{};
  workIndex.bySequence.clear();
  workIndex.covered = 0;
}

void ReleaseWorkingPeptides() {
  std::vector<TPeptide>().swap(DigestTarget().Peptides);
  std::vector<ResidueArray<float>>().swap(spareMasses);
  workIndex = WorkListIndex{};
  ResetWorkingPeptides();
}

void AddPeptideToProtein(int protein, std::string_view sequence) {
  if (!ValidProtein(protein)) return;
  if (static_cast<int64_t>(sequence.size()) < ReadPeptideLimits().minLength) return;
  auto& list = Proteins[protein].Peptides;
  if (list.empty()) list.emplace_back();
  TPeptide& p = list.emplace_back();
  CurrentPeptide = static_cast<int32_t>(list.size() - 1);
  p.sequence.assign(sequence);
  SizeResidueArrays(p, sequence.size());
  p.mass = static_cast<float>(double(FillResidueMasses(p, sequence, 0)) + PeptideWaterMass);
  p.MassMatched = true;
  Proteins[protein].L1accept = true;
}

int PeptideMaxCharge(std::string_view sequence) { return CountBasicResidues(sequence, 1); }

namespace {

// The observations of a run that a working peptide keeps while others are loaded into it.
struct RunObservations {
  bool FixedMod = false;
  bool observedinMS1 = false;
  int32_t AvgRETN = 0;
  int32_t CumRetn = 0;
  int32_t BestResult = 0;
  float BestScore = 0;
};

RunObservations ObservationsOf(const TPeptide& p) {
  const TPeptideExtra& e = p.Extra.Get();
  return {e.FixedMod, e.observedinMS1, e.AvgRETN, e.CumRetn, e.BestResult, e.BestScore};
}

void SetObservations(TPeptide& p, const RunObservations& o) {
  TPeptideExtra& e = p.Extra.Edit();
  e.FixedMod = o.FixedMod;
  e.observedinMS1 = o.observedinMS1;
  e.AvgRETN = o.AvgRETN;
  e.CumRetn = o.CumRetn;
  e.BestResult = o.BestResult;
  e.BestScore = o.BestScore;
}

// An appended copy starts without the observations of a run; one without a side record
// has none to clear.
void ClearObservations(TPeptide& copy) {
  if (copy.Extra.Allocated()) SetObservations(copy, {});
}

}  // namespace

void LoadPeptideCopy(const TPeptide& from, TPeptide& work) {
  const bool kept = work.Extra.Allocated();
  const RunObservations mine = ObservationsOf(work);
  work = from;
  if (kept || work.Extra.Allocated()) SetObservations(work, mine);
}

void AppendPeptideCopy(std::vector<TPeptide>& list, const TPeptide& from) {
  // Built from `from` directly: a blank entry first would cost a clearing of its bytes.
  ClearObservations(list.emplace_back(from));
}

void MovePeptideCopy(std::vector<TPeptide>& list, TPeptide& from) {
  // A moved record keeps its plain fields in `from`; its side records go with the move,
  // so the observations are put back.
  const bool kept = from.Extra.Allocated();
  const RunObservations mine = ObservationsOf(from);
  TPeptide& copy = list.emplace_back(std::move(from));
  ClearObservations(copy);
  if (kept) SetObservations(from, mine);
}

void AddModificationTo(TPeptide& peptide, int mod, int position) {
  const Tmodification* m = ModificationAt(mod);
  if (!m || !ModificationPositionValid(peptide, position)) return;
  ApplyModification(peptide, mod, position, " ", true);
}

void AddFixedModificationTo(TPeptide& peptide, int mod, int position) {
  const Tmodification* m = ModificationAt(mod);
  if (!m || !ModificationPositionValid(peptide, position)) return;
  ApplyModification(peptide, mod, position, " fix:", false);
}

ResidueArray<int32_t> TPeptideMods::*ModificationSlot(const std::string& chemistry) {
  if (chemistry == "X" || chemistry == "S") return &TPeptideMods::ResidueSmod;
  if (chemistry == "C") return &TPeptideMods::ResidueCmod;
  if (chemistry == "N") return &TPeptideMods::ResidueNmod;
  return nullptr;
}

bool ModificationPositionValid(const TPeptide& p, int position) {
  // A slot array written is as long as the peptide, so the residue masses bound them all.
  return position >= 1 && static_cast<size_t>(position) < p.ResMass.size();
}

bool ModificationSiteFree(const TPeptide& peptide, int position, int mod) {
  const Tmodification* m = ModificationAt(mod);
  if (!m) return false;
  const auto* slot = SlotOf(peptide.Mods.Get(), m->chemistry);
  if (!slot) return true;
  if (position < 0 || static_cast<size_t>(position) >= peptide.ResMass.size()) return false;
  return SlotAt(*slot, static_cast<size_t>(position)) <= 0;
}

void LoadWorkingPeptide(int protein, int peptide) {
  if (const TPeptide* p = StoredPeptide(protein, peptide)) LoadPeptideCopy(*p, WorkPeptide);
}

void StoreWorkingPeptide(int protein) {
  if (!ValidProtein(protein)) return;
  auto& list = Proteins[protein].Peptides;
  if (list.empty()) list.emplace_back();
  AppendPeptideCopy(list, WorkPeptide);
}

void AddModificationToPeptide(int mod, int position) { AddModificationTo(WorkPeptide, mod, position); }

void AddFixedModificationToPeptide(int protein, int peptide, int position, int mod) {
  if (TPeptide* p = StoredPeptide(protein, peptide)) AddFixedModificationTo(*p, mod, position);
}

bool IsModificationSiteFree(int protein, int peptide, int position, int mod) {
  const TPeptide* p = StoredPeptide(protein, peptide);
  return p != nullptr && ModificationSiteFree(*p, position, mod);
}

bool WorkingPeptideExists(int protein) {
  if (!ValidProtein(protein)) return false;
  for (const TPeptide& p : Proteins[protein].Peptides)
    if (SameModifiedPeptide(p, WorkPeptide)) return true;
  return false;
}

bool SameModifiedPeptide(const TPeptide& p, const TPeptide& w) {
  if (p.sequence != w.sequence || p.SResidueSet != w.SResidueSet) return false;
  // A different mass means different modifications, whatever the slots say.
  if (std::abs(double(p.mass) - double(w.mass)) > 0.001) return false;
  if (p.Mods.Get().Suffix == w.Mods.Get().Suffix) return true;
  if (!SameDefModSites(p, w)) return false;
  const int k = SharedVariableModifications(p, w);
  return k >= 1 && k >= w.Mods.Get().Modifications;
}
