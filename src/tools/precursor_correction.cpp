#include "tools/precursor_correction.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "model/globals.h"
#include "model/ladder_choice.h"
#include "model/ladder_cid.h"
#include "model/ladder_custom.h"
#include "model/ladder_input.h"
#include "model/search_settings.h"
#include "model/settings.h"
#include "search/fragment_hits.h"
#include "search/level2_index.h"

namespace {

constexpr int kDataMiningGroup = 7;
constexpr float kPrePeakToleranceDa = 0.03f;

bool WithinDa(float peptideMass, float mass, float tolDa) {
  return std::fabs(static_cast<double>(peptideMass) - mass) <= tolDa;
}

// Peptide masses in ascending order beside each peptide's number in list order (protein
// then peptide); a look-up returns a superset, ordered as the lists, that WithinDa then
// decides. A run has millions of peptides: the tables are few, flat and written once.
class PeptideMassIndex {
 public:
  void Build() {
    firstOf_.assign(Proteins.size() + 1, 0);
    for (size_t p = 1; p < Proteins.size(); ++p) firstOf_[p + 1] = firstOf_[p] + static_cast<uint32_t>(Proteins[p].Peptides.size());
    const size_t count = firstOf_.back();
    UnsetVector<uint32_t> keys(count), spare(count);
    for (size_t p = 1, at = 0; p < Proteins.size(); ++p)
      for (const TPeptide& peptide : Proteins[p].Peptides) keys[at++] = MassOrder(peptide.mass);
    // By mass, then in list order: a stable sort by mass alone, eleven bits a pass.
    order_.resize(count);
    for (int shift = 0; shift < 32; shift += 11) {
      std::array<uint32_t, 2049> from{};
      const auto digit = [&](uint32_t i) { return keys[i] >> shift & 2047; };
      for (size_t k = 0; k < count; ++k) ++from[digit(shift == 0 ? static_cast<uint32_t>(k) : order_[k]) + 1];
      for (size_t d = 1; d < from.size(); ++d) from[d] += from[d - 1];
      for (size_t k = 0; k < count; ++k) {
        const uint32_t i = shift == 0 ? static_cast<uint32_t>(k) : order_[k];
        spare[from[digit(i)]++] = i;
      }
      order_.swap(spare);
    }
    mass_.resize(count);
    for (size_t k = 0; k < count; ++k) mass_[k] = MassOf(keys[order_[k]]);
  }
  template <class Visit>
  void Near(float mass, float tolDa, std::vector<uint32_t>& scratch, Visit&& visit) {
    const double reach = static_cast<double>(tolDa) + 1e-6 * (std::fabs(mass) + 1.0);
    const auto b = std::lower_bound(mass_.begin(), mass_.end(), static_cast<float>(mass - reach));
    const auto e = std::upper_bound(b, mass_.end(), static_cast<float>(mass + reach));
    // The masses held are the peptides' own: none changes while a correction runs.
    scratch.clear();
    for (auto it = b; it != e; ++it)
      if (WithinDa(*it, mass, tolDa)) scratch.push_back(order_[static_cast<size_t>(it - mass_.begin())]);
    std::sort(scratch.begin(), scratch.end());
    places_.clear();
    for (const uint32_t n : scratch) {
      const auto p = static_cast<size_t>(std::upper_bound(firstOf_.begin(), firstOf_.end(), n) - firstOf_.begin()) - 1;
      places_.emplace_back(static_cast<int32_t>(p), static_cast<int32_t>(n - firstOf_[p]));
    }
    // Each candidate's record and residue masses lie far from the last one's: read them
    // all at once, so the reads wait together, not one by one.
    double read = 0;
    for (auto [p, q] : places_) {
      const TPeptide& peptide = Proteins[static_cast<size_t>(p)].Peptides[static_cast<size_t>(q)];
      const size_t residues = peptide.ResMass.size();
      read += static_cast<double>(MakeLadderPeptide(peptide).sequence.size() + residues);
      if (residues > 1) read += peptide.ResMass[1] + peptide.ResMass[residues - 1];
    }
    touched_ = read;
    for (auto [p, q] : places_) visit(p, q);
  }

