/*
 * Builds the two residue sets from a fixed table of amino-acid atom counts, derives each residue
 * mass from the set's atom masses, and maps one-letter codes to masses for fast lookup.
 * InitResidueSets runs first: it sizes both tables to 23 entries with zero masses.
 * ComputeResidueMasses then fills entries 1..20 and their named fields. BuildResidueMasses copies
 * the table masses into the per-set lookups that ResidueMass reads, so a mass changed later
 * reaches ResidueMass only after a rebuild. GetResidueIndex searches set A's table, and
 * PeptideGroupIons lists a set's named masses for the fragment group "Peptide".
 */
#include "model/residues.h"

#include "model/settings.h"

std::vector<TresidueSet> ResidueSets;
std::array<Tresmasses, 2> ResidueMassLookup;
std::array<float, 9> IsotopeRatioSlope;
std::array<float, 9> IsotopeRatioOffset;

namespace {

struct TableRow {
  const char* sln;
  const char* tln;
  int z, c, h, o, n, s;
  float frequency;
};

// Atom counts are those of the free amino acid: the residue plus one water.
constexpr std::array<TableRow, ResidueTableLength - 1> kResidueTable = {{
    {"G", "GLY", 0, 2, 5, 2, 1, 0, 7.4f},   {"A", "ALA", 0, 3, 7, 2, 1, 0, 7.4f},
    {"S", "SER", 0, 3, 7, 3, 1, 0, 8.1f},   {"P", "PRO", 0, 5, 9, 2, 1, 0, 5.0f},
    {"V", "VAL", 0, 5, 11, 2, 1, 0, 6.8f},  {"T", "THR", 0, 4, 9, 3, 1, 0, 6.2f},
    {"C", "CYS", 0, 3, 7, 2, 1, 1, 3.3f},   {"I", "I/L", 0, 6, 13, 2, 1, 0, 7.6f},
    {"N", "ASN", 0, 4, 8, 3, 2, 0, 4.4f},   {"D", "ASP", 0, 4, 7, 4, 1, 0, 5.9f},
    {"Q", "GLN", 0, 5, 10, 3, 2, 0, 3.7f},  {"K", "LYS", 1, 6, 14, 2, 2, 0, 7.2f},
    {"E", "GLU", 0, 5, 9, 4, 1, 0, 5.8f},   {"M", "MET", 0, 5, 11, 2, 1, 1, 1.8f},
    {"H", "HIS", 1, 6, 9, 2, 3, 0, 2.9f},   {"F", "PHE", 0, 9, 11, 2, 1, 0, 4.0f},
    {"R", "ARG", 1, 6, 14, 2, 4, 0, 4.4f},  {"Y", "TYR", 0, 9, 11, 3, 1, 0, 3.3f},
    {"W", "TRP", 0, 11, 12, 2, 2, 0, 1.3f}, {"L", "I/L", 0, 6, 13, 2, 1, 0, 7.6f},
    {"J", "JJJ", 0, 0, 0, 0, 0, 0, 0.0f},   {"U", "UUU", 0, 0, 0, 0, 0, 0, 0.0f},
}};

// Element i-1 is the named field of table entry i, so this order must match the first 20 rows of
// kResidueTable. ComputeResidueMasses and NamedResidueMass both rely on that pairing.
constexpr std::array<float TresidueSet::*, StandardResidueCount> kNamedMasses = {
    &TresidueSet::Mgly, &TresidueSet::Mala, &TresidueSet::MSer, &TresidueSet::MPro, &TresidueSet::MVal,
    &TresidueSet::MThr, &TresidueSet::MCys, &TresidueSet::MIle, &TresidueSet::MAsn, &TresidueSet::MAsp,
    &TresidueSet::MGln, &TresidueSet::MLys, &TresidueSet::MGlu, &TresidueSet::MMet, &TresidueSet::MHis,
    &TresidueSet::MPhe, &TresidueSet::MArg, &TresidueSet::MTyr, &TresidueSet::MTrp, &TresidueSet::MLeu};

// Group "Peptide": residues and the combinations of (nearly) the same mass.
struct GroupIon {
  // The named mass of the set that this ion takes, read through the member pointer when the group
  // is built.
  float TresidueSet::*mass;
  const char* description;
};
constexpr std::array<GroupIon, 19> kPeptideGroup = {{
    {&TresidueSet::Mgly, "G"},         {&TresidueSet::Mala, "A"},       {&TresidueSet::MSer, "S"},
    {&TresidueSet::MPro, "P"},         {&TresidueSet::MVal, "V"},       {&TresidueSet::MThr, "T"},
    {&TresidueSet::MCys, "C"},         {&TresidueSet::MLeu, "L/I"},     {&TresidueSet::MAsn, "N (or GG)"},
    {&TresidueSet::MAsp, "D"},         {&TresidueSet::MGln, "Q/GA/K"},  {&TresidueSet::MLys, "K/GA/Q)"},
    {&TresidueSet::MGlu, "E"},         {&TresidueSet::MMet, "M"},       {&TresidueSet::MHis, "H"},
    {&TresidueSet::MPhe, "F"},         {&TresidueSet::MArg, "R/VG"},    {&TresidueSet::MTyr, "Y"},
    {&TresidueSet::MTrp, "W/AD/SV/GE"},
}};
constexpr double kOxidation = 15.99;  // oxidised methionine

// A count times an atom mass, rounded to float as the table stores its products.
double Product(int count, float atomMass) { return static_cast<float>(count * static_cast<double>(atomMass)); }

}  // namespace

