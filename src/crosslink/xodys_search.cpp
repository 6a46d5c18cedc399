#include "crosslink/xodys_search.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <thread>
#include <vector>

#include "crosslink/crosslink_candidates.h"
#include "crosslink/crosslink_evaluation.h"
#include "crosslink/neighbour_peptides.h"
#include "model/globals.h"
#include "model/ladder_cid.h"
#include "model/large_pages.h"
#include "model/log_clock.h"
#include "model/loop_pump.h"
#include "model/main_window.h"
#include "model/mass_keys.h"
#include "model/ordered_workers.h"
#include "model/parallel_failure.h"
#include "model/residues.h"
#include "model/settings.h"
#include "ui/log.h"
#include "ui/numbers.h"

XodysSearchState Xodys;

bool PassesXodysPeptideFilters(const TPeptide& p, const CrosslinkSettings& s) {
  if (s.observedOnly && !p.Extra.Get().LenientObservedAbove) return false;
  if (s.deadEndOnly && !p.Extra.Get().DeadEndObserved) return false;
  return p.Mods.Get().Suffix.empty() || s.linkModified;
}


namespace {

const TPeptide& PeptideOf(int protein, int peptide) {
  return Proteins[static_cast<size_t>(protein)].Peptides[static_cast<size_t>(peptide)];
}

// --- What the plain and the indexed searches share ---

// b ions 1..n-1, then y ions n..2, singly charged, from residue set A's termini.
void XodysLadderMasses(const TPeptide& p, std::vector<float>& out) {
  out.clear();
  const int n = static_cast<int>(p.sequence.size());
  if (n <= 2 || ResidueSets.empty()) return;
  const TresidueSet& set = ResidueSets[0];
  const auto res = [&](int i) { return static_cast<size_t>(i) < p.ResMass.size() ? p.ResMass[static_cast<size_t>(i)] : 0.0f; };
  float m = set.MNterm;
  for (int i = 1; i <= n - 1; ++i) {
    m = AddResidueMass(m, res(i));
    out.push_back(static_cast<float>(static_cast<double>(m) + HydrogenMass));
  }
  m = set.MCterm;
  for (int i = n; i >= 2; --i) {
    m = AddResidueMass(m, res(i));
    out.push_back(static_cast<float>(static_cast<double>(m) + HydrogenMass + set.water));
  }
}

// A peptide the searches start from: linkable in some way, its first A target unmodified.
bool QualifiesAsPeptideA(const TPeptide& p, const CrosslinkSettings& s) {
  if (!PassesXodysPeptideFilters(p, s)) return false;
  if (!(p.CrossLinkableA || p.CrossLinkableB || p.CrossLinkableC || p.CrosslinkableN)) return false;
  return !ResidueModified(p, FirstTargetPosition(p.sequence, Xodys.targetResA));
}

// The partner's link residue, 0 when it cannot be the partner. An N-terminal peptide of an
// amine-reactive linker links at its terminus when it has no B target.
int PartnerSite(const TPeptide& b) {
  int s = FirstTargetPosition(b.sequence, Xodys.targetResB);
  if (s >= 1 && ResidueModified(b, s)) return 0;
  if (Xodys.targetResB == "*" || (s == 0 && b.CrosslinkableN)) s = 1;
  return s >= 1 && s < static_cast<int>(b.sequence.size()) ? s : 0;
}

bool Pairs(const TPeptide& a, const TPeptide& b, bool inter) {
  return (a.CrossLinkableA && b.CrossLinkableB) || (a.CrossLinkableB && b.CrossLinkableA) ||
         (a.CrosslinkableN && b.CrossLinkableB) || (a.CrossLinkableA && b.CrosslinkableN) ||
         (inter && a.CrosslinkableN && b.CrosslinkableN);
}

// The tests of one partner whose link residue (PartnerSite) is known; its mass error when
// it is accepted. Reads the records only.
std::optional<float> PartnerFits(int proteinA, int a, int proteinB, int b, int site, float target, bool inter,
                                 const CrosslinkSettings& s) {
  if (site == 0) return std::nullopt;
  const TPeptide& pa = PeptideOf(proteinA, a);
  const TPeptide& pb = PeptideOf(proteinB, b);
  const float d = std::fabs(pb.mass - target);
  if (!(d <= ToleranceDa)) return std::nullopt;
  if (!PassesXodysPeptideFilters(pb, s)) return std::nullopt;
  if (!inter && s.nonIdentical && a == b) return std::nullopt;
  if (!Pairs(pa, pb, inter)) return std::nullopt;
  if (IsNeighbourPeptide(s, proteinA, a, proteinB, b)) return std::nullopt;
  return d;
}

// The link residue of a pending peptide: the first target of the linker's own end, else
// of the other end, else residue 1.
int LinkSite(int protein, int peptide, const std::string& own, const std::string& other) {
  if (protein < 1 || peptide < 1) return 1;
  const std::string_view seq = PeptideOf(protein, peptide).sequence.str();
  if (const int p = FirstTargetPosition(seq, own); p > 0) return p;
  if (const int p = FirstTargetPosition(seq, other); p > 0) return p;
  return 1;
}
int SiteOfA(int protein, int peptide) { return LinkSite(protein, peptide, Xodys.targetResA, Xodys.targetResB); }
int SiteOfB(int protein, int peptide) { return LinkSite(protein, peptide, Xodys.targetResB, Xodys.targetResA); }

// What an accepted partner does, with the link sites AssignXodysLinkSites gives a pair:
// the candidate, and the intra-protein flag.
void AcceptPartner(int proteinA, int proteinB, int b, float massError, int positionA, int positionB, bool inter) {
  Xodys.proteinB = proteinB;
  Xodys.peptideB = b;
  Xodys.massError = massError;
  Xodys.positionA = positionA;
  Xodys.positionB = positionB;
  AddXodysCandidate();
  if (!inter) Proteins[static_cast<size_t>(proteinA)].HasIntraProteinXlinks = true;
}

void TryPartner(int proteinA, int a, int proteinB, int b, int site, float target, bool inter, const CrosslinkSettings& s) {
  if (const std::optional<float> d = PartnerFits(proteinA, a, proteinB, b, site, target, inter, s))
    AcceptPartner(proteinA, proteinB, b, *d, SiteOfA(proteinA, a), SiteOfB(proteinB, b), inter);
}

float PartnerTarget(int x, const TPeptide& a) { return XodysScans[static_cast<size_t>(x)].Precursormass - Xodys.linkerMass - a.mass; }

bool ScanWorthCounting(int x, const TPeptide& a) {
  const TMGCscan& xs = XodysScans[static_cast<size_t>(x)];
  return std::fabs(a.mass - xs.Precursormass) > 100.0f && xs.mz.size() > 2;
}

// --- Candidate duplicates: one table of every pair in Crosslinks ---

struct PairKey {
  int linker, protein1, peptide1, protein2, peptide2;  // the smaller (protein, peptide) first
  bool operator==(const PairKey&) const = default;
};
PairKey KeyOf(int linker, int proteinA, int peptideA, int proteinB, int peptideB) {
  if (std::tie(proteinB, peptideB) < std::tie(proteinA, peptideA)) {
    std::swap(proteinA, proteinB);
    std::swap(peptideA, peptideB);
  }
  return {linker, proteinA, peptideA, proteinB, peptideB};
}

uint32_t PairHash(const PairKey& k) {
  uint64_t h = 0x9E3779B97F4A7C15ull;
  for (const int v : {k.linker, k.protein1, k.peptide1, k.protein2, k.peptide2}) {
    h ^= static_cast<uint32_t>(v);
    h *= 0xBF58476D1CE4E5B9ull;
    h ^= h >> 31;
  }
  return static_cast<uint32_t>(h >> 32);
}

// The pairs of Crosslinks, read incrementally as entries are appended. A list that shrank
// or whose last read entry changed is read again from the start. The duplicate test runs
// for every partner found: an open-addressing table of 8-byte slots, each the key's hash
// in its high half and the entry + 1 in its low half (0: empty); a key whose hash matches
// is compared with the entry's key as read, kept beside the table: reading it back from
// the candidate record would cost a cache miss per repeated partner.
class PairIndex {
 public:
  bool Contains(const PairKey& key) {
    if (indexed_ > Crosslinks.size() || (indexed_ > 0 && !(keys_[indexed_ - 1] == KeyAt(indexed_ - 1)))) Reset();
    for (; indexed_ < Crosslinks.size(); ++indexed_) {
      keys_.push_back(KeyAt(indexed_));
      Add(Hash(keys_.back()), indexed_);
    }
    if (slots_.empty()) return false;
    const uint32_t hash = Hash(key);
    const size_t mask = slots_.size() - 1;
    for (size_t i = hash & mask;; i = (i + 1) & mask) {
      const uint64_t slot = slots_[i];
      if (slot == 0) return false;
      if (static_cast<uint32_t>(slot >> 32) == hash && keys_[static_cast<uint32_t>(slot) - 1] == key) return true;
    }
  }
  void Reset() {
    slots_.clear();
    keys_.clear();
    size_ = indexed_ = 0;
  }
  // Reset, and the memory given back: at scale the table is as large as the candidates.
  void Release() {
    std::vector<uint64_t>().swap(slots_);
    std::vector<PairKey>().swap(keys_);
    size_ = indexed_ = 0;
  }
  // Asks for the slot where a look-up of the key with this PairHash starts: the table
  // outgrows the caches, and a look-up reads little else.
  void Prefetch(uint32_t hash) const {
    if (!slots_.empty()) __builtin_prefetch(&slots_[hash & (slots_.size() - 1)]);
  }
  // Room for this many pairs without growing.
  void Reserve(size_t pairs) {
    size_t slots = 64;
    while (slots < 2 * (pairs + 1)) slots *= 2;
    if (slots > slots_.size()) Rehash(slots);
    keys_.reserve(pairs);
  }

