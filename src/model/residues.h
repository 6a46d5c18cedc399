// Residue sets A and B (atom masses, the residue table, terminal and group masses), the
// one-step lookup of a residue mass by one-letter code, the two mass constants of every
// m/z conversion and the isotope-intensity model of deisotoping. Masses in Da, stored as
// float; sums of masses run in double.
#pragma once
#include <array>
#include <string>
#include <utility>
#include <vector>

#include "model/settings.h"

// HydrogenMass, the charge carrier of every m/z conversion, lives with the run state.
// Spacing of isotope peaks.
inline constexpr float NeutronMass = 1.008664f;
// Water added to a peptide's residue masses; the residue table subtracts the rounder value.
inline constexpr double PeptideWaterMass = 18.01056027;
inline constexpr double ResidueWaterMass = 18.010565;

struct TResidue {
  std::string SLN;  // one-letter code
  std::string TLN;  // three-letter code
  float mass = 0;   // residue mass: the free amino acid minus one water
  int Z = 0;        // 1 for the basic residues K, H and R
  int C = 0, H = 0, O = 0, N = 0, S = 0;  // atom counts of the free amino acid
  float Frequency = 0;                    // natural frequency, percent
};

constexpr int ResidueTableLength = 23;  // entry 0 blank, 1..20 standard, 21 J, 22 U
constexpr int StandardResidueCount = 20;

struct TresidueSet {
  std::vector<TResidue> Residue;  // ResidueTableLength entries once initialised
  std::string description;
  float CAtom = 0, Hatom = 0, Oatom = 0, NAtom = 0, SAtom = 0;
  float PAtom = 0;  // nothing sets it
  float MNterm = 0, MCterm = 0;
  float Mgly = 0, Mala = 0, MVal = 0, MLeu = 0, MIle = 0, MPro = 0, MCys = 0, MMet = 0, MTyr = 0, MPhe = 0,
        MTrp = 0, MThr = 0, MSer = 0, MArg = 0, MLys = 0, MHis = 0, MGlu = 0, MGln = 0, MAsp = 0, MAsn = 0;
  float Munk = 0;  // nothing sets it
  float MJJJ = 0, MUUU = 0;
  float water = 0, ammonia = 0, CO = 0;
};

// One lookup per set, indexed by the character code of a one-letter residue code; every
// other index holds 0.
struct Tresmasses {
  std::vector<float> residue;  // 1000 entries once built
};
constexpr int ResidueLookupLength = 1000;

// 0-based: entry 0 is set A ("Standard"), entry 1 set B ("15N labelled").
extern std::vector<TresidueSet> ResidueSets;
extern std::array<Tresmasses, 2> ResidueMassLookup;

// Isotope-intensity model of deisotoping; entry 0 is set but not read.
extern std::array<float, 9> IsotopeRatioSlope;
extern std::array<float, 9> IsotopeRatioOffset;

// Sizes ResidueSets to two sets of 23 entries with the fixed residue table (masses 0),
// sets the isotope model and the start-up flags of the run state.
void InitResidueSets();

// water, ammonia and CO of the set from its stored atom masses.
void UpdateGroupMasses(TresidueSet& set);

// Masses of entries 1..20 and their named fields from the set's atom masses: each atom
// count times atom mass rounded to float, the five products summed in double, minus
// ResidueWaterMass, stored as float.
void ComputeResidueMasses(TresidueSet& set);

// The named field of table entry 1..20 (Mgly for entry 1 ... MLeu for entry 20).
float TresidueSet::*NamedResidueMass(int entry);

// Fills both lookups from the residue tables of ResidueSets (entries 1..22).
void BuildResidueMasses();

// The mass of a one-letter code in set 0 or 1 as the lookup holds it; 0 for anything
// that is not a residue letter, a code of 1000 or more, or another set number.
float ResidueMass(char16_t code, int set);

// First index 0..22 of set A's table whose one-letter code equals code; "" gives 0 (the
// blank entry), and so does a code that is not in the table.
int GetResidueIndex(const std::string& code);

// The 20 ions of the built-in fragment group "Peptide" from a set's masses, in group
// order, each description preceded by prefix.
std::vector<std::pair<float, std::string>> PeptideGroupIons(const TresidueSet& set, const std::string& prefix);
