#include "model/residues.h"

#include "shell/startup_steps.h"

std::vector<TresidueSet> ResidueSets;
std::array<Tresmasses, 2> ResidueMassLookup;
bool UseResidueSetA = false;
bool UseResidueSetB = true;

namespace {

struct Row {
  const char* sln;
  const char* tln;
  int z, c, h, o, n, s;
};

constexpr Row kTable[] = {
    {"G", "GLY", 0, 2, 5, 2, 1, 0},  {"A", "ALA", 0, 3, 7, 2, 1, 0},  {"S", "SER", 0, 3, 7, 3, 1, 0},
    {"P", "PRO", 0, 5, 9, 2, 1, 0},  {"V", "VAL", 0, 5, 11, 2, 1, 0}, {"T", "THR", 0, 4, 9, 3, 1, 0},
    {"C", "CYS", 0, 3, 7, 2, 1, 1},  {"I", "I/L", 0, 6, 13, 2, 1, 0}, {"N", "ASN", 0, 4, 8, 3, 2, 0},
    {"D", "ASP", 0, 4, 7, 4, 1, 0},  {"Q", "GLN", 0, 5, 10, 3, 2, 0}, {"K", "LYS", 1, 6, 14, 2, 2, 0},
    {"E", "GLU", 0, 5, 9, 4, 1, 0},  {"M", "MET", 0, 5, 11, 2, 1, 1}, {"H", "HIS", 1, 6, 9, 2, 3, 0},
    {"F", "PHE", 0, 9, 11, 2, 1, 0}, {"R", "ARG", 1, 6, 14, 2, 4, 0}, {"Y", "TYR", 0, 9, 11, 3, 1, 0},
    {"W", "TRP", 0, 11, 12, 2, 2, 0}, {"L", "I/L", 0, 6, 13, 2, 1, 0}, {"J", "JJJ", 0, 0, 0, 0, 0, 0},
    {"U", "UUU", 0, 0, 0, 0, 0, 0},
};

void FillSet(TresidueSet& set, float nitrogen) {
  set.CAtom = 12.0f;
  set.Hatom = 1.007825f;
  set.Oatom = 15.994915f;
  set.NAtom = nitrogen;
  set.SAtom = 31.972072f;
  set.Residue.assign(23, TResidue{});
  for (int i = 0; i < 22; ++i) {
    const Row& r = kTable[i];
    TResidue& res = set.Residue[i + 1];
    res.SLN = r.sln;
    res.TLN = r.tln;
    res.Z = r.z;
    res.C = r.c, res.H = r.h, res.O = r.o, res.N = r.n, res.S = r.s;
    if (i < 20) {
      double m = double(float(r.c * set.CAtom)) + float(r.h * set.Hatom) + float(r.o * set.Oatom) +
                 float(r.n * set.NAtom) + float(r.s * set.SAtom);
      res.mass = static_cast<float>(m - 18.010565);
    }
  }
}

}  // namespace

void InitResidueSets() {
  ResidueSets.assign(2, TresidueSet{});
  FillSet(ResidueSets[0], 14.003074f);
  FillSet(ResidueSets[1], 15.000109f);
  UseResidueSetA = false;
  UseResidueSetB = true;
}

void BuildResidueMasses() {
  for (size_t s = 0; s < 2; ++s) {
    ResidueMassLookup[s].residue.fill(0);
    if (s >= ResidueSets.size()) continue;
    for (size_t i = 1; i < ResidueSets[s].Residue.size(); ++i) {
      const std::string& code = ResidueSets[s].Residue[i].SLN;
      if (code.size() == 1) ResidueMassLookup[s].residue[static_cast<unsigned char>(code[0])] = ResidueSets[s].Residue[i].mass;
    }
  }
}

float ResidueMass(char16_t code, int set) {
  if (set < 0 || set > 1 || code >= 1000) return 0;
  return ResidueMassLookup[set].residue[code];
}