 private:
  static PairKey KeyAt(size_t i) {
    const Tcrosslink& c = Crosslinks[i];
    return KeyOf(c.Icrosslinker, c.ProteinA, c.PeptideA, c.ProteinB, c.PeptideB);
  }
  static uint32_t Hash(const PairKey& k) { return PairHash(k); }
  void Add(uint32_t hash, size_t entry) {
    if (2 * (size_ + 1) > slots_.size()) Rehash(std::max<size_t>(64, slots_.size() * 2));
    Place(slots_, (static_cast<uint64_t>(hash) << 32) | static_cast<uint32_t>(entry + 1));
    ++size_;
  }
  static void Place(std::vector<uint64_t>& slots, uint64_t slot) {
    const size_t mask = slots.size() - 1;
    size_t i = static_cast<uint32_t>(slot >> 32) & mask;
    while (slots[i] != 0) i = (i + 1) & mask;
    slots[i] = slot;
  }
  void Rehash(size_t count) {
    std::vector<uint64_t> fresh(count, 0);
    for (const uint64_t slot : slots_)
      if (slot != 0) Place(fresh, slot);
    slots_.swap(fresh);
  }
  std::vector<uint64_t> slots_;
  std::vector<PairKey> keys_;  // by entry
  size_t size_ = 0;
  size_t indexed_ = 0;
};
PairIndex& PairsSeen() {
  static PairIndex index;
  return index;
}

// Appends the pair Xodys holds unless Crosslinks holds it already for this linker, with
// what the candidate takes from peptide B's record: its mass, first residue and Suffix
// (null for an empty one).
bool AppendPendingPair(float massB, int32_t firstResB, const std::string* suffixB) {
  const PairKey key = KeyOf(CurrentCrosslinker, Xodys.proteinA, Xodys.peptideA, Xodys.proteinB, Xodys.peptideB);
  if (PairsSeen().Contains(key)) return false;
  const TPeptide& a = PeptideOf(Xodys.proteinA, Xodys.peptideA);
  Tcrosslink& c = Crosslinks.emplace_back();
  c.ProteinA = Xodys.proteinA;
  c.ProteinB = Xodys.proteinB;
  c.PeptideA = Xodys.peptideA;
  c.PeptideB = Xodys.peptideB;
  c.ModificationA = a.Mods.Get().Suffix;
  if (suffixB != nullptr) c.ModificationB = *suffixB;
  c.Icrosslinker = CurrentCrosslinker;
  c.RelativeResA = Xodys.positionA == 0 ? 1 : Xodys.positionA;
  c.RelativeResB = Xodys.positionB == 0 ? 1 : Xodys.positionB;
  c.AbsoluteResA = a.FirstRes + c.RelativeResA - 1;
  c.AbsoluteResB = firstResB + c.RelativeResB - 1;
  c.MassError = Xodys.massError;
  c.Totalmass = a.mass + Xodys.linkerMass + massB;
  static const PooledText tag("(XODYS) ");
  c.Description = tag;
  c.Linkermass = Xodys.linkerMass;
  return true;
}

// --- The indexed search's tables, built once per linker ---

// Where each slice of an ascending mass array begins, so that a look-up reads a few
// entries instead of searching the whole array. Slices are 1 Da wide unless the masses
// span more than a few slices per entry: one stray extreme value (a peak at m/z 1e12)
// then widens the slices instead of asking for a table of that many Daltons.
class MassBins {
 public:
  void Build(const std::vector<float>& sorted) {
    start_.clear();
    if (sorted.empty()) return;
    origin_ = std::floor(static_cast<double>(sorted.front()));
    const double span = static_cast<double>(sorted.back()) - origin_;
    const double most = 4.0 * static_cast<double>(sorted.size()) + 65536;
    width_ = span < most ? 1.0 : span / most;
    const size_t bins = static_cast<size_t>(span / width_) + 2;
    start_.resize(bins + 1);
    size_t k = 0;
    for (size_t b = 0; b <= bins; ++b) {
      const double edge = origin_ + static_cast<double>(b) * width_;
      while (k < sorted.size() && sorted[k] < edge) ++k;
      start_[b] = k;
    }
  }
  // A stretch of the array holding every entry within tol of v (and a few more).
  std::pair<size_t, size_t> Around(float v, float tol) const {
    if (start_.empty() || !std::isfinite(v) || !std::isfinite(tol)) return {0, 0};
    const auto bin = [&](double x) {
      const double last = static_cast<double>(start_.size() - 1);
      return x <= 0 ? size_t{0} : x >= last ? start_.size() - 1 : static_cast<size_t>(x);
    };
    const double v0 = (static_cast<double>(v) - static_cast<double>(tol) - origin_) / width_;
    const double v1 = (static_cast<double>(v) + static_cast<double>(tol) - origin_) / width_;
    return {start_[bin(v0 - 1)], start_[bin(v1 + 2)]};
  }

