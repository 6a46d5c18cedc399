/*
 * Matches theoretical peptides and cross-links against MS1 data in two ways, and reports or
 * quantifies the matches. The feature searches fill the numbered MSresult slots of each
 * MSPrecursors entry through NextSlot, using FeatureFinder to visit the features near an m/z. The
 * peak searches turn PeptideTargets into MS1Results rows through Observe; MatchMS1ResultsToMSMS
 * then flags those rows and ReportMS1Results writes them into the installed grid.
 * AssignResultsToPrecursors, QuantifyLabelledCrosslinks and QuantifyProteins link ScanResults back
 * to features and copy feature Quant values onto results and proteins. All of them work on the
 * shared global tables, and RunMS1LevelSteps fixes the order they must run in.
 */
#include "input/ms1_search.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "input/ms1_features.h"
#include "input/mz_window.h"
#include "input/progress.h"
#include "model/globals.h"
#include "model/loop_pump.h"
#include "model/settings.h"
#include "ui/grid.h"
#include "ui/log.h"
#include "ui/numbers.h"

namespace {

constexpr int kHighestCharge = 6;
constexpr float kLowestPeptideMass = 400;
constexpr int32_t kLowestRelativeIntensity = 10;
constexpr int32_t kRetentionSlackSec = 60;
constexpr int32_t kLastSlot = 100;

// Index 0 of the 1-based tables is a placeholder, so only 1 to size-1 count as valid; zero and
// negative indices both fail.
bool ValidIndex(int64_t i, size_t size) { return i > 0 && static_cast<size_t>(i) < size; }

// The protein index is checked as 1-based and the peptide index as 0-based; the result is null
// when either is out of range.
const TPeptide* PeptideAt(int32_t protein, int32_t peptide) {
  if (!ValidIndex(protein, Proteins.size())) return nullptr;
  const auto& peptides = Proteins[static_cast<size_t>(protein)].Peptides;
  return peptide >= 0 && static_cast<size_t>(peptide) < peptides.size() ? &peptides[static_cast<size_t>(peptide)] : nullptr;
}
// Returns 0 for an unknown protein or peptide, so a missing part of a cross-link adds no charges
// to the sum.
int32_t MaxChargeOf(int32_t protein, int32_t peptide) {
  const TPeptide* e = PeptideAt(protein, peptide);
  return e ? e->maxcharge : 0;
}

// Example: mass 1000 at z = 2 gives (1000 + 2 * HydrogenMass) / 2, that is 500 plus one
// HydrogenMass.
float MzAtCharge(float mass, int z) { return (mass + static_cast<float>(z) * HydrogenMass) / static_cast<float>(z); }

// Each accepted protein with more than two peptides adds its peptide count minus two; placeholder
// 0 and proteins with two or fewer peptides add nothing.
int AcceptedPeptideCount() {
  int64_t n = 0;
  for (size_t p = 1; p < Proteins.size(); ++p)
    if (Proteins[p].L1accept && Proteins[p].Peptides.size() > 2) n += static_cast<int64_t>(Proteins[p].Peptides.size()) - 2;
  // The cap of 2^28 keeps the callers' 5 * count inside int: 5 * 268435456 = 1342177280, which is
  // below 2147483647.
  return static_cast<int>(std::min<int64_t>(n, 1 << 28));
}

// The next slot of the feature: slot 100 takes every match past the hundredth.
TMSresult& NextSlot(TMSPrecursor& f) {
  // RP counts from 0 after ClearSlots, so the first match lands in slot 1. Once RP reaches 100 it
  // stays there, and each later match overwrites slot 100; for example, the 102nd match replaces
  // the 101st.
  if (f.RP < kLastSlot) ++f.RP;
  return f.MSresult.Edit(static_cast<size_t>(f.RP));
}

// The features whose m/z may lie near a value, in m/z order; or every feature in table
// order for the plain loops.
class FeatureFinder {
 public:
  // The index holds only features from first on that have a non-NaN m/z, sorted by m/z with the
  // feature number breaking ties. mz_ and feature_ run in parallel: entry n of one belongs to
  // entry n of the other.
  FeatureFinder(size_t first, bool indexed) : first_(first), indexed_(indexed) {
    if (!indexed) return;
    std::vector<std::pair<float, int32_t>> order;
    for (size_t k = first; k < MSPrecursors.size(); ++k)
      if (!std::isnan(MSPrecursors[k].mz)) order.emplace_back(MSPrecursors[k].mz, static_cast<int32_t>(k));
    std::sort(order.begin(), order.end());
    for (const auto& [mz, k] : order) {
      mz_.push_back(mz);
      feature_.push_back(k);
    }
  }

