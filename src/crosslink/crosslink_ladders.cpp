/*
 * Builds the fragment ion ladders of a cross-link candidate by walking each linked peptide residue
 * by residue, with a series type (CidSeries or EtdSeries) choosing which ions each step writes.
 * BuildLadders looks up the candidate's peptides in Crosslinks and Proteins and works out, for
 * each peptide, the mass and charges its link site adds. It hands each peptide to WalkPeptide,
 * where AddResidue grows the running mass and the count of basic sites. The series writers turn
 * each step into m/z values and push them through Append, which keeps the parallel arrays of the
 * Tfragment the same length. The public entry points differ only in the target list and the
 * series.
 */
#include "crosslink/crosslink_ladders.h"

#include <array>
#include <cstddef>
#include <string>

#include "model/globals.h"
#include "model/ladder_cid.h"
#include "model/ladder_input.h"
#include "model/settings.h"

namespace {

// Subtracted from the b and y masses for the "SO2" ions, written only when the ladder composition
// reports CMO.
constexpr double kSO2Mass = 63.96189;

// A link on one residue of a peptide: what every fragment holding that residue gains.
struct LinkSite {
  int position = 0;  // 1-based residue of the peptide, 0 = none
  double mass = 0;   // linker(s) and partner peptide(s), Da
  // Charges the partner brings; they are added to the basic count, so every fragment that holds
  // the site gets a higher ionMaxCharge.
  int maxCharge = 0;
};

struct LinkedPeptide {
  const TPeptide* peptide = nullptr;
  // Indexes kLetters and each label array of Labels.
  int letter = 0;  // 0 = A, 1 = B, 2 = C
  // A and B use only the first site; C uses both, one per partner. An unused site keeps position 0
  // and never matches, since residues start at 1.
  std::array<LinkSite, 2> sites{};
};

// Index 0 and any index past the end give nullptr for both the protein and the peptide.
const TPeptide* PeptideAt(int protein, int peptide) {
  if (protein < 1 || peptide < 1 || static_cast<size_t>(protein) >= Proteins.size()) return nullptr;
  const auto& peptides = Proteins[static_cast<size_t>(protein)].Peptides;
  if (static_cast<size_t>(peptide) >= peptides.size()) return nullptr;
  return &peptides[static_cast<size_t>(peptide)];
}

// Appends one ion to every array of the list without building a record first: the
// evaluation builds these ladders for every candidate and fitting scan.
void Append(Tfragment& list, float mz, int z, const PeakLabel& ion, int count, const PeakLabel& abc,
            const std::string& sequence, int ionMaxCharge) {
  // One entry goes into every array, so all arrays stay aligned by ion index. The observation
  // fields start as false or 0.
  list.mz.push_back(mz);
  list.Z.push_back(z);
  list.ion.push_back(ion);
  list.count.push_back(count);
  list.observed.push_back(false);
  list.Labelling.push_back(0);
  list.Ionoffset.push_back(0);
  list.ABC.push_back(abc);
  list.sequence.push_back(sequence);
  list.IonMaxCharge.push_back(ionMaxCharge);
  list.ObservedIntensity.push_back(0);
  list.ObservedMZ.push_back(0);
  list.byconflict.push_back(false);
  list.CarriesXlink.push_back(false);
}

// The peptide tag stored in ABC for each ion.
const std::array<PeakLabel, 3> kLetters{"A", "B", "C"};

struct Labels {
  std::array<PeakLabel, 3> b, a, y, cStar, cPrime, cDouble, aEtd, zStar, zPrime, zDouble, yEtd;
};
const Labels& SeriesLabels() {
  // Built once on first use. The brace groups follow the member order of Labels, and the ETD a and
  // y texts equal the CID ones.
  static const Labels labels{
      {"b(A)", "b(B)", "b(C)"},    {"a(A)", "a(B)", "a(C)"},       {"y(A)", "y(B)", "y(C)"},
      {"c*(A)", "c*(B)", "c*(C)"}, {"c'(A)", "c'(B)", "c'(C)"},    {"c''(A)", "c''(B)", "c''(C)"},
      {"a(A)", "a(B)", "a(C)"},    {"z*(A)", "z*(B)", "z*(C)"},    {"z'(A)", "z'(B)", "z'(C)"},
      {"z''(A)", "z''(B)", "z''(C)"}, {"y(A)", "y(B)", "y(C)"}};
  return labels;
}
const PeakLabel kOb{"ob"}, kStarB{"*b"}, kSO2{"SO2"}, kOy{"oy"}, kStarY{"*y"};

// One fragment step as the series writers see it.
struct Step {
  float mass = 0;  // running mass M, link masses included
  int count = 0;   // ion number
  int ionMaxCharge = 0;
  std::string sequence;
};

class CidSeries {
 public:
  // countedOnly: only the ions the hit counters and the a1 test read (b, y, a1).
  CidSeries(const TresidueSet& set, std::string_view sequence, int letter, bool countedOnly)
      : set_(set), letter_(letter), a1Only_(countedOnly) {
    // The composition flags switch the neutral-loss series on for A and B, and only when
    // countedOnly is false.
    const LadderComposition comp = ComposeLadder(sequence);
    // Peptide C gets only its b and y ions.
    dest_ = !countedOnly && letter < 2 && comp.DEST;
    knqr_ = !countedOnly && letter < 2 && comp.KNQR;
    cmo_ = !countedOnly && letter < 2 && comp.CMO;
  }
  static constexpr bool kWritesSequence = true;

