#include "tools/ion_fist.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <vector>

#include "model/globals.h"
#include "model/ladder_choice.h"
#include "model/ladder_cid.h"
#include "model/ladder_custom.h"
#include "model/ladder_input.h"
#include "model/ladder_etd.h"
#include "model/search_settings.h"
#include "search/fragment_hits.h"
#include "search/level2_index.h"
#include "ui/log.h"
#include "ui/numbers.h"

namespace {

constexpr int kDataMiningGroup = 7;

// --- The ladder of the current peptide for a scan's file ---

struct LadderKey {
  int32_t protein = 0, peptide = 0;
  bool custom = false, cid = false;
  std::string sets;
  bool operator==(const LadderKey&) const = default;
};

void BuildLadder(const LadderKey& key) {
  auto one = [&](int set, bool clear) {
    if (key.custom)
      FragmentOther(set, clear);
    else if (key.cid)
      FragmentOneCID(set, clear, true);
    else
      FragmentOneETD(set, clear, true);
  };
  if (key.sets == "A") {
    one(0, true);
  } else if (key.sets == "B") {
    one(1, true);
  } else if (key.sets == "AB" || key.sets == "BA") {
    one(0, true);
    one(1, false);
  } else {
    NilCidFragment();
  }
}

// The hit counts of the ladder in CidFragment. The plain loops use the shared counters.
// The indexed searches merge the ladder's sorted ions with each scan's sorted peaks from
// the run's flat tables and count the unlabelled peaks only where the plain loop uses
// them; what the plain counters leave behind (the observed flags of CidFragment, the last
// ions and the mean hit intensities) is set by Finish as the last scan counted left it.
// Counting also tallies observed y-ion pairs into YIFF tables: while any protein has one,
// every count is made in full, through the ladder's ions by m/z.
class Hits {
 public:
  // The scan counted last, with what its counts read.
  struct Last {
    int scan;
    uint64_t ladder;
    float tolerance;
    int chargeLimit;
    std::optional<LadderHitCount> labelled, unlabelled;
  };
  explicit Hits(bool indexed) : indexed_(indexed) {
    if (indexed) index_.BuildUnlessPairTables();
    merge_ = index_.built;
  }
  // A compact form of the ladder CidFragment would hold.
  void LadderBuilt(const CompactLadder& ladder) {
    if (last_ && last_->ladder == ladder_) std::swap(order_, lastOrder_);
    order_.Build(ladder, TolerancePrepared());
    ++ladder_;
  }
  // What the plain counters leave, counted again on the ladder now in CidFragment.
  void FinishPlain() {
    if (!last_) return;
    CountLabelledFragmentHits(last_->scan);
    CountUnlabelledFragmentHits(last_->scan);
    last_.reset();
  }
  void LadderBuilt() {
    if (!indexed_) return;
    if (!merge_) {
      index_ladder_.Build();
      return;
    }
    // The last scan counted keeps the ladder it was counted with, for Finish.
    if (last_ && last_->ladder == ladder_) std::swap(order_, lastOrder_);
    order_.Build(CidFragment, TolerancePrepared());
    ++ladder_;
  }
  // Whether the scans the index covers are counted by the merge (not while residue-pair
  // tables are kept), the index, and the ladder the next merged counts take.
  bool Merging() const { return merge_; }
  const Level2RunIndex& RunIndex() const { return index_.index; }
  const LadderOrder& Order() const { return order_; }
  // Whether the scan is counted by the merge: its unlabelled count may then be left out
  // where the plain loop throws it away, and its offset tested before any count.
  bool Merged(int scan) const { return index_.Covers(scan); }
  int Labelled(int scan) {
    if (!Merged(scan)) {
      last_.reset();
      return indexed_ && !merge_ ? index_ladder_.CountLabelled(scan).A : CountLabelledFragmentHits(scan).A;
    }
    Skipped(scan);
    last_->labelled = Count(order_, *last_, PeakFilter::Labelled);
    return last_->labelled->counts.A;
  }
  int Unlabelled(int scan) {
    if (!Merged(scan)) {
      last_.reset();
      return indexed_ && !merge_ ? index_ladder_.CountUnlabelled(scan).A : CountUnlabelledFragmentHits(scan).A;
    }
    last_->unlabelled = Count(order_, *last_, PeakFilter::Unlabelled);
    return last_->unlabelled->counts.A;
  }
  // A merged scan the plain loop counts here and then passes over.
  const Last& Skipped(int scan) {
    const SearchSettings& settings = CurrentSearchSettings();
    last_ = Last{scan, ladder_, Tolerance(), index_.index.ChargeLimitOf(scan, settings.level2.deconvolutedScans)};
    return *last_;
  }
  Level2RunIndex::Peaks LabelledPeaks(int scan) const { return index_.index.PeaksOf(scan, PeakFilter::Labelled); }
  // The reach map of a merged scan's labelled peaks for the tolerance, made at its first
  // question and kept while all kept stay under kReachMapBytes; null past that, and the
  // bound then reads the run's bins.
  const PeakReachMap* ReachMap(int scan, float tolerance) {
    if (!Merged(scan)) return nullptr;
    if (reach_.size() < Scans.size()) reach_.resize(Scans.size());
    PeakReachMap& map = reach_[static_cast<size_t>(scan)];
    if (map.usable && SameBits(map.madeFor, tolerance)) return &map;
    const size_t held = map.bits.capacity() * sizeof(uint64_t);
    if (reachBytes_ - held >= kReachMapBytes) return nullptr;
    map.Build(LabelledPeaks(scan), tolerance);
    map.bits.shrink_to_fit();
    reachBytes_ += map.bits.capacity() * sizeof(uint64_t) - held;
    return map.usable ? &map : nullptr;
  }
  // Asks for a scan's peaks ahead of its counts, and for where they lie a step before.
  void Prefetch(int scan) const {
    if (!Merged(scan)) return;
    index_.index.Prefetch(scan);
    index_.index.PrefetchInfo(scan);
  }
  void PrefetchPlace(int scan) const {
    if (Merged(scan)) index_.index.PrefetchPlace(scan);
  }
  void PrefetchLabelled(int scan) const {
    if (!Merged(scan)) return;
    const Level2RunIndex::Peaks peaks = LabelledPeaks(scan);
    __builtin_prefetch(peaks.bins);
    __builtin_prefetch(peaks.mz);
  }
  // Before a result of a merged scan: the globals the result copies, as both counts leave them.
  void Staging() {
    if (!last_ || !last_->labelled || !last_->unlabelled) return;
    LabelledHitRI = last_->labelled->meanHitRI;
    UnlabelledHitRI = last_->unlabelled->meanHitRI;
    HighBCIon = last_->unlabelled->highBC;
    HighYZIon = last_->unlabelled->highYZ;
  }
  // What the plain counters leave after the last scan: both its counts, the observed flags
  // of the unlabelled one while CidFragment still holds its ladder.
  void Finish() {
    if (!last_) return;
    const LadderOrder& order = last_->ladder == ladder_ ? order_ : lastOrder_;
    if (!last_->labelled) last_->labelled = Count(order, *last_, PeakFilter::Labelled);
    // Places of the unlabelled count, which the flags show.
    last_->unlabelled = Count(order, *last_, PeakFilter::Unlabelled);
    Staging();
    if (last_->ladder == ladder_) {
      std::fill(CidFragment.observed.begin(), CidFragment.observed.end(), false);
      for (const uint32_t at : places_)
        if (at < CidFragment.observed.size()) CidFragment.observed[at] = true;
    }
    last_.reset();
  }

