// Residue sets A and B and the one-step residue-mass lookup.
// Set A uses the natural atom masses, set B the heavy nitrogen; masses in Da.
#pragma once
#include <array>
#include <string>
#include <vector>

struct TResidue {
  std::string SLN;  // one-letter code
  std::string TLN;
  float mass = 0;  // residue mass (amino acid minus water)
  int Z = 0;
  int C = 0, H = 0, O = 0, N = 0, S = 0;  // atom counts of the free amino acid
  float Frequency = 0;
};

struct TresidueSet {
  std::vector<TResidue> Residue;  // entries 1..22, entry 0 blank
  std::string description;
  float CAtom = 0, Hatom = 0, Oatom = 0, NAtom = 0, SAtom = 0, PAtom = 0;
  float water = 0, ammonia = 0, CO = 0;
};

struct Tresmasses {
  std::array<float, 1000> residue{};  // by character code; 0 for non-residues
};

extern std::vector<TresidueSet> ResidueSets;  // 0-based: 0 = set A, 1 = set B
extern std::array<Tresmasses, 2> ResidueMassLookup;
extern bool UseResidueSetA;
extern bool UseResidueSetB;

// The residue mass of a one-letter code in set 0 (A) or 1 (B); 0 for anything else.
float ResidueMass(char16_t code, int set);