  // visit(feature) for every feature within tol of mz; stops when visit returns true.
  template <class Visit>
  void ForEachAt(float mz, float tol, Visit visit) const {
    // Without the index, every feature from first_ on is tested in table order.
    if (!indexed_) {
      for (size_t k = first_; k < MSPrecursors.size(); ++k)
        if (WithinMz(MSPrecursors[k].mz, mz, tol) && visit(static_cast<int32_t>(k))) return;
      return;
    }
    // Candidates come from the sorted mz_ range, and each one is checked again with WithinMz
    // against the feature's own m/z before visit sees it.
    const auto [lo, hi] = MzLookupRange(mz_.data(), mz_.data() + mz_.size(), mz, tol);
    for (const float* p = lo; p != hi; ++p) {
      const int32_t k = feature_[static_cast<size_t>(p - mz_.data())];
      if (WithinMz(MSPrecursors[static_cast<size_t>(k)].mz, mz, tol) && visit(k)) return;
    }
  }

  // The lowest-numbered feature within tol of mz that passes the test; 0 for none.
  template <class Test>
  int32_t FirstAt(float mz, float tol, Test test) const {
    // In indexed mode features arrive in m/z order, so every candidate is tested and the smallest
    // passing number is kept. In table order the first passing feature is already the lowest, so
    // the lambda returns true to stop.
    int32_t best = 0;
    ForEachAt(mz, tol, [&](int32_t k) {
      if ((best == 0 || k < best) && test(MSPrecursors[static_cast<size_t>(k)])) best = k;
      return !indexed_ && best != 0;
    });
    return best;
  }