 private:
  static float Tolerance() { return static_cast<float>(CurrentSearchSettings().level2.ms2ToleranceMz.Get()); }
  // The tolerance only readies a ladder for it; a bad one is raised by the first count.
  static float TolerancePrepared() {
    const StrictFloat& tolerance = CurrentSearchSettings().level2.ms2ToleranceMz;
    return tolerance.Ok() ? static_cast<float>(tolerance.value) : std::numeric_limits<float>::quiet_NaN();
  }
  LadderHitCount Count(const LadderOrder& order, const Last& last, PeakFilter filter) {
    return CountOrderedHitPlaces(order, index_.index.PeaksOf(last.scan, filter), last.tolerance, last.chargeLimit, peakHit_,
                                 places_);
  }

  bool indexed_, merge_ = false;
  FragmentHitIndex index_ladder_;
  CountingIndex index_;
  LadderOrder order_, lastOrder_;
  uint64_t ladder_ = 0;
  std::optional<Last> last_;
  std::vector<uint8_t> peakHit_;
  std::vector<uint32_t> places_;
  // About 2.4 KB a scan at a tolerance of 0.2 (1 KB at 0.5): a run of 20,000 scans keeps
  // the labelled map of every scan; at finer tolerances the first scans asked keep theirs.
  static constexpr size_t kReachMapBytes = size_t{64} << 20;
  std::vector<PeakReachMap> reach_;  // by scan
  size_t reachBytes_ = 0;
};

const TMGFfile& FileOf(const TScan& scan) {
  static const TMGFfile kNoFile;
  return scan.FileID >= 0 && static_cast<size_t>(scan.FileID) < MGFFiles.size() ? MGFFiles[static_cast<size_t>(scan.FileID)]
                                                                                : kNoFile;
}

// What the bound's answer rests on besides the peptide and the scan.
struct BoundValues {
  float tolerance = std::numeric_limits<float>::quiet_NaN();
  bool deconvoluted = false;
  int maxCharge = 0;
  bool operator==(const BoundValues&) const = default;
};
BoundValues BoundValuesNow(float tolerance) {
  return {tolerance, CurrentSearchSettings().level2.deconvolutedScans, MaxFragmentCharge};
}
namespace BoundAnswer {
constexpr uint8_t kUnknown = 0, kMayReach = 1, kBelow = 2;
}

// The ladder in CidFragment, rebuilt when the peptide or the file settings differ from
// the last one built (or every time, for the plain loop).
class LadderInHand {
 public:
  explicit LadderInHand(bool reuse) : reuse_(reuse), hits_(reuse) {}
  // Window messages may have run since the last build: build anew at the next scan.
  void Forget() { built_.reset(); }
  void For(int32_t m) {
    LadderKey key = KeyFor(m);
    boundLast_ = false;
    // A scan counted the plain way needs the ladder in CidFragment.
    if (reuse_ && built_ == key && (!compact_ || hits_.Merged(m))) {
      last_ = std::move(key);
      return;
    }
    // The restricted CID ladder holds the b, a and y ions only: the compact form of the
    // counted ions is the same ladder, without a text per ion. The shared list gets it at
    // the end.
    compact_ = hits_.Merged(m) && key.cid && !key.custom;
    if (compact_) {
      TMGFfile cid;
      cid.FragmentMode = "CID";
      cid.SResidueSet = key.sets;
      LadderSettings settings = CurrentSearchSettings().ladder;
      settings.customFragmentation = false;
      WriteLadderForFile(ladder_, cid, Peptide(), settings, MaxFragmentCharge, true);
      hits_.LadderBuilt(ladder_);
    } else {
      BuildLadder(key);
      hits_.LadderBuilt();
    }
    built_ = key;
    last_ = std::move(key);
  }
  // Whether a scan the compact ladder would count cannot reach `enough` labelled hits, by
  // a bound that needs no ladder: it is then passed over as counted, and no ladder built.
  // `known` is the bound's answer worked out beforehand with the values `knownFor`, which
  // serves while they are the values now.
  bool BelowBound(int32_t m, int enough, uint8_t known = BoundAnswer::kUnknown, const BoundValues* knownFor = nullptr) {
    if (!reuse_ || !hits_.Merged(m)) return false;
    LadderKey key = KeyFor(m);
    if (!key.cid || key.custom) return false;
    const Hits::Last& last = hits_.Skipped(m);
    const TPeptide* peptide = Peptide();
    const bool mayReach =
        known != BoundAnswer::kUnknown && knownFor != nullptr && *knownFor == BoundValuesNow(last.tolerance)
            ? known == BoundAnswer::kMayReach
        // Without a peptide the ladder is empty.
        : peptide == nullptr ? enough <= 0
                             : CidLadderMayReach(*peptide, key.sets, MaxFragmentCharge, last.chargeLimit,
                                                 hits_.LabelledPeaks(m), last.tolerance, enough,
                                                 ReachMapOr(hits_.ReachMap(m, last.tolerance)));
    if (mayReach) return false;
    // The plain loop leaves this peptide's ladder in CidFragment, counted on this scan.
    last_ = std::move(key);
    boundLast_ = true;
    return true;
  }
  Hits& Counts() { return hits_; }
  // What the plain loop leaves: the last ladder in CidFragment, counted on the last scan.
  void Finish() {
    if ((compact_ || boundLast_) && last_) {
      const int32_t protein = CurrentProtein, peptide = CurrentPeptide;
      CurrentProtein = last_->protein;
      CurrentPeptide = last_->peptide;
      BuildLadder(*last_);
      CurrentProtein = protein;
      CurrentPeptide = peptide;
      hits_.FinishPlain();
    }
    hits_.Finish();
  }