 private:
  double origin_ = 0;
  double width_ = 1;
  std::vector<size_t> start_;
};


struct XodysIndex {
  bool built = false;
  std::vector<float> foldedMass;  // every folded mass of every XODYS scan, ascending
  std::vector<int32_t> foldedScan;
  MassBins foldedBins;
  struct PeptideEntry {
    int32_t protein, peptide, site;  // site: PartnerSite, 0 = never a partner
  };
  // Every peptide that can be a partner, ascending by mass (ties by protein and peptide).
  std::vector<float> peptideMass;
  std::vector<PeptideEntry> peptides;
  MassBins peptideBins;
  // Per protein and peptide: the XODYS scans with three ladder hits, ascending. Filled
  // on first use by whichever thread works the peptide out.
  std::vector<std::vector<std::vector<int32_t>>> passing;
  std::vector<std::vector<char>> known;
};
// The buffers of one thread's look-ups. counts is all zeros between peptides.
struct XodysScratch {
  std::vector<int32_t> counts, touched;
  std::vector<float> ladder;
  std::vector<XodysIndex::PeptideEntry> window;
};
XodysIndex& Index() {
  static XodysIndex index;
  return index;
}
// threads > 1 frees the per-peptide lists, which the workers made in their own heaps,
// on that many threads first.
void DropIndex(int threads = 1) {
  auto& passing = Index().passing;
  const auto proteins = static_cast<std::ptrdiff_t>(passing.size());
#pragma omp parallel for num_threads(std::max(1, threads)) schedule(dynamic, 4) if (threads > 1)
  for (std::ptrdiff_t p = 0; p < proteins; ++p) std::vector<std::vector<int32_t>>().swap(passing[static_cast<size_t>(p)]);
  Index() = XodysIndex{};
}

void BuildIndex(XodysIndex& ix, int threads) {
  ix = XodysIndex{};
  ix.built = true;
  // Every folded mass with its scan as one key, ascending by mass and then scan.
  std::vector<uint64_t> folded;
  for (size_t x = 0; x < XodysScans.size(); ++x)
    for (const float m : XodysScans[x].mz)
      if (std::isfinite(m)) folded.push_back(MassKey(m, static_cast<uint32_t>(x)));
  SortMassKeys(folded, threads);
  ix.foldedMass.reserve(folded.size());
  ix.foldedScan.reserve(folded.size());
  for (const uint64_t key : folded) {
    ix.foldedMass.push_back(MassOfKey(key));
    ix.foldedScan.push_back(static_cast<int32_t>(IndexOfKey(key)));
  }
  // Every peptide that can be a partner, each protein's found on any thread, then all in
  // protein and peptide order: a key's index is that place, so that the sort by mass keys
  // breaks ties as by protein and peptide.
  std::vector<std::vector<std::pair<float, XodysIndex::PeptideEntry>>> found(Proteins.size());
  const auto proteins = static_cast<std::ptrdiff_t>(Proteins.size());
  ParallelFailure failure;
#pragma omp parallel for num_threads(std::max(1, threads)) schedule(dynamic, 4) if (threads > 1)
  for (std::ptrdiff_t p = 1; p < proteins; ++p)
    failure.Run([&] {
      const auto& list = Proteins[static_cast<size_t>(p)].Peptides;
      for (size_t b = 1; b < list.size(); ++b) {
        const int site = PartnerSite(list[b]);
        if (site > 0 && std::isfinite(list[b].mass))
          found[static_cast<size_t>(p)].push_back({list[b].mass, {static_cast<int32_t>(p), static_cast<int32_t>(b), site}});
      }
    });
  failure.Rethrow();
  std::vector<std::pair<float, XodysIndex::PeptideEntry>> partners;
  for (const auto& list : found) partners.insert(partners.end(), list.begin(), list.end());
  std::vector<uint64_t> byMass(partners.size());
  for (size_t k = 0; k < partners.size(); ++k) byMass[k] = MassKey(partners[k].first, static_cast<uint32_t>(k));
  SortMassKeys(byMass, threads);
  ix.peptideMass.reserve(partners.size());
  ix.peptides.reserve(partners.size());
  for (const uint64_t key : byMass) {
    const auto& [mass, entry] = partners[IndexOfKey(key)];
    ix.peptideMass.push_back(mass);
    ix.peptides.push_back(entry);
  }
  ix.foldedBins.Build(ix.foldedMass);
  ix.peptideBins.Build(ix.peptideMass);
  ix.passing.resize(Proteins.size());
  ix.known.resize(Proteins.size());
  for (size_t p = 0; p < Proteins.size(); ++p) {
    ix.passing[p].resize(Proteins[p].Peptides.size());
    ix.known[p].assign(Proteins[p].Peptides.size(), 0);
  }
}

// The entries of an ascending mass array within tol of v, by the plain loop's own test
// |v - m| <= tol: the entries that pass it form one run inside the stretch the bins give.
std::pair<size_t, size_t> Within(const std::vector<float>& sorted, const MassBins& bins, float v, float tol) {
  const auto [first, last] = bins.Around(v, tol);
  const auto begin = sorted.begin() + static_cast<std::ptrdiff_t>(first);
  const auto end = sorted.begin() + static_cast<std::ptrdiff_t>(last);
  const auto lo = std::partition_point(begin, end, [&](float m) { return m < v && !(std::fabs(v - m) <= tol); });
  const auto hi = std::partition_point(lo, end, [&](float m) { return m <= v || std::fabs(v - m) <= tol; });
  return {static_cast<size_t>(lo - sorted.begin()), static_cast<size_t>(hi - sorted.begin())};
}

const std::vector<int32_t>& PassingScans(XodysIndex& ix, XodysScratch& m, int protein, int peptide) {
  std::vector<int32_t>& out = ix.passing[static_cast<size_t>(protein)][static_cast<size_t>(peptide)];
  char& known = ix.known[static_cast<size_t>(protein)][static_cast<size_t>(peptide)];
  if (known) return out;
  known = 1;
  if (m.counts.size() != XodysScans.size()) m.counts.assign(XodysScans.size(), 0);
  const TPeptide& a = PeptideOf(protein, peptide);
  XodysLadderMasses(a, m.ladder);
  const float tol = ToleranceMS2;
  for (const float l : m.ladder) {
    const auto [lo, hi] = Within(ix.foldedMass, ix.foldedBins, l, tol);
    for (size_t k = lo; k < hi; ++k) {
      const int32_t x = ix.foldedScan[k];
      if (m.counts[static_cast<size_t>(x)]++ == 0) m.touched.push_back(x);
    }
  }
  for (const int32_t x : m.touched) {
    if (m.counts[static_cast<size_t>(x)] >= 3 && ScanWorthCounting(x, a)) out.push_back(x);
    m.counts[static_cast<size_t>(x)] = 0;
  }
  m.touched.clear();
  std::sort(out.begin(), out.end());
  return out;
}

// A partner of a peptide A in one scan, with its mass error, link residue and the
// PairHash of the pair, and what its candidate takes from the partner's record: read
// here, the records of partners all over the protein list cost the applying thread a
// cache miss each.
struct PartnerHit {
  int32_t protein, peptide, position;
  float massError;
  uint32_t pairHash;
  float mass;
  int32_t firstRes;
  bool modified;  // its Suffix is not empty
};

// The partners of peptide A that make up scan x's precursor mass, in protein and peptide
// order. Reads the records only.
void FindPartnersIndexed(const XodysIndex& ix, XodysScratch& m, int x, int protein, int a, bool inter,
                         const CrosslinkSettings& s, std::vector<PartnerHit>& out) {
  const float target = PartnerTarget(x, PeptideOf(protein, a));
  const auto [lo, hi] = Within(ix.peptideMass, ix.peptideBins, target, ToleranceDa);
  m.window.clear();
  for (size_t k = lo; k < hi; ++k)
    if ((ix.peptides[k].protein == protein) != inter) m.window.push_back(ix.peptides[k]);
  if (m.window.size() > 1)
    std::sort(m.window.begin(), m.window.end(),
              [](const auto& l, const auto& r) { return std::tie(l.protein, l.peptide) < std::tie(r.protein, r.peptide); });
  for (const auto& e : m.window)
    if (const std::optional<float> d = PartnerFits(protein, a, e.protein, e.peptide, e.site, target, inter, s)) {
      const TPeptide& b = PeptideOf(e.protein, e.peptide);
      out.push_back({e.protein, e.peptide, SiteOfB(e.protein, e.peptide), *d,
                     PairHash(KeyOf(CurrentCrosslinker, protein, a, e.protein, e.peptide)), b.mass, b.FirstRes, !b.Mods.Get().Suffix.empty()});
    }
}

// What the indexed search found for a run of peptides A: per peptide whether the search
// starts from it, and per scan it passes its partners.
struct PeptideRun {
  struct Peptide {
    bool qualifies = false;
    int32_t position = 0;  // the link residue of peptide A
    uint32_t scansEnd = 0;  // into scans
  };
  std::vector<Peptide> peptides;
  std::vector<uint32_t> scans;  // per passing scan: the end of its partners in hits
  std::vector<PartnerHit> hits;
  void Clear() {
    peptides.clear();
    scans.clear();
    hits.clear();
  }
};

// Works peptide A out and appends it to the run. Reads the records; writes only the
// peptide's own entry of the passing-scan table.
void WorkOutPeptide(XodysIndex& ix, XodysScratch& m, int protein, int a, bool inter, const CrosslinkSettings& s, PeptideRun& run) {
  PeptideRun::Peptide& entry = run.peptides.emplace_back();
  entry.qualifies = QualifiesAsPeptideA(PeptideOf(protein, a), s);
  if (entry.qualifies) {
    entry.position = SiteOfA(protein, a);
    for (const int32_t x : PassingScans(ix, m, protein, a)) {
      FindPartnersIndexed(ix, m, x, protein, a, inter, s, run.hits);
      run.scans.push_back(static_cast<uint32_t>(run.hits.size()));
    }
  }
  entry.scansEnd = static_cast<uint32_t>(run.scans.size());
}

// AcceptPartner for a partner the indexed search found.
void AcceptFoundPartner(int proteinA, const PartnerHit& hit, int positionA, bool inter) {
  Xodys.proteinB = hit.protein;
  Xodys.peptideB = hit.peptide;
  Xodys.massError = hit.massError;
  Xodys.positionA = positionA;
  Xodys.positionB = hit.position;
  AppendPendingPair(hit.mass, hit.firstRes, hit.modified ? &PeptideOf(hit.protein, hit.peptide).Mods.Get().Suffix : nullptr);
  if (!inter) Proteins[static_cast<size_t>(proteinA)].HasIntraProteinXlinks = true;
}

void FindPartnerPlain(int x, int protein, int a, bool inter, const CrosslinkSettings& s) {
  const float target = PartnerTarget(x, PeptideOf(protein, a));
  for (size_t p = 1; p < Proteins.size(); ++p) {
    if ((static_cast<int>(p) == protein) == inter) continue;
    for (size_t b = 1; b < Proteins[p].Peptides.size(); ++b)
      TryPartner(protein, a, static_cast<int>(p), static_cast<int>(b), PartnerSite(Proteins[p].Peptides[b]), target, inter, s);
  }
}

// --- The search ---

enum class Scope { Intra, Inter };

void LogSearchStart(Scope scope) {
  const bool intra = scope == Scope::Intra;
  const std::string name =
      CurrentCrosslinker >= 0 && static_cast<size_t>(CurrentCrosslinker) < Crosslinkers.size() ? Crosslinkers[static_cast<size_t>(CurrentCrosslinker)].name : "";
  ui::Log(ui::TimeText() + ": Using XODYS algorithm to find " + (intra ? "INTRA" : "INTER") +
          "-protein cross-links with " + name + " targets: " + Xodys.targetResA + " X " + Xodys.targetResB);
  ui::Log(intra ? "the following proteins are considered in this step:" : "the following proteins are considered for cross-linking:");
  for (size_t p = 1; p < Proteins.size(); ++p)
    if (Proteins[p].SelectedForCrosslink) ui::Log(Proteins[p].Name);
}

void LogSearchEnd(Scope scope, size_t added) {
  if (scope == Scope::Intra)
    ui::Log("Done: INTRA-protein XODYS cross-link search - this returned a total of " + std::to_string(added) +
            " potential crosslinks to be evaluated.");
  else
    ui::Log("Done: XODYS INTER-protein cross-link search - returned a total of " + std::to_string(added) +
            " potential crosslinks to be evaluated.");
}

// Partners found ahead of the one applied whose duplicate test is asked for early.
constexpr size_t kPrefetchAhead = 16;

// Peptides A a worker works out at a time: a few dozen, so that handing runs over costs
// little beside the work.
constexpr size_t kPeptidesPerRun = 64;

// The indexed search's peptides A in visiting order. With one thread each is worked out
// just before it is applied, with the settings as they stand then. With more, worker
// threads work runs of them out a bounded distance ahead, with the settings of the
// search's start, and the caller applies each run as it comes and hands it back: the
// partners are held for a few runs only, not for the whole search.
class PeptideFeed {
 public:
  // `poll` is called every few milliseconds while the caller waits for a run; true stops.
  PeptideFeed(XodysIndex& ix, bool inter, const CrosslinkSettings& live, int threads, std::function<bool()> poll)
      : ix_(ix), inter_(inter), live_(live), threads_(threads), poll_(std::move(poll)) {
    if (threads_ <= 1) return;
    for (size_t p = 1; p < Proteins.size(); ++p)
      if (Proteins[p].L1accept && Proteins[p].SelectedForCrosslink)
        for (size_t i = 1; i < Proteins[p].Peptides.size(); ++i) order_.emplace_back(static_cast<int32_t>(p), static_cast<int32_t>(i));
    frozen_ = live_;
    const size_t count = (order_.size() + kPeptidesPerRun - 1) / kPeptidesPerRun;
    // This thread works runs out too while it waits: one worker fewer. A run may be long,
    // so it polls between the run's peptides as well: the windows and the log keep going,
    // and a stop ends the work.
    const std::thread::id caller = std::this_thread::get_id();
    workers_ = std::make_unique<OrderedWorkers<PeptideRun>>(count, threads_ - 1, kRunsAheadPerThread * static_cast<size_t>(threads_),
                                                            [this, caller](size_t index, PeptideRun& out) {
      thread_local XodysScratch m;
      out.Clear();
      const bool polling = std::this_thread::get_id() == caller;
      const size_t first = index * kPeptidesPerRun, end = std::min(order_.size(), first + kPeptidesPerRun);
      for (size_t k = first; k < end; ++k) {
        WorkOutPeptide(ix_, m, order_[k].first, order_[k].second, inter_, frozen_, out);
        if (polling && !stopped_) stopped_ = poll_();
      }
    });
  }