 private:
  size_t first_;
  bool indexed_;
  std::vector<float> mz_;
  std::vector<int32_t> feature_;
};

// Resets the slot counters so that a new search does not append after the previous search's
// matches.
void ClearSlots() {
  for (TMSPrecursor& f : MSPrecursors) {
    f.RP = 0;
    f.MSresult.Clear();
  }
}

// Each peptide against the features; polls AbortSearch after each peptide.
void SearchPrecursors(const MS1Settings& settings, bool indexed) {
  const float tol = settings.toleranceMS1Mz;
  ClearSlots();
  ui::Log("Status: Searching MS1 precursors");
  StartProgress(5 * AcceptedPeptideCount());
  const FeatureFinder features(0, indexed);
  LoopPump pump;
  for (size_t p = 1; p < Proteins.size(); ++p) {
    if (!Proteins[p].L1accept) continue;
    const auto& peptides = Proteins[p].Peptides;
    // Charge is the outer loop, so every peptide of a protein is tried at z = 1 before any is
    // tried at z = 2.
    for (int z = 1; z <= kHighestCharge; ++z)
      for (size_t e = 0; e < peptides.size(); ++e) {
        // The negated comparison also skips a NaN mass. A peptide is tried only at charges up to
        // its own maxcharge.
        if (!(peptides[e].mass > kLowestPeptideMass) || peptides[e].maxcharge < z) continue;
        features.ForEachAt(MzAtCharge(peptides[e].mass, z), tol, [&](int32_t k) {
          TMSPrecursor& f = MSPrecursors[static_cast<size_t>(k)];
          // A feature of charge 0 takes a match at any z. Returning false keeps the visit going,
          // so every feature within tolerance is filled.
          if (f.charge != z && f.charge != 0) return false;
          TMSresult& slot = NextSlot(f);
          slot.PA = static_cast<int32_t>(p);
          slot.EA = static_cast<int32_t>(e);
          slot.Pepcharge = z;
          return false;
        });
        // Abort is polled after each peptide and charge; slots already filled stay in place.
        pump.Step();
        if (AbortSearch) {
          ui::Log("Done: Searching MS1 precursors");
          return;
        }
      }
  }
  ui::Log("Done: Searching MS1 precursors");
}

// Built once on first use and shared by every UsablePeak call.
const PeakLabel& IsotopeLabel() {
  static const PeakLabel isotope("isotope");
  return isotope;
}

// A peak that may match a peptide at all: no isotope, relative intensity above 10.
bool UsablePeak(const TScan& s, size_t j) {
  // A peak without a peaktype entry counts as not an isotope, but a peak without a
  // RelativeIntensity entry is never usable. The intensity must exceed 10, so exactly 10 fails.
  return !(j < s.peaktype.size() && s.peaktype[j] == IsotopeLabel()) && j < s.RelativeIntensity.size() &&
         s.RelativeIntensity[j] > kLowestRelativeIntensity;
}
bool PeakOfCharge(const TScan& s, size_t j, int z) {
  // A missing charge entry reads as 0, which matches any z.
  const int32_t charge = j < s.peakCharge.size() ? s.peakCharge[j] : 0;
  return charge == z || charge == 0;
}

// The first peak of the scan, in stored order, that matches m at charge z; 0 for none.
size_t FirstPeakAt(const TScan& s, float m, int z, float tol) {
  // Peak 0 is never tested, which lets 0 mean no match.
  for (size_t j = 1; j < s.mz.size(); ++j)
    if (UsablePeak(s, j) && PeakOfCharge(s, j, z) && WithinMz(s.mz[j], m, tol)) return j;
  return 0;
}

// One peptide at one charge, in the plain loop's order.
struct PeptideTarget {
  float mz;
  int32_t protein, peptide;
  int z;
};

// Peptide targets in the plain loop's order (protein, charge, peptide); with the position
// each started a new peptide, for progress and polling.
std::vector<PeptideTarget> PeptideTargets() {
  // Unlike SearchPrecursors, this loop does not consult maxcharge: each peptide above 400 gets a
  // target at all six charges, so one peptide yields up to six targets.
  std::vector<PeptideTarget> targets;
  for (size_t p = 1; p < Proteins.size(); ++p) {
    if (!Proteins[p].L1accept) continue;
    const auto& peptides = Proteins[p].Peptides;
    for (int z = 1; z <= kHighestCharge; ++z)
      for (size_t e = 0; e < peptides.size(); ++e)
        if (peptides[e].mass > kLowestPeptideMass)
          targets.push_back({MzAtCharge(peptides[e].mass, z), static_cast<int32_t>(p), static_cast<int32_t>(e), z});
  }
  return targets;
}

void StartMS1PeptideSearch() {
  ui::Log("Status: Searching MS1");
  // Element 0 is the placeholder of the 1-based list; earlier results are discarded.
  MS1Results.assign(1, TMS1Result());
  StartProgress(5 * AcceptedPeptideCount());
}

void Observe(const PeptideTarget& t, int32_t scan, int32_t peak) {
  // Crosslink 0 makes AddMS1Result take the peptide's own protein and index.
  AddMS1Result(t.protein, t.peptide, 0, scan, peak);
  Proteins[static_cast<size_t>(t.protein)].Peptides[static_cast<size_t>(t.peptide)].Extra.Edit().observedinMS1 = true;
}

}  // namespace

void AddMS1Result(int32_t protein, int32_t peptide, int32_t crosslink, int32_t scan, int32_t peak) {
  TMS1Result r;
  // A nonzero but out-of-range cross-link leaves the protein and peptide fields at their defaults,
  // yet the row is still appended with its scan and peak.
  if (crosslink != 0 && ValidIndex(crosslink, Crosslinks.size())) {
    const Tcrosslink& x = Crosslinks[static_cast<size_t>(crosslink)];
    r.ProteinA = x.ProteinA;
    r.peptideA = x.PeptideA;
    r.ProteinB = x.ProteinB;
    r.peptideB = x.PeptideB;
  } else if (crosslink == 0) {
    r.ProteinA = protein;
    r.peptideA = peptide;
  }
  r.MS1Scan = scan;
  r.Peak = peak;
  MS1Results.push_back(r);
}