 private:
  // A map that was not made is not asked: the bound reads the run's bins.
  static const PeakReachMap& ReachMapOr(const PeakReachMap* map) {
    static const PeakReachMap kNone;
    return map != nullptr ? *map : kNone;
  }
  static LadderKey KeyFor(int32_t m) {
    const TMGFfile& file = FileOf(Scans[static_cast<size_t>(m)]);
    return {CurrentProtein, CurrentPeptide, CurrentSearchSettings().ladder.customFragmentation, file.FragmentMode == "CID",
            file.SResidueSet};
  }
  static const TPeptide* Peptide() {
    return CurrentProtein >= 1 && static_cast<size_t>(CurrentProtein) < Proteins.size() && CurrentPeptide >= 0 &&
                   static_cast<size_t>(CurrentPeptide) < Proteins[static_cast<size_t>(CurrentProtein)].Peptides.size()
               ? &Proteins[static_cast<size_t>(CurrentProtein)].Peptides[static_cast<size_t>(CurrentPeptide)]
               : nullptr;
  }

  bool reuse_;
  Hits hits_;
  std::optional<LadderKey> built_, last_;
  bool compact_ = false;
  bool boundLast_ = false;  // the last scan was passed by the bound
  CompactLadder ladder_;
};

// Coverage of the labelled hits against the fragments the peptide can give, in percent.
bool CoverageAccepts(int h1, int32_t fragments, int64_t minCoveragePercent) {
  const float coverage = fragments < 1 ? 0.0f : static_cast<float>(h1) / static_cast<float>(fragments) * 100.0f;
  return coverage >= static_cast<float>(minCoveragePercent) || minCoveragePercent == 0;
}

// The fewest labelled hits CoverageAccepts takes, which grows with them; past the ions of
// any ladder, none.
int FewestAccepted(int32_t fragments, int64_t minCoveragePercent) {
  const double most = 4.0 * std::max(1, fragments) * std::max(1, LadderMaxCharge(MaxFragmentCharge)) + 1;
  if (fragments < 1) return CoverageAccepts(0, fragments, minCoveragePercent) ? 0 : static_cast<int>(most);
  // Below the quotient by far more than the rounding of a coverage none is taken: start
  // just there.
  const double below = std::floor(static_cast<double>(minCoveragePercent) * fragments / 100.0 * (1 - 1e-5)) - 2;
  if (below >= most) return static_cast<int>(most);
  int h = static_cast<int>(std::max(0.0, below));
  while (h < most && !CoverageAccepts(h, fragments, minCoveragePercent)) ++h;
  return h;
}

// --- Scans found by precursor mass ---

struct MassIndex {
  std::vector<float> mass;
  std::vector<int32_t> scan;
};

// Scans of level 2 or more that no flag excludes, by precursor mass (ties by index).
MassIndex BuildMassIndex() {
  std::vector<int32_t> order;
  for (size_t j = 1; j < Scans.size(); ++j) {
    const TScan& s = Scans[j];
    if (!s.flagZIgnore && !s.flagFragIgnore && !s.flagIgnoreScan && s.MSLevel > 1) order.push_back(static_cast<int32_t>(j));
  }
  std::stable_sort(order.begin(), order.end(), [](int32_t a, int32_t b) {
    return Scans[static_cast<size_t>(a)].precursormass < Scans[static_cast<size_t>(b)].precursormass;
  });
  MassIndex index;
  index.scan = order;
  for (int32_t j : order) index.mass.push_back(Scans[static_cast<size_t>(j)].precursormass);
  return index;
}

// The scans whose mass lies within [lo, hi] widened by a margin above single-precision
// rounding, ascending by index, each with its precursor mass: a superset that the plain
// test decides.
void ScansBetween(const MassIndex& index, double lo, double hi, std::vector<std::pair<int32_t, float>>& out) {
  out.clear();
  const double margin = 0.01 + 4e-6 * std::max(std::fabs(lo), std::fabs(hi));
  auto first = std::lower_bound(index.mass.begin(), index.mass.end(), static_cast<float>(lo - margin));
  for (auto it = first; it != index.mass.end() && *it <= static_cast<float>(hi + margin); ++it)
    out.emplace_back(index.scan[static_cast<size_t>(it - index.mass.begin())], *it);
  std::sort(out.begin(), out.end());
}

// Asks for what the tests of a scan read ahead of them: the scans' records and peaks lie
// far apart, and a candidate has few scans to test.
void PrefetchScan(int32_t m, const Hits& hits, uint8_t known) {
  const TScan& s = Scans[static_cast<size_t>(m)];
  __builtin_prefetch(&s.precursormass);
  __builtin_prefetch(&s.matched);
  __builtin_prefetch(&s.flagZIgnore);
  if (known != BoundAnswer::kBelow) hits.PrefetchLabelled(m);
}

// Whether a row's target residue (X or * for any) makes the peptide a candidate.
bool Targets(char target, const TPeptide& peptide) {
  return target == 'X' || target == '*' || peptide.sequence.find(target) != std::string::npos;
}

// The bound's answers for the candidates of a stretch of proteins, worked out scan by scan:
// the peptides that ask about one scan lie far apart in the protein lists, and its peaks
// stay near while all of them are answered. A peptide holding several target residues is
// answered once for all of them. The probe itself still tests every scan in its order.
class BoundAnswers {
 public:
  // Works out the stretch of proteins from `first` on: enough candidates' scans that each
  // scan is asked about a few times, in a few hundredths of a second at most.
  void Prepare(size_t first, const IonFistRow& row, const IonFistSettings& settings, const MassIndex& index,
               Hits& hits) {
    first_ = first;
    peptideFrom_.clear();
    prepared_.clear();
    scanFrom_.assign(1, 0);
    scans_.clear();
    answers_.clear();
    work_.clear();
    masses_.clear();
    const StrictFloat& tolerance = CurrentSearchSettings().level2.ms2ToleranceMz;
    // A tolerance that is no number is raised by the probe's own count.
    values_ = BoundValuesNow(tolerance.Ok() ? static_cast<float>(tolerance.value) : std::numeric_limits<float>::quiet_NaN());
    const bool custom = CurrentSearchSettings().ladder.customFragmentation;
    size_t k = first;
    const size_t stretch = std::min(kStretchScans, std::max<size_t>(64, kAskedPerScan * index.scan.size()));
    size_t looked = 0;  // peptides of the stretch, which bounds it where few scans are asked about
    auto full = [&] { return work_.size() >= stretch || looked >= kStretchPeptides; };
    for (; k < Proteins.size() && !full(); ++k) {
      peptideFrom_.push_back(static_cast<uint32_t>(scanFrom_.size() - 1));
      const auto& peptides = Proteins[k].Peptides;
      const bool probed = Proteins[k].IncludeProtein || settings.kitchenSink;
      prepared_.push_back(probed && !peptides.empty() ? peptides.size() - 1 : 0);
      for (size_t l = 1; probed && l < peptides.size(); ++l) {
        // A stretch may fill within a protein: the rest of its peptides are answered as
        // the probe reaches them.
        if (full()) {
          prepared_.back() = l - 1;
          break;
        }
        ++looked;
        const TPeptide& peptide = peptides[l];
        const auto targeted = [&peptide](char c) { return Targets(c, peptide); };
        if (!custom && std::isfinite(values_.tolerance) && std::any_of(row.targets.begin(), row.targets.end(), targeted)) {
          const auto fewest =
              static_cast<int32_t>(FewestAccepted(2 * static_cast<int32_t>(peptide.sequence.size()) - 1, settings.minCoveragePercent));
          ScansBetween(index, static_cast<double>(peptide.mass) + row.minDa, static_cast<double>(peptide.mass) + row.maxDa, found_);
          const auto massFrom = static_cast<uint32_t>(masses_.size());
          for (const auto& [m, mass] : found_) {
            const float offset = mass - peptide.mass;
            if (row.minDa <= offset && offset <= row.maxDa && hits.Merged(m)) {
              if (masses_.size() == massFrom) {
                const LadderPeptide held = MakeLadderPeptide(peptide);
                for (int i = 1; i <= held.Length(); ++i) masses_.push_back(held.Mass(i));
              }
              work_.push_back({m, static_cast<uint32_t>(scans_.size()), fewest, massFrom,
                               static_cast<uint32_t>(peptide.sequence.size())});
            }
            scans_.push_back(m);
          }
        }
        scanFrom_.push_back(static_cast<uint32_t>(scans_.size()));
      }
    }
    end_ = std::max(k, first + 1);
    answers_.assign(scans_.size(), BoundAnswer::kUnknown);
    std::sort(work_.begin(), work_.end(), [](const Work& a, const Work& b) { return a.scan != b.scan ? a.scan < b.scan : a.at < b.at; });
    for (size_t w = 0; w < work_.size();) {
      const int32_t m = work_[w].scan;
      const TScan& scan = Scans[static_cast<size_t>(m)];
      const TMGFfile& file = FileOf(scan);
      const int chargeLimit = FragmentChargeLimit(scan, values_.deconvoluted);
      const Level2RunIndex::Peaks peaks = hits.LabelledPeaks(m);
      const bool cid = file.FragmentMode == "CID";
      const PeakReachMap* map = cid ? hits.ReachMap(m, values_.tolerance) : nullptr;
      for (; w < work_.size() && work_[w].scan == m; ++w) {
        // The peptides' masses lie in no order: each is asked for a few pairs ahead.
        if (w + kAhead < work_.size()) {
          const float* ahead = masses_.data() + work_[w + kAhead].massFrom;
          __builtin_prefetch(ahead);
          __builtin_prefetch(ahead + 16);
        }
        if (cid)
          answers_[work_[w].at] = CidLadderHitsAtMost(std::span<const float>(masses_).subspan(work_[w].massFrom, work_[w].length),
                                                      file.SResidueSet, values_.maxCharge, chargeLimit, peaks,
                                                      values_.tolerance, work_[w].fewest, map) >= work_[w].fewest
                                      ? BoundAnswer::kMayReach
                                      : BoundAnswer::kBelow;
      }
    }
  }
  bool Holds(size_t protein) const { return protein >= first_ && protein < end_; }
  // The scans in the peptide's mass window, ascending, as ScansBetween gives them, and
  // beside each its answer; empty for a peptide that was no candidate. Not `prepared`
  // where the stretch did not reach the peptide or passed over its protein.
  struct Window {
    const int32_t* scans;
    const uint8_t* answers;
    size_t size;
    bool prepared;
  };
  Window Of(size_t protein, size_t peptide) const {
    if (protein - first_ >= prepared_.size() || peptide > prepared_[protein - first_]) return {nullptr, nullptr, 0, false};
    const size_t at = peptideFrom_[protein - first_] + peptide - 1;
    const uint32_t from = scanFrom_[at], to = scanFrom_[at + 1];
    return {scans_.data() + from, answers_.data() + from, to - from, true};
  }
  const BoundValues& Values() const { return values_; }