  // b m/z is (M + z·H)/z and a is b minus CO. For example, M = 500 and z = 2 give about 251.007
  // for b.
  void NTerminal(Tfragment& list, const Step& s, int z) const {
    const double h = HydrogenMass, m = s.mass, zd = z;
    const Labels& l = SeriesLabels();
    Add(list, (m + zd * h) / zd, z, l.b[Index()], s);
    // a ions are written for A and B only; countedOnly keeps just a1 (count 1) for the a1 test.
    if (letter_ < 2 && (!a1Only_ || s.count == 1)) Add(list, (m + zd * h - set_.CO) / zd, z, l.a[Index()], s);
    if (dest_) Add(list, (m + zd * h - set_.water) / zd, z, kOb, s);
    if (knqr_) Add(list, (m + zd * h - set_.ammonia) / zd, z, kStarB, s);
    if (cmo_) Add(list, (m + zd * h - kSO2Mass) / zd, z, kSO2, s);
  }
  void CTerminal(Tfragment& list, const Step& s, int z) const {
    const double h = HydrogenMass, m = s.mass, zd = z, water = set_.water;
    const Labels& l = SeriesLabels();
    Add(list, (m + water + zd * h) / zd, z, l.y[Index()], s);
    // oy is y without the water, i.e. the same formula as b but on the C-terminal mass.
    if (dest_) Add(list, (m + zd * h) / zd, z, kOy, s);
    if (knqr_) Add(list, (m + water - set_.ammonia + zd * h) / zd, z, kStarY, s);
    if (cmo_) Add(list, (m + water - kSO2Mass + zd * h) / zd, z, kSO2, s);
  }

 private:
  size_t Index() const { return static_cast<size_t>(letter_); }
  void Add(Tfragment& list, double mz, int z, const PeakLabel& ion, const Step& s) const {
    Append(list, static_cast<float>(mz), z, ion, s.count, kLetters[Index()], s.sequence, s.ionMaxCharge);
  }
  const TresidueSet& set_;
  int letter_;
  bool a1Only_;
  bool dest_ = false, knqr_ = false, cmo_ = false;
};

class EtdSeries {
 public:
  // Ignores the sequence: the ETD ions carry an empty fragment text and ionMaxCharge 0.
  EtdSeries(const TresidueSet& set, std::string_view, int letter, bool countedOnly)
      : set_(set), letter_(letter), a1Only_(countedOnly) {}
  static constexpr bool kWritesSequence = false;