 private:
  // A mass's bits as an unsigned number in the masses' order; both zeros alike. NaN goes
  // to an end, where a look-up that finds it finds more, never less.
  static uint32_t MassOrder(float f) {
    if (f == 0) f = 0;
    uint32_t b;
    std::memcpy(&b, &f, sizeof b);
    return (b & 0x80000000u) ? ~b : (b | 0x80000000u);
  }
  static float MassOf(uint32_t key) {
    const uint32_t b = (key & 0x80000000u) ? (key & 0x7fffffffu) : ~key;
    float f;
    std::memcpy(&f, &b, sizeof f);
    return f;
  }
  std::vector<uint32_t> firstOf_;  // by protein: the number of its first peptide
  UnsetVector<float> mass_;
  UnsetVector<uint32_t> order_;    // the peptides' numbers in mass order
  std::vector<std::pair<int32_t, int32_t>> places_;  // the candidates of a look-up
  double touched_ = 0;  // what the early reads gave, kept so that they are made
};

template <class Visit>
void PlainNear(float mass, float tolDa, Visit&& visit) {
  for (size_t p = 1; p < Proteins.size(); ++p)
    for (size_t q = 0; q < Proteins[p].Peptides.size(); ++q)
      if (WithinDa(Proteins[p].Peptides[q].mass, mass, tolDa)) visit(static_cast<int32_t>(p), static_cast<int32_t>(q));
}

// The current peptide's ladder for the scan's file, whatever its fragmentation mode.
void BuildLadder(const TScan& scan, bool custom) {
  const std::string set = scan.FileID >= 0 && static_cast<size_t>(scan.FileID) < MGFFiles.size()
                              ? MGFFiles[static_cast<size_t>(scan.FileID)].SResidueSet
                              : std::string();
  const auto build = [custom](int rs, bool clear) {
    if (custom)
      FragmentOther(rs, clear);
    else
      FragmentOneCID(rs, clear, false);
  };
  if (set == "B") {
    build(1, true);
  } else if (set == "AB" || set == "BA") {
    build(0, true);
    build(1, false);
  } else {
    // "A", and a file without a residue set: an older ladder must not stay behind.
    build(0, true);
  }
}

struct Hits {
  int h1 = 0, h2 = 0;
};

const TPeptide& PeptideAt(int32_t p, int32_t q) {
  return Proteins[static_cast<size_t>(p)].Peptides[static_cast<size_t>(q)];
}

// Where the plain loop builds a peptide's whole ladder into CidFragment and counts it
// against the scan, the indexed run counts a compact ladder of the counted series on the
// scan's m/z-sorted peaks: the same hit counts, last ions and mean hit intensities. The
// last candidate is counted the plain way once more at the end, leaving CidFragment, the
// Current* and the staging globals as the plain loop leaves them. Counting also tallies
// observed y-ion pairs into YIFF tables, so while any protein has one, every candidate
// goes the plain way.
class Counter {
 public:
  // wanted: the scans that may be asked about (by scan index).
  Counter(bool indexed, const std::vector<bool>& wanted) {
    if (indexed) index_.BuildUnlessPairTables(wanted);
  }

  // The labelled hits of the current peptide, with the scan's charge as it stands; where
  // a bound shows that they stay below `enough`, a number below it.
  int Labelled(int scan, bool custom, int enough) {
    const TScan& s = Scans[static_cast<size_t>(scan)];
    if (!index_.Covers(scan)) {
      last_.reset();
      BuildLadder(s, custom);
      return CountLabelledFragmentHits(scan).A;
    }
    const SearchSettings& settings = CurrentSearchSettings();
    LadderSettings ladder = settings.ladder;
    ladder.customFragmentation = custom;
    const float tolerance = static_cast<float>(settings.level2.ms2ToleranceMz.Get());
    const int limit = FragmentChargeLimit(s, settings.level2.deconvolutedScans);
    // A CID ladder's ions of one charge do not depend on the highest charge built, and
    // charges above the scan's limit are never counted.
    const int charges = custom || MaxFragmentCharge < 1 ? MaxFragmentCharge : std::clamp(limit, 1, MaxFragmentCharge);
    const TMGFfile file = CidFileOf(s);
    const TPeptide& peptide = PeptideAt(CurrentProtein, CurrentPeptide);
    last_ = Last{CurrentProtein, CurrentPeptide, scan, s.numcharge, custom};
    // Most candidates fall short: those need no ladder.
    if (!custom) {
      const Level2RunIndex::Peaks peaks = index_.index.PeaksOf(scan, PeakFilter::Labelled);
      // Every peptide near each trial mass of a scan is asked about its peaks: the scan
      // gets a map of where they reach.
      if (mapped_ != scan || !SameBits(map_.madeFor, tolerance)) {
        map_.Build(peaks, tolerance);
        mapped_ = scan;
      }
      if (!CidLadderMayReach(peptide, file.SResidueSet, charges, limit, peaks, tolerance, enough, map_)) return enough - 1;
    }
    WriteLadderForFile(ladder_, file, &peptide, ladder, charges, true);
    order_.Build(ladder_, tolerance);
    tolerance_ = tolerance;
    limit_ = limit;
    labelled_ = CountOrderedHitPlaces(order_, index_.index.PeaksOf(scan, PeakFilter::Labelled), tolerance, limit, peakHit_, places_);
    return labelled_.counts.A;
  }