 private:
  static constexpr size_t kStretchScans = size_t{1} << 17, kAskedPerScan = 4, kStretchPeptides = size_t{1} << 16;
  static constexpr size_t kAhead = 8;
  struct Work {
    int32_t scan;
    uint32_t at;
    int32_t fewest;
    uint32_t massFrom, length;  // the peptide's residue masses in masses_
  };
  size_t first_ = 0, end_ = 0;
  BoundValues values_;
  std::vector<uint32_t> peptideFrom_;  // by protein of the stretch: its peptide 1 in scanFrom_
  std::vector<size_t> prepared_;       // by protein of the stretch: its peptides 1.. worked out
  std::vector<uint32_t> scanFrom_;     // by peptide: its first scan in scans_
  std::vector<int32_t> scans_;
  std::vector<std::pair<int32_t, float>> found_;
  std::vector<uint8_t> answers_;
  std::vector<Work> work_;
  std::vector<float> masses_;
};

// --- Scans found by charge and retention ---

// Every test of a candidate but the reference's own scan reads what the adduct runs leave
// as it is, so the index decides them and the scans' records are not read again.
class ChargeRetentionIndex {
 public:
  ChargeRetentionIndex() {
    for (size_t j = 1; j < Scans.size(); ++j) {
      const TScan& s = Scans[j];
      if (s.flagIgnoreScan || s.MSLevel <= 1 || s.matched != 0) continue;
      std::vector<Entry>& bucket = byCharge_[s.numcharge];
      bucket.push_back({s.Iretention, static_cast<int32_t>(j), s.precursormass});
    }
    for (auto& [charge, bucket] : byCharge_)
      std::stable_sort(bucket.begin(), bucket.end(), [](const Entry& a, const Entry& b) { return a.retention < b.retention; });
  }
  struct Entry {
    int64_t retention;
    int32_t scan;
    float mass;  // precursormass, which the adduct runs leave as it is
  };
  // The unmatched scans by charge, each by retention.
  const std::map<int32_t, std::vector<Entry>>& ByCharge() const { return byCharge_; }
  // Unmatched scans of the charge with |retention - centre| < window and a precursor
  // heavier than `lighter`, ascending by index, each with its precursor mass.
  void Find(int32_t charge, int64_t centre, int64_t window, float lighter, std::vector<std::pair<int32_t, float>>& out) const {
    out.clear();
    auto bucket = byCharge_.find(charge);
    if (bucket == byCharge_.end()) return;
    const std::vector<Entry>& v = bucket->second;
    auto it = std::upper_bound(v.begin(), v.end(), centre - window, [](int64_t t, const Entry& e) { return t < e.retention; });
    for (; it != v.end() && it->retention < centre + window; ++it)
      if (it->mass > lighter) out.emplace_back(it->scan, it->mass);
    std::sort(out.begin(), out.end());
  }