// Both entry points share SearchPrecursors and fill the same slots; they differ only in whether
// features are looked up through the m/z index or scanned in table order.
void SearchMS1Precursors(const MS1Settings& settings) { SearchPrecursors(settings, true); }
void SearchMS1PrecursorsPlain(const MS1Settings& settings) { SearchPrecursors(settings, false); }

void SearchMS1PrecursorsForCrosslinks(const MS1Settings& settings) {
  const float tol = settings.toleranceMS1Mz;
  ui::Log("Status: Searching MS1 precursors for crosslinks");
  // Cross-links are 1-based, so progress counts size minus one.
  StartProgress(static_cast<int>(Crosslinks.size()) - 1);
  const FeatureFinder features(0, true);
  LoopPump pump;
  for (size_t c = 1; c < Crosslinks.size(); ++c) {
    const Tcrosslink& x = Crosslinks[c];
    // Cross-links without a first protein are skipped, but they still count toward progress and
    // abort polling.
    if (x.ProteinA > 0) {
      // The sum is taken in 64 bits. Example: maxcharges 3 and 2 give z = 2 to 5, and a third
      // peptide of maxcharge 1 extends the range to 6. If the sum is below 2, no charge is tried.
      int64_t highest = static_cast<int64_t>(MaxChargeOf(x.ProteinA, x.PeptideA)) + MaxChargeOf(x.ProteinB, x.PeptideB);
      const TcrosslinkExtra& more = x.Extra.Get();
      if (more.ProteinC >= 1) highest += MaxChargeOf(more.ProteinC, more.PeptideC);
      for (int64_t z = 2; z <= highest; ++z)
        features.ForEachAt(MzAtCharge(x.Totalmass, static_cast<int>(z)), tol, [&](int32_t k) {
          TMSPrecursor& f = MSPrecursors[static_cast<size_t>(k)];
          // The same rule as for peptides applies: a charge-0 feature accepts any z.
          if (f.charge != z && f.charge != 0) return false;
          TMSresult& slot = NextSlot(f);
          slot.PA = x.ProteinA;
          slot.PB = x.ProteinB;
          // PC and EC take the extra record's values as they are, including when there is no third
          // peptide.
          slot.PC = more.ProteinC;
          slot.EA = x.PeptideA;
          slot.EB = x.PeptideB;
          slot.EC = more.PeptideC;
          slot.Pepcharge = static_cast<int32_t>(z);
          slot.Crosslink = static_cast<int32_t>(c);
          return false;
        });
    }
    // Progress is reported through the pump with the cross-link number.
    pump.Step([c] { StepProgress(static_cast<int>(c)); });
    if (AbortSearch) break;
  }
  ui::Log("Done: Searching MS1 precursors for cross-links.");
  EndProgress();
}

void SearchMS1PeptidesPlain(const MS1Settings& settings) {
  const float tol = settings.toleranceMS1Mz;
  StartMS1PeptideSearch();
  LoopPump pump;
  // The target list fixes the order of MS1Results: target by target, with scans ascending within
  // each target.
  const std::vector<PeptideTarget> targets = PeptideTargets();
  for (size_t t = 0; t < targets.size(); ++t) {
    const PeptideTarget& target = targets[t];
    for (size_t i = 1; i < Scans.size(); ++i) {
      // Only MS1 scans are searched, and scan 0 is skipped as the placeholder.
      if (Scans[i].MSLevel != 1) continue;
      if (const size_t j = FirstPeakAt(Scans[i], target.mz, target.z, tol))
        Observe(target, static_cast<int32_t>(i), static_cast<int32_t>(j));
    }
    pump.Step([t] { StepProgress(static_cast<int>(t + 1)); });
    if (AbortSearch) break;
  }
}