  // Peptide a of the protein, the next in visiting order: its entry and where its scans
  // begin in run(). False when the work stopped before it.
  bool Next(int protein, int a) {
    if (threads_ <= 1) {
      inline_.Clear();
      WorkOutPeptide(ix_, scratch_, protein, a, inter_, live_, inline_);
      at_ = 0;
      return true;
    }
    if (run_ != nullptr && ++at_ < run_->peptides.size()) return true;
    workers_->Recycle(std::move(run_));
    at_ = 0;
    if (stopped_) return false;
    run_ = workers_->TakeNextHelping([this] { return stopped_ || (stopped_ = poll_()); });
    return run_ != nullptr && !run_->peptides.empty();
  }
  const PeptideRun& run() const { return threads_ <= 1 ? inline_ : *run_; }
  // Ends the workers, freeing what they hold.
  void Release() {
    run_.reset();
    workers_.reset();
  }
  const PeptideRun::Peptide& peptide() const { return run().peptides[at_]; }
  uint32_t scansBegin() const { return at_ == 0 ? 0 : run().peptides[at_ - 1].scansEnd; }

 private:
  // Runs worked out ahead of the caller per thread: enough to keep the workers busy while
  // the caller applies one, few enough that their partners take little memory.
  static constexpr size_t kRunsAheadPerThread = 2;