  void NTerminal(Tfragment& list, const Step& s, int z) const {
    const double h = HydrogenMass, m = s.mass, zd = z, hAtom = set_.Hatom;
    const Labels& l = SeriesLabels();
    // c* is the b mass plus one N atom and three H atoms, computed in double and rounded to float.
    // c' and c'' add one and two H atoms per charge to that rounded value.
    const float cStar = static_cast<float>((m + zd * h + set_.NAtom + 3 * hAtom) / zd);
    Add(list, cStar, z, l.cStar, s);
    Add(list, cStar + hAtom / zd, z, l.cPrime, s);
    Add(list, cStar + 2 * hAtom / zd, z, l.cDouble, s);
    // Unlike CID, ETD writes a ions for every letter, including C.
    if (!a1Only_ || s.count == 1) Add(list, (m + zd * h - set_.CO) / zd, z, l.aEtd, s);
  }
  void CTerminal(Tfragment& list, const Step& s, int z) const {
    const double h = HydrogenMass, m = s.mass, zd = z, hAtom = set_.Hatom;
    const Labels& l = SeriesLabels();
    // z* is the y mass minus one N atom and four H atoms; the ETD y is z* plus one O atom.
    const float zStar = static_cast<float>((m + set_.water + zd * h - set_.NAtom - 4 * hAtom) / zd);
    Add(list, zStar, z, l.zStar, s);
    Add(list, zStar + hAtom / zd, z, l.zPrime, s);
    Add(list, zStar + 2 * hAtom / zd, z, l.zDouble, s);
    Add(list, zStar + set_.Oatom / zd, z, l.yEtd, s);
  }