void SearchMS1Peptides(const MS1Settings& settings) {
  const float tol = settings.toleranceMS1Mz;
  StartMS1PeptideSearch();
  const std::vector<PeptideTarget> targets = PeptideTargets();
  // Targets by m/z; each peak of a scan looks up the targets near it, and each target keeps
  // the first peak in stored order that matched it.
  std::vector<uint32_t> order;
  // Targets with a NaN m/z cannot be ordered, so they are left out of the lookup.
  for (size_t t = 0; t < targets.size(); ++t)
    if (!std::isnan(targets[t].mz)) order.push_back(static_cast<uint32_t>(t));
  // The stable sort keeps targets of equal m/z in the plain loop's order.
  std::stable_sort(order.begin(), order.end(), [&](uint32_t a, uint32_t b) { return targets[a].mz < targets[b].mz; });
  std::vector<float> mz(order.size());
  for (size_t n = 0; n < order.size(); ++n) mz[n] = targets[order[n]].mz;

  struct Hit {
    uint32_t target;
    int32_t scan, peak;
  };
  std::vector<Hit> hits;
  // firstPeak[t] stays 0 until target t matches in the current scan. Peak numbers start at 1, so 0
  // is free to mean none.
  std::vector<int32_t> firstPeak(targets.size(), 0);
  std::vector<uint32_t> touched;
  LoopPump pump;
  const int progressEnd = 5 * AcceptedPeptideCount();
  for (size_t i = 1; i < Scans.size(); ++i) {
    const TScan& s = Scans[i];
    if (s.MSLevel != 1) continue;
    // Peaks are visited in stored order, so the first usable peak of the right charge within
    // tolerance wins. The firstPeak check skips any later peaks for that target.
    for (size_t j = 1; j < s.mz.size(); ++j) {
      if (!UsablePeak(s, j)) continue;
      const auto [lo, hi] = MzLookupRange(mz.data(), mz.data() + mz.size(), s.mz[j], tol);
      for (const float* p = lo; p != hi; ++p) {
        const uint32_t t = order[static_cast<size_t>(p - mz.data())];
        if (firstPeak[t] != 0 || !PeakOfCharge(s, j, targets[t].z) || !WithinMz(s.mz[j], targets[t].mz, tol)) continue;
        firstPeak[t] = static_cast<int32_t>(j);
        touched.push_back(t);
      }
    }
    // Only the touched targets are cleared, so the reset costs the number of hits in the scan
    // rather than the size of the whole target list.
    for (uint32_t t : touched) {
      hits.push_back({t, static_cast<int32_t>(i), firstPeak[t]});
      firstPeak[t] = 0;
    }
    touched.clear();
    // Progress is the scanned fraction of the plain loop's range. Example: i = 500 of 1001 scans
    // with an end of 1000 gives 499.
    pump.Step([&] { StepProgress(static_cast<int>(static_cast<double>(i) / Scans.size() * progressEnd)); });
    if (AbortSearch) break;
  }
  // Hits were gathered scan by scan. A stable sort by target leaves scans ascending within each
  // target, which reproduces the plain loop's order of MS1Results. After an abort, the hits
  // gathered so far are still recorded.
  std::stable_sort(hits.begin(), hits.end(), [](const Hit& a, const Hit& b) { return a.target < b.target; });
  for (const Hit& h : hits) Observe(targets[h.target], h.scan, h.peak);
}

void MatchMS1ResultsToMSMS() {
  // The parent scans of the MS/MS results.
  std::unordered_set<int32_t> parents;
  for (size_t q = 1; q < ScanResults.size(); ++q) {
    const int32_t scan = ScanResults[q].ScanID;
    // Results whose ScanID lies outside Scans contribute no parent.
    if (scan < 0 || static_cast<size_t>(scan) >= Scans.size()) continue;
    parents.insert(Scans[static_cast<size_t>(scan)].ParentScanno);
  }
  // Nearly every MS1 result of a run has one: a line each would flood the log, one says how many.
  size_t matched = 0;
  for (size_t r = 1; r < MS1Results.size(); ++r) {
    TMS1Result& result = MS1Results[r];
    // Every flag is recomputed, so no value from an earlier run survives.
    result.MS2Result = false;
    if (!parents.contains(result.MS1Scan)) continue;
    result.MS2Result = true;
    ++matched;
  }
  // The count excludes placeholder 0.
  ui::Log("Hey! " + std::to_string(matched) + " of " + std::to_string(MS1Results.size() > 0 ? MS1Results.size() - 1 : 0) +
          " ms1-results have a matching msms result");
}