 private:
  std::map<int32_t, std::vector<Entry>> byCharge_;
};

const TPeptide* PeptideAt(int32_t protein, int32_t peptide) {
  if (protein < 1 || static_cast<size_t>(protein) >= Proteins.size()) return nullptr;
  const auto& list = Proteins[static_cast<size_t>(protein)].Peptides;
  if (peptide < 1 || static_cast<size_t>(peptide) >= list.size()) return nullptr;
  return &list[static_cast<size_t>(peptide)];
}

const TScan* ScanAt(int32_t scan) {
  return scan >= 1 && static_cast<size_t>(scan) < Scans.size() ? &Scans[static_cast<size_t>(scan)] : nullptr;
}

// Appends the data-mined result of an offset and describes its modification.
void AppendOffsetResult(int scan, float offset, int h1, int h2, const char* note, const std::string& description) {
  AddScanResult(scan, offset, h1, h2, note, kDataMiningGroup);
  TScanResult& r = ScanResults[static_cast<size_t>(ResultCount)];
  r.ModificationMass = offset;
  r.ModificationDescription = description;
  r.Modifiedresidue = 0;
  r.ignore = false;
}

// --- Adducts ---

struct AdductReference {
  int32_t scan = 0;  // excluded by index; 0 when the variant does not exclude it
  const TPeptide* peptide = nullptr;
  int32_t hits = 0;
  int32_t charge = 0;
  int64_t retention = 0;
};

struct AdductRule {
  int64_t retentionWindow;
  float minOffset;
  std::function<bool(int observed, int reference)> enoughHits;
};

bool AdductCandidate(const TScan& s, int32_t j, const AdductReference& ref) {
  return !s.flagIgnoreScan && s.MSLevel > 1 && s.matched == 0 && j != ref.scan && s.numcharge == ref.charge &&
         s.precursormass > ref.peptide->mass;
}

void TestAdductScan(int32_t j, float precursorMass, const AdductReference& ref, const AdductRule& rule, Hits& hits) {
  CurrentScan = j;
  const float offset = precursorMass - ref.peptide->mass;
  // The offset decides before the counts do where the counts are merged.
  if (hits.Merged(j) && !(offset > rule.minOffset)) {
    hits.Skipped(j);
    return;
  }
  const int h1 = hits.Labelled(j);
  const int h2 = hits.Unlabelled(j);
  const int observed = h1 + h2;
  if (!(observed > 4 && rule.enoughHits(observed, ref.hits))) return;
  if (!(offset > rule.minOffset)) return;
  hits.Staging();
  ui::Log("Adduct found in for: " + ref.peptide->sequence + "; scan: " + std::to_string(j) +
          " ; masss: " + ui::FormatFloat("#.###", offset) + " ref: " + std::to_string(ref.hits) +
          " obs: " + std::to_string(observed));
  AppendOffsetResult(j, offset, h1, h2, "De-adduct", ref.peptide->Mods.Get().Suffix + " + Unknown");
}

void TestAdductScans(const AdductReference& ref, const AdductRule& rule, ScanVisit visit,
                     const ChargeRetentionIndex* index, Hits& hits, std::vector<std::pair<int32_t, float>>& found) {
  if (visit == ScanVisit::Plain) {
    for (size_t j = 1; j < Scans.size(); ++j) {
      const TScan& s = Scans[j];
      if (!AdductCandidate(s, static_cast<int32_t>(j), ref)) continue;
      if (!(std::llabs(static_cast<int64_t>(s.Iretention) - ref.retention) < rule.retentionWindow)) continue;
      TestAdductScan(static_cast<int32_t>(j), s.precursormass, ref, rule, hits);
    }
    return;
  }
  index->Find(ref.charge, ref.retention, rule.retentionWindow, ref.peptide->mass, found);
  // The scans' peaks lie far apart: each is asked for a few scans ahead.
  constexpr size_t kAhead = 4;
  for (size_t k = 0; k < found.size(); ++k) {
    if (k + 2 * kAhead < found.size()) hits.PrefetchPlace(found[k + 2 * kAhead].first);
    if (k + kAhead < found.size()) hits.Prefetch(found[k + kAhead].first);
    const auto [j, mass] = found[k];
    if (j != ref.scan) TestAdductScan(j, mass, ref, rule, hits);
  }
}

// The ions a count takes from a ladder, peptide A's by charge: a count at a charge limit
// takes the charges up to it.
struct CountedIons {
  struct Charge {
    int z;
    uint32_t end;  // in ions
  };
  std::vector<float> ions;
  std::vector<Charge> charges;
  void Clear() {
    ions.clear();
    charges.clear();
  }
  void Append(const LadderOrder& order) {
    uint32_t begin = 0;
    for (const LadderOrder::Charge& charge : order.charges) {
      for (uint32_t r = begin; r < charge.end; ++r)
        if (order.ions[r].peptide == 'A') ions.push_back(order.mz[r]);
      charges.push_back({charge.z, static_cast<uint32_t>(ions.size())});
      begin = charge.end;
    }
  }
};

// A reference in the order the plain loop visits it; `valid` where it searches.
struct AdductSlot {
  bool valid = false;
  AdductReference ref;
  int32_t protein = 0, peptide = 0;
};

// Which candidates of which references the counts may accept, worked out scan by scan: a
// scan's peaks are mapped once for every reference whose retention window holds it, where
// the reference-by-reference loop reads them again for each. Only the pairs a result may
// come of are then gone through in the plain loop's order.
class AdductDecisions {
 public:
  struct Pair {
    uint32_t slot;
    int32_t scan;
    float mass;
  };
  // Decides nothing (and every reference goes the plain loop's way) unless the merge
  // counts and the tolerance is a number.
  AdductDecisions(const std::vector<AdductSlot>& slots, const AdductRule& rule, const ChargeRetentionIndex& index,
                  const Hits& hits, const std::function<void()>& meanwhile) {
    const StrictFloat& tolerance = CurrentSearchSettings().level2.ms2ToleranceMz;
    if (!hits.Merging() || !tolerance.Ok()) return;
    decided_ = true;
    tolerance_ = static_cast<float>(tolerance.value);
    deconvoluted_ = CurrentSearchSettings().level2.deconvolutedScans;
    tail_ = slots.size();
    counted_.assign(slots.size(), false);
    LadderIons(slots, meanwhile);
    // References by charge, each by retention (then by their order).
    std::map<int32_t, std::vector<Reference>> byCharge;
    for (size_t k = 0; k < slots.size(); ++k) {
      const AdductSlot& slot = slots[k];
      if (!slot.valid) continue;
      byCharge[slot.ref.charge].push_back(
          {slot.ref.retention, slot.ref.peptide->mass, slot.ref.scan, slot.ref.hits, static_cast<uint32_t>(k)});
    }
    for (auto& [charge, refs] : byCharge)
      std::stable_sort(refs.begin(), refs.end(), [](const Reference& a, const Reference& b) { return a.retention < b.retention; });
    int64_t lastCandidate = -1;
    ScanHitMap map;
    const Level2RunIndex& run = hits.RunIndex();
    for (const auto& [charge, scans] : index.ByCharge()) {
      auto found = byCharge.find(charge);
      if (found == byCharge.end()) continue;
      const std::vector<Reference>& refs = found->second;
      size_t from = 0, to = 0;
      for (const ChargeRetentionIndex::Entry& scan : scans) {
        if (meanwhile) meanwhile();
        // The references with |retention - the scan's| below the window.
        while (from < refs.size() && !(refs[from].retention > scan.retention - rule.retentionWindow)) ++from;
        to = std::max(to, from);
        while (to < refs.size() && refs[to].retention < scan.retention + rule.retentionWindow) ++to;
        const bool merged = hits.Merged(scan.scan);
        bool mapped = false;
        int chargeLimit = 0;
        for (size_t k = from; k < to; ++k) {
          const Reference& ref = refs[k];
          if (!(scan.mass > ref.mass) || scan.scan == ref.scan) continue;
          lastCandidate = std::max<int64_t>(lastCandidate, ref.slot);
          if (!merged) {
            counted_[ref.slot] = true;
            continue;
          }
          const float offset = scan.mass - ref.mass;
          if (!(offset > rule.minOffset)) continue;
          if (!mapped) {
            map.Build(run.PeaksOf(scan.scan, PeakFilter::Labelled), run.PeaksOf(scan.scan, PeakFilter::Unlabelled), tolerance_);
            chargeLimit = run.ChargeLimitOf(scan.scan, deconvoluted_);
            mapped = true;
          }
          const int observed = map.Count(IonsOf(ref.slot, chargeLimit));
          if (observed > 4 && rule.enoughHits(observed, ref.hits)) pairs_.push_back({ref.slot, scan.scan, scan.mass});
        }
      }
    }
    std::sort(pairs_.begin(), pairs_.end(),
              [](const Pair& a, const Pair& b) { return a.slot != b.slot ? a.slot < b.slot : a.scan < b.scan; });
    if (lastCandidate >= 0) tail_ = static_cast<size_t>(lastCandidate);
  }
  // Whether the slot's pairs are its decided ones: not for a reference with a candidate the
  // merge does not count, nor from the last reference with a candidate on (the plain loop's
  // way leaves what it leaves at the end); elsewhere while the ladder and the values of the
  // counts are those decided with.
  bool Serves(size_t slot, const LadderOrder& order) {
    if (!decided_ || slot >= tail_ || counted_[slot]) return false;
    const StrictFloat& tolerance = CurrentSearchSettings().level2.ms2ToleranceMz;
    if (!tolerance.Ok() || !SameBits(static_cast<float>(tolerance.value), tolerance_) ||
        CurrentSearchSettings().level2.deconvolutedScans != deconvoluted_)
      return false;
    now_.Clear();
    now_.Append(order);
    const uint32_t ionFrom = ionFrom_[slot], chargeFrom = chargeFrom_[slot];
    const size_t ions = ionFrom_[slot + 1] - ionFrom, charges = chargeFrom_[slot + 1] - chargeFrom;
    if (now_.ions.size() != ions || now_.charges.size() != charges) return false;
    for (size_t c = 0; c < charges; ++c) {
      const CountedIons::Charge& was = ladders_.charges[chargeFrom + c];
      if (was.z != now_.charges[c].z || was.end - ionFrom != now_.charges[c].end) return false;
    }
    return std::equal(now_.ions.begin(), now_.ions.end(), ladders_.ions.begin() + ionFrom, SameBits);
  }
  // The slot's pairs, ascending by scan.
  std::span<const Pair> PairsOf(size_t slot) const {
    auto lower = std::lower_bound(pairs_.begin(), pairs_.end(), slot, [](const Pair& p, size_t s) { return p.slot < s; });
    auto upper = lower;
    while (upper != pairs_.end() && upper->slot == slot) ++upper;
    return {lower, upper};
  }