  XodysIndex& ix_;
  const bool inter_;
  const CrosslinkSettings& live_;
  const int threads_;
  const std::function<bool()> poll_;
  XodysScratch scratch_;
  PeptideRun inline_;
  std::vector<std::pair<int32_t, int32_t>> order_;
  CrosslinkSettings frozen_;
  std::unique_ptr<OrderedWorkers<PeptideRun>> workers_;
  std::unique_ptr<PeptideRun> run_;
  size_t at_ = 0;
  bool stopped_ = false;  // `poll` answered true
};

template <bool Indexed>
void XodysSearch(Scope scope, int threads) {
  const size_t before = Crosslinks.size();
  LogSearchStart(scope);
  PairsSeen().Reset();
  const bool inter = scope == Scope::Inter;
  LoopPump pump;
  const CrosslinkSettings& s = pump.Settings().crosslink;
  XodysIndex& ix = Index();
  if (Indexed && !ix.built) BuildIndex(ix, threads);
  const MainWindowParts window = MainWindow();
  int visited = 0, visitedInProtein = 0;
  int total = 0;
  for (size_t p = 1; p < Proteins.size(); ++p)
    if (Proteins[p].L1accept && Proteins[p].SelectedForCrosslink) total += static_cast<int>(Proteins[p].Peptides.size());
  LogClock logClock;
  const std::string stepName = inter ? "INTER" : "INTRA";
  const auto publish = [&] {
    SetProgressPosition(visited);
    if (window.currentProtein != nullptr) window.currentProtein->SetPosition(visitedInProtein);
    if (logClock.Due())
      ui::Log(ui::TimeText() + ": " + stepName + "-protein cross-link search: " + std::to_string(visited) +
              " peptides A done, " + std::to_string(Crosslinks.size() - before) + " potential crosslinks so far");
  };
  SetProgressMax(total);
  std::optional<PeptideFeed> feed;
  if constexpr (Indexed) feed.emplace(ix, inter, s, threads, [&] { return pump.Poll(publish) && pump.Aborted(); });
  int lastProtein = 0, lastPeptide = 0;
  bool aborted = false;
  for (size_t p = 1; p < Proteins.size() && !aborted; ++p) {
    if (!Proteins[p].L1accept || !Proteins[p].SelectedForCrosslink) continue;
    visitedInProtein = 0;
    if (window.currentProtein != nullptr) window.currentProtein->SetMax(static_cast<int>(Proteins[p].Peptides.size()));
    const int protein = static_cast<int>(p);
    for (size_t i = 1; i < Proteins[p].Peptides.size(); ++i) {
      if (pump.Step(publish) && pump.Aborted()) {
        aborted = true;
        break;
      }
      const int a = static_cast<int>(i);
      const TPeptide& pa = Proteins[p].Peptides[i];
      if constexpr (Indexed) {
        if (!feed->Next(protein, a)) {
          aborted = true;
          break;
        }
        if (!feed->peptide().qualifies) continue;
      } else {
        if (!QualifiesAsPeptideA(pa, s)) continue;
      }
      ++visited;
      ++visitedInProtein;
      Xodys.proteinA = protein;
      Xodys.peptideA = a;
      Xodys.proteinC = Xodys.peptideC = 0;
      if constexpr (Indexed) {
        lastProtein = protein;
        lastPeptide = a;
        const PeptideRun& run = feed->run();
        const PeptideRun::Peptide& entry = feed->peptide();
        for (uint32_t x = feed->scansBegin(); x < entry.scansEnd; ++x) {
          if (pump.Step(publish) && pump.Aborted()) {
            aborted = true;
            break;
          }
          const uint32_t first = x == 0 ? 0 : run.scans[x - 1];
          MakeRoomInLargePages(Crosslinks, run.scans[x] - first);
          for (uint32_t h = first; h < run.scans[x]; ++h) {
            if (h + kPrefetchAhead < run.hits.size()) PairsSeen().Prefetch(run.hits[h + kPrefetchAhead].pairHash);
            AcceptFoundPartner(protein, run.hits[h], entry.position, inter);
          }
        }
      } else {
        BuildXodysLadder(protein, a);
        for (size_t x = 0; x < XodysScans.size(); ++x) {
          if (pump.Step(publish) && pump.Aborted()) {
            aborted = true;
            break;
          }
          if (!ScanWorthCounting(static_cast<int>(x), pa) || CountXodysLadderHits(static_cast<int>(x)) < 3) continue;
          FindPartnerPlain(static_cast<int>(x), protein, a, inter, s);
        }
      }
      if (aborted) break;
    }
  }
  if (feed) feed->Release();
  feed.reset();
  PairsSeen().Release();
  // The fragment list holds the last ladder built, as the plain walk leaves it.
  if (Indexed && lastProtein > 0) BuildXodysLadder(lastProtein, lastPeptide);
  publish();
  LogSearchEnd(scope, Crosslinks.size() - before);
  if (inter) {
    XodysScans.clear();
    DropIndex(threads);
  }
}

}  // namespace