namespace {
// Stays null until SetMS1ResultsGrid installs a grid; until then ReportMS1Results only logs.
ui::StringGrid* ms1ResultsGrid = nullptr;

// The columns of the headers in the grid as it stands (a user may have moved them); a
// repeated header is found by its repetition.
std::vector<int> MS1ResultColumns(const ui::StringGrid& grid) {
  const char* const* headers = MS1ResultsHeaders();
  std::vector<int> columns(kMS1ResultsColumns, -1);
  for (int h = 0; h < kMS1ResultsColumns; ++h) {
    int repeat = 0;
    // repeat counts the earlier headers with the same text. The second "Mass" (header 11) has
    // repeat 1, so it skips the first grid column titled "Mass" and takes the next one. Headers
    // that are not found stay at -1.
    for (int g = 0; g < h; ++g) repeat += std::string(headers[g]) == headers[h];
    for (int c = 0; c < grid.ColCount(); ++c)
      if (grid.Cells(c, 0) == headers[h] && repeat-- == 0) {
        columns[static_cast<size_t>(h)] = c;
        break;
      }
  }
  return columns;
}

void ReportRow(ui::StringGrid& grid, const std::vector<int>& columns, int row, size_t r) {
  const TMS1Result& result = MS1Results[r];
  auto put = [&](int header, const std::string& text) {
    // Columns at -1 are skipped, so a grid without a header simply loses that value.
    if (columns[static_cast<size_t>(header)] >= 0) grid.SetCell(columns[static_cast<size_t>(header)], row, text);
  };
  auto peptide = [&](int first, int32_t protein, int32_t index) {
    const TPeptide* e = PeptideAt(protein, index);
    // The protein name is written before the peptide check, so a row with an out-of-range peptide
    // still shows its protein.
    put(first, Proteins[static_cast<size_t>(protein)].Name);
    if (!e) return;
    put(first + 1, std::string(e->sequence));
    put(first + 2, std::string(e->SResidueSet));
    // Peptide A (first 2) fills columns 2 to 6. Peptide B (first 7) fills columns 7 to 9 and then
    // 11 and 12, skipping XIC at 10.
    put(first == 2 ? 5 : 11, ui::FormatFloat("#.###", e->mass));
    put(first == 2 ? 6 : 12, e->Mods.Get().Suffix);
  };
  put(0, std::to_string(r));
  put(1, std::to_string(result.MS1Scan));
  if (ValidIndex(result.ProteinA, Proteins.size())) peptide(2, result.ProteinA, result.peptideA);
  // Peptide B is shown only when both its protein and its peptide index are above 0.
  if (result.ProteinB > 0 && result.peptideB > 0 && ValidIndex(result.ProteinB, Proteins.size()))
    peptide(7, result.ProteinB, result.peptideB);
  if (ValidIndex(result.MS1Scan, Scans.size())) {
    const TScan& s = Scans[static_cast<size_t>(result.MS1Scan)];
    put(13, std::to_string(s.Iretention));
    // A negative Peak becomes 0, and like 0 itself it shows no peak columns.
    const size_t j = static_cast<size_t>(std::max(0, result.Peak));
    if (j > 0 && j < s.mz.size()) {
      put(14, ui::FormatFloat("#.###", s.mz[j]));
      put(15, std::to_string(j < s.peakCharge.size() ? s.peakCharge[j] : 0));
      put(16, std::to_string(j < s.RelativeIntensity.size() ? s.RelativeIntensity[j] : 0));
    }
  }
  put(17, result.MS2Result ? "TRUE" : "FALSE");
}

}  // namespace