 private:
  struct Reference {
    int64_t retention;
    float mass;
    int32_t scan, hits;
    uint32_t slot;
  };
  // Each valid slot's ladder, as the count would take it.
  void LadderIons(const std::vector<AdductSlot>& slots, const std::function<void()>& meanwhile) {
    const int32_t protein = CurrentProtein, peptide = CurrentPeptide;
    ionFrom_.assign(slots.size() + 1, 0);
    chargeFrom_.assign(slots.size() + 1, 0);
    LadderOrder order;
    for (size_t k = 0; k < slots.size(); ++k) {
      ionFrom_[k] = static_cast<uint32_t>(ladders_.ions.size());
      chargeFrom_[k] = static_cast<uint32_t>(ladders_.charges.size());
      if (!slots[k].valid) continue;
      if (meanwhile) meanwhile();
      CurrentProtein = slots[k].protein;
      CurrentPeptide = slots[k].peptide;
      FragmentOneCID(0, true, true);
      order.Build(CidFragment);
      ladders_.Append(order);
    }
    ionFrom_[slots.size()] = static_cast<uint32_t>(ladders_.ions.size());
    chargeFrom_[slots.size()] = static_cast<uint32_t>(ladders_.charges.size());
    CurrentProtein = protein;
    CurrentPeptide = peptide;
  }
  std::span<const float> IonsOf(uint32_t slot, int chargeLimit) const {
    const uint32_t from = ionFrom_[slot];
    uint32_t end = from;
    for (uint32_t c = chargeFrom_[slot]; c < chargeFrom_[slot + 1]; ++c) {
      if (ladders_.charges[c].z > chargeLimit) break;
      end = ladders_.charges[c].end;
    }
    return {ladders_.ions.data() + from, end - from};
  }