void InitResidueSets() {
  // Replaces any existing sets with two blank ones, so a repeat call also clears atom masses,
  // named masses and descriptions set since.
  ResidueSets.assign(2, TresidueSet{});
  for (TresidueSet& set : ResidueSets) {
    set.Residue.assign(ResidueTableLength, TResidue{});
    for (size_t i = 0; i < kResidueTable.size(); ++i) {
      const TableRow& row = kResidueTable[i];
      // Row i goes to entry i + 1, which leaves entry 0 blank with an empty code.
      TResidue& r = set.Residue[i + 1];
      r.SLN = row.sln;
      r.TLN = row.tln;
      r.Z = row.z;
      r.C = row.c;
      r.H = row.h;
      r.O = row.o;
      r.N = row.n;
      r.S = row.s;
      r.Frequency = row.frequency;
    }
  }
  IsotopeRatioSlope = {-0.02576f, 0.049889f, 0.029321f, 0.020406f, 0.012126f,
                       0.013333f, 0.006667f, 0.003333f, 0.001667f};
  IsotopeRatioOffset = {136, 0, -2.93f, -2.04f, -12, -26, -39, -58, -87};

  SettingsTabVisited = false;
  ModificationsTabVisited = false;
  UseResidueSetA = false;
  UseResidueSetB = true;
  PDBLoaded = false;
}

void UpdateGroupMasses(TresidueSet& set) {
  // Float atom masses are summed in double and rounded back to float once.
  set.water = static_cast<float>(2.0 * set.Hatom + set.Oatom);
  set.ammonia = static_cast<float>(static_cast<double>(set.NAtom) + 3.0 * set.Hatom);
  set.CO = static_cast<float>(static_cast<double>(set.CAtom) + set.Oatom);
}

void ComputeResidueMasses(TresidueSet& set) {
  // A set that InitResidueSets has not sized is left as it is.
  if (set.Residue.size() < ResidueTableLength) return;
  // Entries 21 (J) and 22 (U) are not computed here and keep whatever mass they hold.
  for (int i = 1; i <= StandardResidueCount; ++i) {
    TResidue& r = set.Residue[i];
    // Worked case with C 12, H 1.007825, O 15.994915 and N 14.003074: glycine's C2H5O2N gives 24 +
    // 5.039125 + 31.98983 + 14.003074 = 75.032029, less 18.010565, about 57.0215.
    double sum = Product(r.C, set.CAtom) + Product(r.H, set.Hatom) + Product(r.O, set.Oatom) +
                 Product(r.N, set.NAtom) + Product(r.S, set.SAtom);
    r.mass = static_cast<float>(sum - ResidueWaterMass);
    set.*kNamedMasses[i - 1] = r.mass;
  }
}

// at() throws std::out_of_range for an entry outside 1..20.
float TresidueSet::*NamedResidueMass(int entry) { return kNamedMasses.at(static_cast<size_t>(entry - 1)); }

void BuildResidueMasses() {
  for (size_t s = 0; s < ResidueMassLookup.size(); ++s) {
    std::vector<float>& lookup = ResidueMassLookup[s].residue;
    // Both lookups are zeroed before filling, so a set missing from ResidueSets leaves an all-zero
    // lookup.
    lookup.assign(ResidueLookupLength, 0.0f);
    if (s >= ResidueSets.size()) continue;
    const std::vector<TResidue>& table = ResidueSets[s].Residue;
    for (size_t i = 1; i < table.size(); ++i) {
      if (table[i].SLN.empty()) continue;
      lookup[static_cast<unsigned char>(table[i].SLN[0])] = table[i].mass;
    }
  }
}

float ResidueMass(char16_t code, int set) {
  if (set < 0 || set > 1) return 0;
  const std::vector<float>& lookup = ResidueMassLookup[static_cast<size_t>(set)].residue;
  // Before BuildResidueMasses has run, the lookup is empty, so every code returns 0.
  if (code >= lookup.size()) return 0;
  return lookup[code];
}

int GetResidueIndex(const std::string& code) {
  if (ResidueSets.empty()) return 0;
  const std::vector<TResidue>& table = ResidueSets[0].Residue;
  // Entry 0's empty code is checked first, which is why "" gives 0.
  for (size_t i = 0; i < table.size(); ++i)
    if (table[i].SLN == code) return static_cast<int>(i);
  return 0;
}

std::vector<std::pair<float, std::string>> PeptideGroupIons(const TresidueSet& set, const std::string& prefix) {
  std::vector<std::pair<float, std::string>> ions;
  ions.reserve(kPeptideGroup.size() + 1);
  for (const GroupIon& ion : kPeptideGroup) ions.emplace_back(set.*ion.mass, prefix + ion.description);
  // The 20th ion is methionine plus kOxidation, summed in double and labelled prefix + "O".
  ions.emplace_back(static_cast<float>(set.MMet + kOxidation), prefix + "O");
  return ions;
}
