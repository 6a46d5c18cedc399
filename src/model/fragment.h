// Fragment-list records: the theoretical fragment list Tfragment (one shared instance,
// CidFragment, in globals.h), the per-residue ion table of the experimental fragmentation
// and the internal-fragment record.
//
// Tfragment is 0-based with no blank entry: after k appended ions every array has length
// k and the ions sit at 0..k-1 in the order they were appended. All its arrays grow
// together through AppendFragment, so any index below FragmentCount is valid in each of
// them; the arrays no builder writes (Labelling, ObservedIntensity, ...) hold zeros.
// Units: m/z in thomson, masses in Da.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "model/peak_label.h"

struct Tfragment {
  std::vector<float> mz;
  std::vector<int32_t> Z;
  std::vector<PeakLabel> ion;  // "b", "a", "y", "x", "ob", "*b", "c*", ...
  std::vector<int32_t> count;    // residues in the fragment
  std::vector<bool> observed;    // set by the matcher
  std::vector<float> Labelling;
  std::vector<int32_t> Ionoffset;  // written by the ETD and custom ladders
  std::vector<PeakLabel> ABC;      // peptide the ion belongs to: "A", "B" or "C"
  std::vector<std::string> sequence;
  std::vector<int32_t> IonMaxCharge;
  std::vector<float> ObservedIntensity;
  std::vector<float> ObservedMZ;
  std::vector<bool> byconflict;
  std::vector<bool> CarriesXlink;
};

// One ion as a ladder builder appends it.
struct FragmentEntry {
  float mz = 0;
  int32_t Z = 0;
  std::string ion;
  int32_t count = 0;
  std::string ABC = "A";
  std::string sequence;
  int32_t IonMaxCharge = 0;
  int32_t Ionoffset = 0;
};

// Empties every array.
void ClearFragments(Tfragment& list);
// Appends one ion to every array at once; observed starts False.
void AppendFragment(Tfragment& list, const FragmentEntry& entry);
int FragmentCount(const Tfragment& list);

struct TFragmentIon {
  float mass = 0;  // neutral fragment mass
  int32_t Z = 0;
  float MZ = 0;
  bool Observed = false;
  std::string Description;
  int32_t Count = 0;
};

// The ions of one residue position of the experimental per-residue table.
struct TNewFragment {
  std::vector<TFragmentIon> AIon, BIon, CIon, XIon, YIon, ZIon;
  std::vector<TFragmentIon> DNIon, VNIon, WNIon;  // d, v, w ions of the N-terminal side
  std::vector<TFragmentIon> DCIon, VCIon, WCIon;  // d, v, w ions of the C-terminal side
  std::vector<TFragmentIon> LossH2O, LossNH3, LossSO2;
  std::string Sequence;
  bool NSide = false;
};

// A piece of a peptide that lacks both of its termini.
struct TInternalFragment {
  std::string sequence;
  float mass = 0;  // neutral: sum of the residue masses of the piece
  float mz = 0;
  int32_t charge = 0;  // 1 or 2
  bool PeptideA = false;
  bool ContainsXsite = false;
};