 private:
  void Add(Tfragment& list, double mz, int z, const std::array<PeakLabel, 3>& labels, const Step& s) const {
    static const std::string kNoSequence;
    const size_t k = static_cast<size_t>(letter_);
    Append(list, static_cast<float>(mz), z, labels[k], s.count, kLetters[k], kNoSequence, 0);
  }
  const TresidueSet& set_;
  int letter_;
  bool a1Only_;
};

// The sum is done in double but rounded to float on each call, so rounding builds up over the
// residues of a long ladder.
float AddMass(float running, double mass) { return static_cast<float>(static_cast<double>(running) + mass); }

// Residue i joins the fragment, with whatever is linked to it.
void AddResidue(Step& step, int& basic, const LadderPeptide& peptide, const LinkedPeptide& linked, int i) {
  step.mass = AddMass(step.mass, peptide.Mass(i));
  if (IsBasicResidue(peptide.sequence[static_cast<size_t>(i - 1)])) ++basic;
  for (const LinkSite& site : linked.sites)
    if (site.position == i) {
      step.mass = AddMass(step.mass, site.mass);
      basic += site.maxCharge;
    }
}

// The N-terminal steps 1..n-1, then the C-terminal steps n..2; a link site's gain enters
// at its residue and stays for the rest of the walk.
template <typename Series>
void WalkPeptide(Tfragment& list, const LinkedPeptide& linked, const TresidueSet& set, int maxCharge, bool countedOnly) {
  const LadderPeptide peptide = MakeLadderPeptide(*linked.peptide);
  const int n = peptide.Length();
  // A peptide of fewer than 2 residues gives no fragments.
  if (n < 2) return;
  const Series series(set, peptide.sequence, linked.letter, countedOnly);
  Step step;

  // N-terminal ions start with one chargeable site, C-terminal ions with none.
  int basic = 1;
  step.mass = set.MNterm;
  for (int i = 1; i <= n - 1; ++i) {
    AddResidue(step, basic, peptide, linked, i);
    step.count = i;
    step.ionMaxCharge = basic;
    // Only full CID ladders build the fragment text; here it is the first i residues.
    if (Series::kWritesSequence && !countedOnly) step.sequence.assign(peptide.sequence.substr(0, static_cast<size_t>(i)));
    for (int z = 1; z <= maxCharge; ++z) series.NTerminal(list, step, z);
  }

  basic = 0;
  step.mass = set.MCterm;
  // For n = 5, i runs 5..2 and gives counts 1..4, like the N-terminal steps 1..4; the intact
  // peptide is never written.
  for (int i = n; i >= 2; --i) {
    AddResidue(step, basic, peptide, linked, i);
    step.count = n - i + 1;
    step.ionMaxCharge = basic;
    if (Series::kWritesSequence && !countedOnly) step.sequence.assign(peptide.sequence.substr(static_cast<size_t>(i - 1)));
    for (int z = 1; z <= maxCharge; ++z) series.CTerminal(list, step, z);
  }
}

template <typename Series>
void BuildLadders(Tfragment& list, int c, int set, bool clear, bool countedOnly = false) {
  // Clearing happens before the checks, so an invalid candidate with clear leaves the list empty.
  if (clear) ClearFragments(list);
  if (c < 0 || static_cast<size_t>(c) >= Crosslinks.size()) return;
  const Tcrosslink& x = Crosslinks[static_cast<size_t>(c)];
  const TresidueSet* residues = LadderResidueSet(set);
  const TPeptide* a = PeptideAt(x.ProteinA, x.PeptideA);
  if (residues == nullptr || a == nullptr) return;
  const TPeptide* b = PeptideAt(x.ProteinB, x.PeptideB);
  const TcrosslinkExtra& more = x.Extra.Get();
  const TPeptide* mid = PeptideAt(more.ProteinC, more.PeptideC);
  // A C shorter than 2 residues counts as absent, and the two-peptide layout is used.
  if (mid != nullptr && mid->sequence.size() < 2) mid = nullptr;

  const double linker = x.Linkermass;
  const double massA = a->mass;
  const double massB = b != nullptr ? b->mass : 0.0;
  const int chargeA = a->maxcharge;
  const int chargeB = b != nullptr ? b->maxcharge : 0;
  std::array<LinkedPeptide, 3> walk;
  if (mid == nullptr) {
    // Every A fragment that holds RelativeResA gains the linker and all of B. For example, a
    // linker of 138 and B of 1000 Da add 1138 Da. If B is missing, massB and chargeB are 0 and
    // walk[1] is skipped below.
    walk[0] = {a, 0, {{{x.RelativeResA, linker + massB, chargeB}, {}}}};
    walk[1] = {b, 1, {{{x.RelativeResB, linker + massA, chargeA}, {}}}};
  } else {
    // A and B hang on C, so each of them carries C, the other end peptide and both linkers.
    const double massC = mid->mass;
    const int chargeC = mid->maxcharge;
    walk[0] = {a, 0, {{{x.RelativeResA, 2 * linker + massB + massC, chargeB + chargeC}, {}}}};
    walk[1] = {b, 1, {{{x.RelativeResB, 2 * linker + massA + massC, chargeA + chargeC}, {}}}};
    // C carries B at RelativeResCB and A at RelativeResCA, each with one linker.
    walk[2] = {mid, 2, {{{more.RelativeResCB, linker + massB, chargeB}, {more.RelativeResCA, linker + massA, chargeA}}}};
  }
  // Every step writes each ion at charges 1..maxCharge.
  const int maxCharge = LadderMaxCharge(MaxFragmentCharge);
  // The ions are appended in the order A, B, C.
  for (const LinkedPeptide& linked : walk)
    if (linked.peptide != nullptr) WalkPeptide<Series>(list, linked, *residues, maxCharge, countedOnly);
}

}  // namespace

// Both always write into CidFragment with countedOnly false.
void BuildCrosslinkLaddersCID(int c, int set, bool clear) { BuildLadders<CidSeries>(CidFragment, c, set, clear); }
void BuildCrosslinkLaddersETD(int c, int set, bool clear) { BuildLadders<EtdSeries>(CidFragment, c, set, clear); }

void WriteCrosslinkLadders(Tfragment& list, bool etd, int c, int set, bool clear, bool countedOnly) {
  if (etd)
    BuildLadders<EtdSeries>(list, c, set, clear, countedOnly);
  else
    BuildLadders<CidSeries>(list, c, set, clear, countedOnly);
}