void SetMS1ResultsGrid(ui::StringGrid* grid) { ms1ResultsGrid = grid; }
ui::StringGrid* MS1ResultsGrid() { return ms1ResultsGrid; }

const char* const* MS1ResultsHeaders() {
  static const char* const headers[kMS1ResultsColumns] = {
      "#",    "Scan", "Protein A",    "Peptide A", "Residue set A", "Mass", "Modification", "Protein B", "Peptide B",
      "Residue set B", "XIC", "Mass", "Modification", "RETN", "Peak", "Charge", "Rel. Int", "Has ms/ms scan"};
  return headers;
}

void ReportMS1Results() {
  ui::Log("now: Reporting MS1 level results");
  if (ui::StringGrid* grid = MS1ResultsGrid()) {
    grid->BeginUpdate();
    // Rows from 1 on are cleared and the count is reset to 2, so row 1 stays empty and results
    // start at row 2.
    grid->ClearRows(1, grid->RowCount() - 1);
    grid->SetRowCount(2);
    // Columns are looked up in header row 0, which the clearing above leaves in place.
    const std::vector<int> columns = MS1ResultColumns(*grid);
    int row = 2;
    for (size_t r = 1; r < MS1Results.size(); ++r) {
      // Results without a protein get no row, so grid rows do not line up with result numbers;
      // column 0 carries the number r.
      if (MS1Results[r].ProteinA <= 0) continue;
      grid->SetRowCount(row + 1);
      ReportRow(*grid, columns, row, r);
      ++row;
    }
    grid->EndUpdate();
  }
  ui::Log("Done: Reporting MS1 level results");
}

void AssignResultsToPrecursors() {
  ui::Log(ui::TimeText() + " : Assigning results to precursors");
  // One pass over ScanResults groups result numbers by scan, so each feature looks up its own
  // scans instead of searching every result.
  std::unordered_map<int32_t, std::vector<int32_t>> resultsOfScan;
  for (size_t q = 1; q < ScanResults.size(); ++q) resultsOfScan[ScanResults[q].ScanID].push_back(static_cast<int32_t>(q));
  for (size_t k = 1; k < MSPrecursors.size(); ++k) {
    TMSPrecursor& f = MSPrecursors[k];
    // Element 0 is the placeholder of the 1-based list.
    f.MSMSresults.assign(1, 0);
    f.MSMSResultsTopscore = 0;
    // best starts at 0, so the top score is never below 0 and stays 0 for a feature without
    // results.
    float best = 0;
    for (size_t n = 1; n < f.MSMSscans.size(); ++n) {
      // Scan numbers at or below 0 are skipped.
      if (f.MSMSscans[n] <= 0) continue;
      const auto at = resultsOfScan.find(f.MSMSscans[n]);
      if (at != resultsOfScan.end())
        for (int32_t q : at->second) {
          f.MSMSresults.push_back(q);
          best = std::max(best, ScanResults[static_cast<size_t>(q)].resultscore);
        }
      f.MSMSResultsTopscore = best;
    }
  }
  ui::Log("Done : Assigning results to precursors");
}