void PrepareXodysSearch() {
  for (TProtein& p : Proteins) p.HasIntraProteinXlinks = false;
  const int64_t minCharge = CurrentSearchSettings().crosslink.minCharge.Get();
  BuildXodysScans(static_cast<int>(std::clamp<int64_t>(minCharge, INT32_MIN, INT32_MAX)), CrosslinkEvaluationThreads());
  Xodys = XodysSearchState{};
  if (CurrentCrosslinker >= 0 && static_cast<size_t>(CurrentCrosslinker) < Crosslinkers.size()) {
    const TTypecrosslinker& linker = Crosslinkers[static_cast<size_t>(CurrentCrosslinker)];
    Xodys.linkerMass = linker.mass;
    Xodys.targetResA = linker.TargetResA;
    Xodys.targetResB = linker.TargetResB;
  }
}

void BuildXodysScans(int minCharge, int threads) {
  ui::Log(ui::TimeText() + " : Creating XODYS scans");
  XodysScans.clear();
  DropIndex();
  LoopPump pump;
  const CrosslinkSettings s = pump.Settings().crosslink;
  // The XODYS scan of scan i into x; false for a scan that gets none. Reads the scan only.
  const auto make = [&s, minCharge](size_t i, TMGCscan& x) {
    const TScan& scan = Scans[i];
    if (scan.MSLevel <= 1 && !s.includeMS1Scans) return false;
    if (scan.numcharge < minCharge) return false;
    if (s.reporterScansOnly && scan.XReporterCount <= 0) return false;
    x.refscanID = static_cast<int32_t>(i);
    x.Precursormass = scan.precursormass;
    const double threshold = static_cast<double>(ui::Round(scan.AverageIntensity / 2.0));
    const double h = HydrogenMass;
    for (size_t k = 1; k < scan.mz.size() && k < scan.intensity.size(); ++k) {
      if (k < scan.peaktype.size() && scan.peaktype[k] == kIsotope) continue;
      if (!(scan.intensity[k] >= threshold)) continue;
      int z = k < scan.peakCharge.size() ? scan.peakCharge[k] : 0;
      if (z == 0) z = 1;
      const double v = static_cast<double>(scan.mz[k]) * z - z * h;
      x.mz.push_back(static_cast<float>(std::min(v, static_cast<double>(x.Precursormass) - v) + h));
      x.intensity.push_back(static_cast<float>(ui::Round(scan.intensity[k])));
    }
    return true;
  };
  // With threads, blocks of scans are made on them, then taken in order at the plain
  // loop's steps: the same scans, pumps and stop.
  constexpr size_t kBlock = 1024;
  const size_t block = threads > 1 ? kBlock : 1;
  std::vector<TMGCscan> made(block);
  std::vector<char> kept(block);
  bool stop = false;
  for (size_t first = 1; first < Scans.size() && !stop; first += block) {
    const size_t end = std::min(Scans.size(), first + block);
    if (threads > 1) {
      const auto count = static_cast<std::ptrdiff_t>(end - first);
      ParallelFailure failure;
#pragma omp parallel for num_threads(threads) schedule(dynamic, 16)
      for (std::ptrdiff_t k = 0; k < count; ++k)
        failure.Run([&] {
          made[static_cast<size_t>(k)] = TMGCscan{};
          kept[static_cast<size_t>(k)] = make(first + static_cast<size_t>(k), made[static_cast<size_t>(k)]);
        });
      failure.Rethrow();
    }
    for (size_t i = first; i < end; ++i) {
      if (pump.Step() && pump.Aborted()) {
        stop = true;
        break;
      }
      if (threads > 1) {
        if (kept[i - first]) XodysScans.push_back(std::move(made[i - first]));
      } else {
        TMGCscan x;
        if (make(i, x)) XodysScans.push_back(std::move(x));
      }
    }
  }
  ui::Log("Done: Created " + std::to_string(XodysScans.size()) + " XODYS scans");
}