  bool decided_ = false;
  float tolerance_ = 0;
  bool deconvoluted_ = false;
  size_t tail_ = 0;
  std::vector<bool> counted_;  // by slot: a candidate is counted the plain way
  CountedIons ladders_, now_;  // ladders_ ends are absolute
  std::vector<uint32_t> ionFrom_, chargeFrom_;
  std::vector<Pair> pairs_;
};

// Every slot in order as the plain loop goes; enter(slot) readies a valid one's globals,
// after(slot) runs after each.
template <typename Enter, typename After>
void AnnotateAdducts(const std::vector<AdductSlot>& slots, const AdductRule& rule, ScanVisit visit, Enter enter,
                     After after, const std::function<void()>& meanwhile) {
  const std::optional<ChargeRetentionIndex> index =
      visit == ScanVisit::Indexed ? std::optional<ChargeRetentionIndex>(std::in_place) : std::nullopt;
  Hits hits(visit == ScanVisit::Indexed);
  std::optional<AdductDecisions> decisions =
      index ? std::optional<AdductDecisions>(std::in_place, slots, rule, *index, hits, meanwhile) : std::nullopt;
  std::vector<std::pair<int32_t, float>> found;
  for (size_t k = 0; k < slots.size(); ++k) {
    const AdductSlot& slot = slots[k];
    if (slot.valid) {
      enter(k);
      FragmentOneCID(0, true, true);
      hits.LadderBuilt();
      if (decisions && decisions->Serves(k, hits.Order())) {
        for (const AdductDecisions::Pair& pair : decisions->PairsOf(k)) TestAdductScan(pair.scan, pair.mass, slot.ref, rule, hits);
      } else {
        TestAdductScans(slot.ref, rule, visit, index ? &*index : nullptr, hits, found);
      }
    }
    after(k);
  }
  hits.Finish();
}

}  // namespace

int64_t PeptideListEntries() {
  int64_t n = 0;
  for (size_t k = 1; k < Proteins.size(); ++k)
    n += std::max<int64_t>(0, static_cast<int64_t>(Proteins[k].Peptides.size()) - 1);
  return n;
}

bool IonFistProbeRow(const IonFistRow& row, const IonFistSettings& settings, const IonFistHooks& hooks,
                     ScanVisit visit) {
  const bool indexed = visit == ScanVisit::Indexed;
  const MassIndex index = indexed && !settings.unlimitedMass ? BuildMassIndex() : MassIndex{};
  const bool byMass = indexed && !settings.unlimitedMass;
  LadderInHand ladder(indexed);
  std::vector<std::pair<int32_t, float>> found;
  auto stop = [&] {
    ladder.Finish();
    return false;
  };

  BoundAnswers answers;
  int fewestAccepted = 0;  // the fewest labelled hits the current candidate is accepted with
  auto testScan = [&](int32_t m, const TPeptide& peptide, int32_t fragments, uint8_t known = BoundAnswer::kUnknown) {
    TScan& s = Scans[static_cast<size_t>(m)];
    const float offset = s.precursormass - peptide.mass;
    if (!(s.matched == 0 || settings.includeMatched)) return;
    if (s.flagZIgnore || s.flagFragIgnore || s.flagIgnoreScan || s.MSLevel <= 1) return;
    if (!settings.unlimitedMass && !(row.minDa <= offset && offset <= row.maxDa)) return;
    if (ladder.BelowBound(m, fewestAccepted, known, &answers.Values())) {
      CurrentScan = m;
      return;
    }
    ladder.For(m);
    CurrentScan = m;
    Hits& hits = ladder.Counts();
    const int h1 = hits.Labelled(m);
    const bool accepted = CoverageAccepts(h1, fragments, settings.minCoveragePercent);
    if (!accepted && hits.Merged(m)) return;  // the unlabelled hits would go nowhere
    const int h2 = hits.Unlabelled(m);
    if (!accepted) return;
    hits.Staging();
    s.matched = 5;
    AppendOffsetResult(m, offset, h1, h2, "ion-fist", peptide.Mods.Get().Suffix + " + Unknown");
    if (hooks.onHit) hooks.onHit();
  };

  for (size_t j = 1; j < Proteins.size(); ++j) {
    if (!Proteins[j].IncludeProtein && !settings.kitchenSink) continue;
    CurrentProtein = static_cast<int32_t>(j);
    if (hooks.onProtein) hooks.onProtein();
    if (byMass && !answers.Holds(j)) answers.Prepare(j, row, settings, index, ladder.Counts());
    for (const char c : row.targets) {
      const auto& peptides = Proteins[j].Peptides;
      for (size_t l = 1; l < peptides.size(); ++l) {
        const TPeptide& peptide = peptides[l];
        const bool candidate = Targets(c, peptide);
        if (byMass && l + 1 < peptides.size() && Targets(c, peptides[l + 1])) {
          const BoundAnswers::Window next = answers.Of(j, l + 1);
          for (size_t k = 0; k < next.size; ++k) PrefetchScan(next.scans[k], ladder.Counts(), next.answers[k]);
        }
        if (candidate) {
          CurrentPeptide = static_cast<int32_t>(l);
          ladder.Forget();
          const int32_t fragments = 2 * static_cast<int32_t>(peptide.sequence.size()) - 1;
          fewestAccepted = FewestAccepted(fragments, settings.minCoveragePercent);
          if (byMass) {
            const BoundAnswers::Window window = answers.Of(j, l);
            if (window.prepared) {
              for (size_t k = 0; k < window.size; ++k) testScan(window.scans[k], peptide, fragments, window.answers[k]);
            } else {
              ScansBetween(index, static_cast<double>(peptide.mass) + row.minDa,
                           static_cast<double>(peptide.mass) + row.maxDa, found);
              for (const auto& [m, mass] : found) testScan(m, peptide, fragments);
            }
          } else {
            for (size_t m = 1; m < Scans.size(); ++m) testScan(static_cast<int32_t>(m), peptide, fragments);
          }
          if (hooks.afterCandidate && hooks.afterCandidate()) return stop();
        }
        if (hooks.afterPeptide && hooks.afterPeptide()) return stop();
      }
    }
  }
  ladder.Finish();
  return true;
}

