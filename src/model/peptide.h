// Peptide building: every peptide of the program is appended here, and the modification
// expansion builds modified copies through the scratch peptide WorkPeptide.
//
// Lists: a protein's Peptides keep a blank entry 0. Per-residue arrays of a peptide of n
// residues have length n + 1 and use 1..n. Masses in Da: a peptide's mass is the sum of
// its residue masses (lookup of its residue set) plus water, 18.01056027.
// Bad indices (protein, peptide, modification, residue position) change nothing.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "model/protein.h"
#include "model/residues.h"
#include "model/search_settings.h"

// The settings of AddPeptide as the main window shows them now (PeptideLimits in
// search_settings.h).
PeptideLimits ReadPeptideLimits();

// Appends a digestion product to the Peptides of WorkProtein unless it is shorter than the
// minimum length, heavier than MaxParentMass + 50 (residue sum without water; skipped when
// forced or CbExceedMass is checked) or, with CbSemiDigest checked, already in the list
// for the same residue set. `set` is "A" or "B" (anything but "B" weighs as A); a first
// position of 0 becomes 1. Rejections are silent.
void AddPeptide(std::string_view sequence, int first, bool semi, const std::string& set, int missed,
                bool force);
// The same with the settings read once by the caller.
void AddPeptide(const PeptideLimits& limits, std::string_view sequence, int first, bool semi,
                const std::string& set, int missed, bool force);

// A piece the caller has measured already, as AddPeptide would: `residueMasses` holds the
// mass of each of its residues in the piece's set, `residueSum` their running float sum
// from the first residue on, `basicResidues` its number of K, R and H. The digests keep
// these running while a piece grows by missed cleavages instead of summing every piece
// again.
struct MeasuredPiece {
  std::string_view sequence;
  const float* residueMasses = nullptr;
  float residueSum = 0;
  int basicResidues = 0;
  // Instead of residueMasses: the masses of the whole sequence the piece is cut from
  // (entry r for residue r) and the number of residues before the piece. The piece's
  // ResMass then reads them in place (a window) instead of holding a copy.
  const ResidueArray<float>* sequenceMasses = nullptr;
  size_t residuesBefore = 0;
  // When the sequence is a view of the cutter's text, the piece's text is a slice of it.
  SharedText::Cutter* cutter = nullptr;
};
void AddPeptide(const PeptideLimits& limits, const MeasuredPiece& piece, int first, bool semi,
                const std::string& set, int missed, bool force);

// Sets the Peptides of WorkProtein to their blank entry 0; every digest starts here.
void ResetWorkingPeptides();
// The same, and gives back the room the working list, its index and its spare buffers
// kept for the next digest of this thread.
void ReleaseWorkingPeptides();

// The protein the digests of this thread write: WorkProtein, or for the life of a
// ScopedDigestTarget on this thread, a protein of the caller's. Worker threads digest
// into proteins of their own beside the shared lists.
TProtein& DigestTarget();
class ScopedDigestTarget {
 public:
  explicit ScopedDigestTarget(TProtein& protein);
  ~ScopedDigestTarget();
  ScopedDigestTarget(const ScopedDigestTarget&) = delete;
  ScopedDigestTarget& operator=(const ScopedDigestTarget&) = delete;

 private:
  TProtein* previous_;
};

// Appends a mass-matched peptide (residue set A) to Proteins[protein] and makes it
// CurrentPeptide; nothing happens when it is shorter than the minimum length.
void AddPeptideToProtein(int protein, std::string_view sequence);

// 1 + the number of K, R and H.
int PeptideMaxCharge(std::string_view sequence);

// The modification expansion's steps on WorkPeptide and on stored peptides.
void LoadWorkingPeptide(int protein, int peptide);
void StoreWorkingPeptide(int protein);
void AddModificationToPeptide(int mod, int position);
void AddFixedModificationToPeptide(int protein, int peptide, int position, int mod);
// The residue's slot of the modification's kind is empty; False for bad indices.
bool IsModificationSiteFree(int protein, int peptide, int position, int mod);
// The protein holds a peptide equal to WorkPeptide (SameModifiedPeptide).
bool WorkingPeptideExists(int protein);

// The same steps on a peptide list and a working peptide of the caller's, for work that
// runs beside the shared lists (the expansion of several proteins at once).
// `work` gets `from` but keeps its own observations of a run; an appended copy starts
// without them.
void LoadPeptideCopy(const TPeptide& from, TPeptide& work);
void AppendPeptideCopy(std::vector<TPeptide>& list, const TPeptide& from);
// The same entry made by moving `from` in; `from` keeps only its observations of a run,
// which LoadPeptideCopy carries over.
void MovePeptideCopy(std::vector<TPeptide>& list, TPeptide& from);
// A variable (counted unless fixed) or a fixed modification at a residue of the peptide.
void AddModificationTo(TPeptide& peptide, int mod, int position);
void AddFixedModificationTo(TPeptide& peptide, int mod, int position);
bool ModificationSiteFree(const TPeptide& peptide, int position, int mod);
// The slot array that records a modification of this chemistry; null for kinds without one.
ResidueArray<int32_t> TPeptideMods::*ModificationSlot(const std::string& chemistry);
// A residue a modification can be added at: AddModificationTo leaves the peptide alone otherwise.
bool ModificationPositionValid(const TPeptide& p, int position);
// The duplicate test of the modification expansion: same sequence, residue set and mass
// (within 0.001 Da), and the same modification text or the same variable modifications
// on the same residues. Peptides that differ in mass are different peptides. A predefined
// site (DefModResidues) equals only the same site on the same residue, and never counts
// as a variable modification.
bool SameModifiedPeptide(const TPeptide& stored, const TPeptide& candidate);