void BuildXodysLadder(int protein, int peptide) {
  if (protein < 0 || peptide <= 0 || static_cast<size_t>(protein) >= Proteins.size() ||
      static_cast<size_t>(peptide) >= Proteins[static_cast<size_t>(protein)].Peptides.size())
    return;
  NilCidFragment();
  std::vector<float> masses;
  XodysLadderMasses(PeptideOf(protein, peptide), masses);
  const int n = static_cast<int>(masses.size()) / 2;
  for (int k = 0; k < static_cast<int>(masses.size()); ++k) {
    FragmentEntry e;
    e.mz = masses[static_cast<size_t>(k)];
    e.Z = 1;
    e.ion = k < n ? "b" : "y";
    e.count = k < n ? k + 1 : k - n + 1;
    e.ABC = "A";
    AppendFragment(CidFragment, e);
  }
}

int CountXodysLadderHits(int x) {
  if (x < 0 || static_cast<size_t>(x) >= XodysScans.size()) return 0;
  const std::vector<float>& folded = XodysScans[static_cast<size_t>(x)].mz;
  int hits = 0;
  for (const float l : CidFragment.mz)
    for (const float m : folded)
      if (std::fabs(l - m) <= ToleranceMS2) ++hits;
  return hits;
}

void XodysIntraProteinSearch(int threads) { XodysSearch<true>(Scope::Intra, threads); }
void XodysInterProteinSearch(int threads) { XodysSearch<true>(Scope::Inter, threads); }
void XodysIntraProteinSearch() { XodysIntraProteinSearch(CrosslinkEvaluationThreads()); }
void XodysInterProteinSearch() { XodysInterProteinSearch(CrosslinkEvaluationThreads()); }
void XodysIntraProteinSearchPlain() { XodysSearch<false>(Scope::Intra, 1); }
void XodysInterProteinSearchPlain() { XodysSearch<false>(Scope::Inter, 1); }