  // Both counts for a result, and the staging globals the result reads, as the plain
  // counters leave them: after a compact labelled count the unlabelled one is compact too;
  // after a plain count only the plain unlabelled count is left to make.
  Hits BothCounts(int scan, int labelled) {
    Hits h;
    h.h1 = labelled;
    if (last_) {
      const LadderHitCount unlabelled =
          CountOrderedHitPlaces(order_, index_.index.PeaksOf(scan, PeakFilter::Unlabelled), tolerance_, limit_, peakHit_, places_);
      h.h2 = unlabelled.counts.A;
      LabelledHitRI = labelled_.meanHitRI;
      UnlabelledHitRI = unlabelled.meanHitRI;
      HighBCIon = unlabelled.highBC;
      HighYZIon = unlabelled.highYZ;
    } else {
      h.h2 = CountUnlabelledFragmentHits(scan).A;
    }
    return h;
  }
  // Without a plain count after the labelled one, the unlabelled count of the plain loop.
  void Unlabelled(int scan) {
    if (!last_) CountUnlabelledFragmentHits(scan);
  }

  // What the plain loop leaves after its last candidate.
  void Finish() {
    if (!last_) return;
    const Last l = *last_;
    TScan& s = Scans[static_cast<size_t>(l.scan)];
    const int32_t charge = s.numcharge;
    CurrentProtein = l.protein;
    CurrentPeptide = l.peptide;
    s.numcharge = l.charge;
    BuildLadder(s, l.custom);
    CountLabelledFragmentHits(l.scan);
    CountUnlabelledFragmentHits(l.scan);
    s.numcharge = charge;
  }

 private:
  static TMGFfile CidFileOf(const TScan& s) {
    TMGFfile f;
    f.FragmentMode = "CID";
    f.SResidueSet = "A";
    if (s.FileID >= 0 && static_cast<size_t>(s.FileID) < MGFFiles.size()) {
      const std::string& set = MGFFiles[static_cast<size_t>(s.FileID)].SResidueSet;
      if (set == "B" || set == "AB" || set == "BA") f.SResidueSet = set;
    }
    return f;
  }

  struct Last {
    int32_t protein, peptide;
    int scan;
    int32_t charge;
    bool custom;
  };

  CountingIndex index_;
  PeakReachMap map_;
  int mapped_ = -1;  // the scan map_ was made of
  CompactLadder ladder_;
  LadderOrder order_;
  std::vector<uint8_t> peakHit_;
  std::vector<uint32_t> places_;
  std::optional<Last> last_;
  LadderHitCount labelled_;
  float tolerance_ = 0;
  int limit_ = 0;
};

// The candidates of a mass from the index or from every peptide of every protein.
class Candidates {
 public:
  explicit Candidates(bool indexed) : indexed_(indexed) {
    if (indexed_) index_.Build();
  }
  template <class Visit>
  void Near(float mass, float tolDa, Visit&& visit) {
    if (indexed_)
      index_.Near(mass, tolDa, scratch_, visit);
    else
      PlainNear(mass, tolDa, visit);
  }

 private:
  bool indexed_;
  PeptideMassIndex index_;
  std::vector<uint32_t> scratch_;
};

float MassError(int32_t p, int32_t q, float mass) {
  return static_cast<float>(std::fabs(static_cast<double>(PeptideAt(p, q).mass) - mass));
}

}  // namespace

float ChargeCandidateMass(float mz, int z, int n) {
  const double zH = static_cast<float>(z * static_cast<double>(HydrogenMass));
  return static_cast<float>((static_cast<double>(mz) - static_cast<double>(n) / z) * z - zH);
}

float PrePeakMz(float mz, int z) { return static_cast<float>(static_cast<double>(mz) + 1.0 / z); }