void AnnotateAdductsOfResults(ScanVisit visit, const std::function<void(int)>& afterReference,
                              const std::function<void()>& meanwhile) {
  ui::Log("Now: annotating adducts.");
  const int32_t references = ResultCount;  // appended results are no references
  const AdductRule rule{500, 50.0f, [](int observed, int reference) { return observed > reference - 3; }};
  std::vector<AdductSlot> slots(static_cast<size_t>(std::max(references, 0)));
  for (int32_t r = 1; r <= references; ++r) {
    const TScanResult& result = ScanResults[static_cast<size_t>(r)];
    const TPeptide* peptide = PeptideAt(result.ProteinAID, result.PeptideAID);
    const TScan* scan = ScanAt(result.ScanID);
    if (!(result.resultscore > 10.0f && !result.Crosslink && peptide != nullptr && scan != nullptr)) continue;
    AdductSlot& slot = slots[static_cast<size_t>(r - 1)];
    slot.valid = true;
    slot.ref.scan = result.ScanID;
    slot.ref.peptide = peptide;
    slot.ref.hits = result.Frag_Monos + result.Frag_singletons;
    slot.ref.charge = scan->numcharge;
    slot.ref.retention = scan->Iretention;
    slot.protein = result.ProteinAID;
    slot.peptide = result.PeptideAID;
  }
  AnnotateAdducts(
      slots, rule, visit,
      [&](size_t k) {
        CurrentProtein = slots[k].protein;
        CurrentPeptide = slots[k].peptide;
      },
      [&](size_t k) {
        if (afterReference) afterReference(static_cast<int>(k) + 1);
      },
      meanwhile);
  ui::Log("Done: annotating adducts");
}

void AnnotateAdductsOfPeptides(ScanVisit visit, const std::function<void()>& afterPeptide,
                               const std::function<void()>& meanwhile) {
  ui::Log("Now: annotating adducts.");
  const AdductRule rule{600, 81.0f, [](int observed, int reference) {
                          return observed > ui::Round(static_cast<double>(reference) * 0.75);
                        }};
  std::vector<AdductSlot> slots;
  std::vector<float> scores;  // by slot: the best result's score, for the log
  for (size_t k = 1; k < Proteins.size(); ++k) {
    for (size_t l = 1; l < Proteins[k].Peptides.size(); ++l) {
      const TPeptide& peptide = Proteins[k].Peptides[l];
      const int32_t best = peptide.Extra.Get().BestResult;
      const TScanResult* result = best > 0 && static_cast<size_t>(best) < ScanResults.size() ? &ScanResults[static_cast<size_t>(best)] : nullptr;
      const TScan* scan = result != nullptr ? ScanAt(result->ScanID) : nullptr;
      AdductSlot& slot = slots.emplace_back();
      scores.push_back(result != nullptr ? result->resultscore : 0.0f);
      slot.protein = static_cast<int32_t>(k);
      slot.peptide = static_cast<int32_t>(l);
      if (scan == nullptr) continue;
      slot.valid = true;
      slot.ref.scan = 0;  // the reference scan fails the offset test
      slot.ref.peptide = &peptide;
      slot.ref.hits = result->Frag_Monos + result->Frag_singletons;
      slot.ref.charge = scan->numcharge;
      slot.ref.retention = peptide.Extra.Get().AvgRETN;
    }
  }
  AnnotateAdducts(
      slots, rule, visit,
      [&](size_t k) {
        const AdductSlot& slot = slots[k];
        CurrentProtein = slot.protein;
        CurrentPeptide = slot.peptide;
        ui::Log("best result: " + ui::FormatFloat("#.##", scores[k]) + " , time: " + std::to_string(slot.ref.retention) +
                " , charge " + std::to_string(slot.ref.charge));
      },
      [&](size_t) {
        if (afterPeptide) afterPeptide();
      },
      meanwhile);
  ui::Log("Done: annotating adducts");
}

std::map<float, int> OffsetHistogram() {
  std::map<float, int> bins;
  for (size_t r = 1; r < ScanResults.size(); ++r) {
    const TScanResult& result = ScanResults[r];
    if (result.ResultGroup != kDataMiningGroup || result.ignore) continue;
    const float tenths = result.ModificationMass * 10.0f;
    ++bins[static_cast<float>(ui::Round(tenths)) / 10.0f];
  }
  return bins;
}