void RequireIntraProteinCrosslinks() {
  for (TProtein& p : Proteins)
    if (!p.HasIntraProteinXlinks) p.SelectedForCrosslink = false;
}

void AssignXodysLinkSites() {
  Xodys.positionA = SiteOfA(Xodys.proteinA, Xodys.peptideA);
  Xodys.positionB = SiteOfB(Xodys.proteinB, Xodys.peptideB);
  if (Xodys.proteinC < 1 || Xodys.peptideC < 1) return;
  const std::string_view c = PeptideOf(Xodys.proteinC, Xodys.peptideC).sequence.str();
  Xodys.positionCA = std::max(1, FirstTargetPosition(c, Xodys.targetResA));
  Xodys.positionCB = 1;
  if (Xodys.targetResB.size() == 1)
    for (int k = Xodys.positionCA + 1; k <= static_cast<int>(c.size()) - 1; ++k)
      if (c[static_cast<size_t>(k - 1)] == Xodys.targetResB[0]) {
        Xodys.positionCB = k;
        break;
      }
}

bool AddXodysCandidate() {
  const TPeptide& b = PeptideOf(Xodys.proteinB, Xodys.peptideB);
  return AppendPendingPair(b.mass, b.FirstRes, &b.Mods.Get().Suffix);
}