float PrePeakMass(float correctedMz, int z) {
  const double zH = static_cast<float>(z * static_cast<double>(HydrogenMass));
  return static_cast<float>(static_cast<double>(correctedMz) * z - zH);
}

namespace {

// The scans a correction may ask about: those eligible as it starts.
std::vector<bool> EligibleScans(bool positiveCharge) {
  std::vector<bool> wanted(Scans.size(), false);
  for (size_t i = 1; i < Scans.size(); ++i)
    wanted[i] = CorrectableScan(static_cast<int64_t>(i)) && (!positiveCharge || Scans[i].numcharge > 0);
  return wanted;
}

}  // namespace

bool CorrectableScan(int64_t i) {
  if (i < 1 || static_cast<size_t>(i) >= Scans.size()) return false;
  const TScan& s = Scans[static_cast<size_t>(i)];
  return !s.flagZIgnore && !s.flagFragIgnore && !s.flagIgnoreScan && s.matched == 0 && s.MSLevel > 1;
}

void CorrectChargesOfScans(const PrecursorCorrectionSettings& settings, const CorrectionStep& step) {
  Candidates candidates(settings.indexed);
  Counter counter(settings.indexed, EligibleScans(false));
  for (size_t i = 0; i < Scans.size(); ++i) {
    const int scan = static_cast<int>(i);
    const int32_t z0 = Scans[i].numcharge;
    if (CorrectableScan(scan)) {
      bool accepted = false;
      for (int z = 1; z <= MaxFragmentCharge && !accepted; ++z) {
        if (z == z0) continue;
        for (int n = 0; n <= settings.maxIsotope && !accepted; ++n) {
          const float mass = ChargeCandidateMass(Scans[i].precursor, z, n);
          candidates.Near(mass, settings.tolDa, [&](int32_t p, int32_t q) {
            CurrentProtein = p;
            CurrentPeptide = q;
            Scans[i].numcharge = z;  // the counters bound fragment charges by it
            const int labelled = counter.Labelled(scan, settings.customFragmentation, settings.minFragments);
            if (labelled < settings.minFragments) {
              counter.Unlabelled(scan);
              return;
            }
            const Hits h = counter.BothCounts(scan, labelled);
            TScan& s = Scans[i];
            s.numcharge = z;
            s.precursormass = mass;
            // m/z, charge and mass agree, so an export keeps the correction.
            if (n > 0) s.precursor = static_cast<float>((static_cast<double>(mass) + static_cast<float>(z * static_cast<double>(HydrogenMass))) / z);
            s.matched = 5;
            s.charge = "CHARGE=" + std::to_string(z) + "+";
            AddScanResult(scan, MassError(p, q, mass), h.h1, h.h2, "Z" + std::to_string(z0) + "->" + std::to_string(z) + " isotope: " + std::to_string(n),
                          kDataMiningGroup);
            accepted = true;
          });
        }
      }
      if (!accepted) Scans[i].numcharge = z0;
    }
    if (step) step(static_cast<int64_t>(i));
  }
  counter.Finish();
}

void CorrectPrePeaksOfScans(const PrecursorCorrectionSettings& settings, const CorrectionStep& step) {
  Candidates candidates(settings.indexed);
  Counter counter(settings.indexed, EligibleScans(true));
  for (size_t i = 0; i < Scans.size(); ++i) {
    const int scan = static_cast<int>(i);
    const int z = Scans[i].numcharge;
    if (z <= 0) continue;
    if (CorrectableScan(scan)) {
      const float mz = PrePeakMz(Scans[i].precursor, z);
      const float mass = PrePeakMass(mz, z);
      candidates.Near(mass, kPrePeakToleranceDa, [&](int32_t p, int32_t q) {
        CurrentProtein = p;
        CurrentPeptide = q;
        const int labelled = counter.Labelled(scan, settings.customFragmentation, settings.minFragments);
        if (labelled < settings.minFragments) {
          counter.Unlabelled(scan);
          return;
        }
        const Hits h = counter.BothCounts(scan, labelled);
        TScan& s = Scans[i];
        s.precursormass = mass;
        s.precursor = mz;
        s.matched = 5;
        AddScanResult(scan, MassError(p, q, mass), h.h1, h.h2, "Pre-peak correction", kDataMiningGroup);
      });
    }
    if (step) step(static_cast<int64_t>(i));
  }
  counter.Finish();
}