void QuantifyLabelledCrosslinks(const MS1Settings& settings) {
  const float tol = settings.toleranceMS1Mz;
  ui::Log("Now: Quantifying labelled crosslinks");
  // Starting at 1 keeps placeholder feature 0 out of the index, so a 0 from FirstAt can only mean
  // none.
  const FeatureFinder features(1, true);
  for (size_t q = 1; q < ScanResults.size(); ++q) {
    TScanResult& r = ScanResults[q];
    if (!r.Crosslink) continue;
    // A result never quantified holds zeros without its extra record.
    if (r.Extra.Allocated()) {
      TScanResultExtra& e = r.Extra.Edit();
      e.PAA = e.PAB = e.PBA = e.PBB = 0;
      e.XAA = e.XAB = e.XBA = e.XBB = 0;
    }
    // After the reset above, a result with an invalid scan or cross-link keeps its zeros.
    if (!ValidIndex(r.ScanID, Scans.size()) || !ValidIndex(r.Crosslinkpointer, Crosslinks.size())) continue;
    const TScan& s = Scans[static_cast<size_t>(r.ScanID)];
    // A scan without a charge gives no m/z to look for.
    if (s.numcharge == 0) continue;
    // Retention is held in 64 bits so that adding or subtracting the 60 s slack cannot overflow.
    const int64_t t = s.Iretention;
    const Tcrosslink& x = Crosslinks[static_cast<size_t>(r.Crosslinkpointer)];
    // Each label mass is paired with the member it fills, so one loop sets XAA, XAB, XBA and XBB.
    const std::pair<float, int64_t TScanResultExtra::*> labels[] = {
        {x.Extra.Get().MAA, &TScanResultExtra::XAA}, {x.Extra.Get().MAB, &TScanResultExtra::XAB},
        {x.Extra.Get().MBA, &TScanResultExtra::XBA}, {x.Extra.Get().MBB, &TScanResultExtra::XBB}};
    for (const auto& [mass, quantity] : labels) {
      const int32_t k = features.FirstAt(MzAtCharge(mass, s.numcharge), tol, [&](const TMSPrecursor& f) {
        // Example: with Tbegin 300, Tend 360 and a scan at 410 s, 240 <= 410 <= 420 holds and the
        // feature counts; at 421 s it would not.
        return f.Tbegin - kRetentionSlackSec <= t && t <= static_cast<int64_t>(f.Tend) + kRetentionSlackSec;
      });
      // Edit is reached only on a match, so a result whose labels never match gains no extra
      // record here.
      if (k > 0) r.Extra.Edit().*quantity = MSPrecursors[static_cast<size_t>(k)].Quant;
    }
  }
  ui::Log("Now: Quantifying labelled crosslinks");
}

void QuantifyProteins(const MS1Settings& settings) {
  ui::Log("Now: Quantifying proteins");
  // Every protein, including placeholder 0, starts from zero.
  for (TProtein& p : Proteins) p.XIC = 0;
  const ResultPrecursorFeatures features(settings);
  for (size_t q = 1; q < ScanResults.size(); ++q) {
    const TScanResult& r = ScanResults[q];
    // The negated comparison also drops a NaN score. Cross-link results and results without a
    // valid first protein add nothing.
    if (r.Crosslink || !(r.resultscore >= 1) || !ValidIndex(r.ProteinAID, Proteins.size())) continue;
    // A result whose precursor feature is not found yields 0 and adds nothing.
    if (const int32_t k = features.Of(static_cast<int32_t>(q)))
      Proteins[static_cast<size_t>(r.ProteinAID)].XIC += MSPrecursors[static_cast<size_t>(k)].Quant;
  }
  int64_t largest = 0;
  for (const TProtein& p : Proteins) largest = std::max(largest, p.XIC);
  // RelXIC is the rounded percentage of the largest XIC: an XIC of 250 against a largest of 1000
  // gives 25. When every XIC is 0, RelXIC is left as it was.
  if (largest > 0)
    for (TProtein& p : Proteins)
      p.RelXIC = static_cast<int32_t>(ui::Round(static_cast<double>(p.XIC) / static_cast<double>(largest) * 100));
  ui::Log("Done: Quantifying proteins");
}

void RunMS1LevelSteps(const MS1Settings& settings) {
  if (settings.includeMS1) {
    ui::Log("these will now be searched");
    // MatchMS1ResultsToMSMS reads the MS1Results this search fills, and the report prints the
    // MS2Result flag it sets, so the three calls run in this order.
    SearchMS1Peptides(settings);
    MatchMS1ResultsToMSMS();
    ReportMS1Results();
    ui::Log("Done: all MS1-level calculations");
  }
  if (UseResidueSetA && UseResidueSetB) QuantifyLabelledCrosslinks(settings);
  ui::Log(ui::TimeText() + " status: Carrying out an MS-level search");
  // SearchMS1Precursors clears all slots first, so it must run before the cross-link search, whose
  // matches are appended after the peptides' matches.
  SearchMS1Precursors(settings);
  SearchMS1PrecursorsForCrosslinks(settings);
  AssignResultsToPrecursors();
}
