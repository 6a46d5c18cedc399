/*
 * Labels peaks in the scan copies that glycopeptide and released-glycan results own, and scores
 * glycopeptide results. CopyScanForGlycanResult sizes every annotation array to the peak count, so
 * the labellers index them without bounds checks. The *Of functions each label one scan. The batch
 * steps walk GlycoResults from entry 1, and AnnotateAndScoreGlycoResults runs them in a set order
 * in which a later label overwrites an earlier one on the same peak. Peak categories record what
 * labelled a peak: 1 for isotope, 2 for glycopeptide anchors, 4 for oxonium, and 5 for ladder,
 * radical, precursor and released-glycan anchor labels. The test score weighs these categories.
 */
#include "search/glyco_annotation.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <tuple>
#include <unordered_map>
#include <unordered_set>

#include "model/globals.h"
#include "model/ladder_controls.h"
#include "model/ladder_custom.h"
#include "model/loop_pump.h"
#include "model/main_window.h"
#include "model/settings.h"
#include "search/fragment_hits.h"
#include "ui/log.h"
#include "ui/numbers.h"

namespace {

// Oxonium ions are labelled only on peaks below m/z 820.
constexpr float kOxoniumLabelMaxMz = 820.0f;
constexpr float kLowestLadderMz = 10.0f;
constexpr double kLadderTolerance = 0.4;
// A radical pair needs an upper-to-lower intensity ratio strictly between these two values.
constexpr double kRadicalRatioLow = 0.14;
constexpr double kRadicalRatioHigh = 7.0;
constexpr float kPlainObservationScore = 10.0f;

struct GlycanResidue {
  const char* name;
  float mass;
};
// A ladder step is one of these masses divided by the charge.
constexpr std::array<GlycanResidue, 6> kGlycanResidues{{{"fuc", 146.0579f},
                                                        {"HexNAc", 203.0794f},
                                                        {"Hex", 162.0528f},
                                                        {"Sia", 291.0954f},
                                                        {"Sia-Hex", 453.15f},
                                                        {"Sia-hex-HexNAc", 656.23f}}};

// Weights of the peak categories 0..5 in the test score.
constexpr std::array<int, 6> kCategoryWeight{-4, 0, 5, 0, 5, 3};

template <typename T>
std::vector<T> CopySized(const std::vector<T>& from, size_t n, T blank) {
  std::vector<T> to(n, blank);
  for (size_t i = 0; i < n && i < from.size(); ++i) to[i] = from[i];
  return to;
}

std::string Z(int z) { return std::to_string(z); }

// Gives −1 when GlycoResults is empty. The loops run from 1, so entry 0 is never labelled or
// scored by them.
int LastResult() { return static_cast<int>(GlycoResults.size()) - 1; }

// The per-result loop of the steps that let window messages run after each result.
template <typename Body>
void ForEachResultPumped(Body&& body) {
  // Sets the progress maximum to the last result and returns the bar to 0 afterwards.
  const int last = LastResult();
  SetProgressMax(last < 0 ? 0 : last);
  LoopPump pump;
  for (int r = 1; r <= last; ++r) {
    body(GlycoResults[static_cast<size_t>(r)]);
    pump.Step([&] { SetProgressPosition(r); });
  }
  SetProgressPosition(0);
}

const TScan* SearchedScan(int index) {
  return index >= 0 && index < static_cast<int>(Scans.size()) ? &Scans[static_cast<size_t>(index)] : nullptr;
}

const TPeptide* PeptideOf(int protein, int peptide) {
  if (protein < 0 || protein >= static_cast<int>(Proteins.size())) return nullptr;
  const auto& peptides = Proteins[static_cast<size_t>(protein)].Peptides;
  if (peptide < 0 || peptide >= static_cast<int>(peptides.size())) return nullptr;
  return &peptides[static_cast<size_t>(peptide)];
}

}  // namespace

TScan CopyScanForGlycanResult(const TScan& s) {
  // Copies the scalars as they are and sizes every per-peak array to the peak count. DontOverwrite
  // and the categories start fresh, with only isotope peaks set to category 1.
  TScan c;
  c.precursor = s.precursor;
  c.precursormass = s.precursormass;
  c.PrecursorIntensity = s.PrecursorIntensity;
  c.charge = s.charge;
  c.numcharge = s.numcharge;
  c.title = s.title;
  c.finnegan = s.finnegan;
  c.Scanresults = s.Scanresults;
  c.FileID = s.FileID;
  c.flagIgnoreScan = s.flagIgnoreScan;
  c.flagZIgnore = s.flagZIgnore;
  c.flagFragIgnore = s.flagFragIgnore;
  c.AverageIntensity = s.AverageIntensity;
  c.MaxIntensity = s.MaxIntensity;
  c.matched = s.matched;
  c.Iretention = s.Iretention;
  c.FlagExport = s.FlagExport;
  c.DbResult = s.DbResult;
  c.MutableExtra().Oxoniumscore = s.Extra().Oxoniumscore;
  c.MutableExtra().GlycoProbability = s.Extra().GlycoProbability;
  const size_t n = s.mz.size();
  c.mz = s.mz;
  c.intensity = CopySized(s.intensity, n, 0.0f);
  c.MutableExtra().peakIndex = CopySized(s.Extra().peakIndex, n, 0);
  c.MutableExtra().peak = CopySized(s.Extra().peak, n, PeakLabel());
  c.peakKeep = CopySized(s.peakKeep, n, false);
  c.peakCharge = CopySized(s.peakCharge, n, 0);
  c.peaktype = CopySized(s.peaktype, n, PeakLabel());
  c.Iontype = CopySized(s.Iontype, n, PeakLabel());
  c.Ioncount = CopySized(s.Ioncount, n, 0);
  c.MutableExtra().PeakLabelling = CopySized(s.Extra().PeakLabelling, n, 0.0f);
  c.PeakError = CopySized(s.PeakError, n, 0.0f);
  c.RelativeIntensity = CopySized(s.RelativeIntensity, n, 0);
  c.MutableExtra().DontOverwrite.assign(n, false);
  c.MutableExtra().peakcategory.assign(n, 0);
  for (size_t k = 0; k < n; ++k)
    if (c.peaktype[k] == kIsotope) c.MutableExtra().peakcategory[k] = 1;
  c.MutableExtra().daisychain = s.Extra().daisychain;
  return c;
}

// Tests both o.mass and o.mass + HydrogenMass against each peak, with a strict less-than. A peak
// that matches both keeps the second label and is counted twice.
int LabelOxoniumPeaksOf(TScan& scan, float tolMz) {
  int count = 0;
  const double tol = tolMz;
  for (size_t k = 0; k < scan.mz.size(); ++k) {
    const float mz = scan.mz[k];
    if (!(mz < kOxoniumLabelMaxMz)) continue;
    for (const TOxonium& o : OxoniumIons) {
      if (std::fabs(static_cast<double>(o.mass) - mz) < tol) {
        scan.peaktype[k] = "Ox.*(" + o.description + ")";
        scan.MutableExtra().peakcategory[k] = 4;
        // Stores the expected m/z minus the observed m/z.
        scan.PeakError[k] = o.mass - mz;
        scan.MutableExtra().DontOverwrite[k] = true;
        ++count;
      }
      const float ion = o.mass + HydrogenMass;
      if (std::fabs(static_cast<double>(ion) - mz) < tol) {
        scan.peaktype[k] = "Ox.(" + o.description + ")";
        scan.MutableExtra().peakcategory[k] = 4;
        scan.PeakError[k] = ion - mz;
        scan.MutableExtra().DontOverwrite[k] = true;
        ++count;
      }
    }
  }
  return count;
}

// Every peak within tolerance counts, so a peak that matches several anchors or charges adds its
// count, score and intensity once per match. For example, a neutral mass of 2000 at z = 2 targets
// 1000 + HydrogenMass.
AnchorLabels LabelAnchorPeaksOf(TScan& scan, float baseMassDa, float tolMz, int category) {
  AnchorLabels found;
  for (size_t a = 1; a < GlycoAnchors.size(); ++a) {
    const TGlycoAnchor& anchor = GlycoAnchors[a];
    const float neutral = baseMassDa + anchor.mass;
    for (int z = 1; z <= scan.numcharge; ++z) {
      const float ion = static_cast<float>((static_cast<double>(neutral) + z * static_cast<double>(HydrogenMass)) / z);
      for (size_t k = 0; k < scan.mz.size(); ++k) {
        if (!(std::fabs(static_cast<double>(ion) - scan.mz[k]) <= tolMz)) continue;
        scan.MutableExtra().peakcategory[k] = category;
        scan.peaktype[k] = anchor.Description + "(" + Z(z) + "+)";
        scan.MutableExtra().DontOverwrite[k] = true;
        found.intensity += scan.intensity[k];
        ++found.count;
        found.score += anchor.anchorscore;
      }
    }
  }
  return found;
}

namespace {

PeakLabel LadderLabel(const GlycanResidue& residue, int z, float upperMz) {
  return std::string("- ") + residue.name + "(+" + Z(z) + ") from " + ui::FormatFloat("#.##", upperMz);
}

void LabelLadderPeak(TScan& scan, size_t lower, size_t upper, const GlycanResidue& residue, int z) {
  scan.peaktype[lower] = LadderLabel(residue, z, scan.mz[upper]);
  scan.MutableExtra().peakcategory[lower] = 5;
}

// A lower peak must be above m/z 10 and still uncategorised, so oxonium, anchor and isotope peaks
// never start a step.
bool LadderLower(const TScan& scan, size_t j) { return scan.mz[j] > kLowestLadderMz && scan.Extra().peakcategory[j] == 0; }
bool LadderUpper(const TScan& scan, size_t k, int charge) {
  // The upper peak must carry the same charge as the lower one, so charge 0 pairs only with charge
  // 0.
  return scan.mz[k] > kLowestLadderMz && scan.peaktype[k] != kIsotope && scan.peakCharge[k] == charge;
}
bool LadderStep(const GlycanResidue& residue, int z, float d) {
  // The tolerance is an absolute 0.4 m/z. For example, Hex at z = 2 gives a step of 81.0264, so a
  // difference of 81.2 passes.
  return std::fabs(static_cast<double>(residue.mass) / z - d) <= kLadderTolerance;
}

}  // namespace

// Each match overwrites the lower peak's label, so the last match in the order upper peak,
// residue, charge wins. A charge-0 peak tries charges 1 to numcharge; a charged peak tries only
// its own charge.
void LabelGlycanLadderOfPlain(TScan& scan) {
  const size_t n = scan.mz.size();
  for (size_t j = 0; j + 1 < n; ++j) {
    if (!LadderLower(scan, j)) continue;
    const int c = scan.peakCharge[j];
    for (size_t k = j + 1; k < n; ++k) {
      if (!LadderUpper(scan, k, c)) continue;
      const float d = scan.mz[k] - scan.mz[j];
      for (const GlycanResidue& residue : kGlycanResidues)
        for (int z = c == 0 ? 1 : c; z <= (c == 0 ? scan.numcharge : c); ++z)
          if (LadderStep(residue, z, d)) LabelLadderPeak(scan, j, k, residue, z);
    }
  }
}

namespace {

// The ladder label each peak would take as the lower peak, whatever its category: the
// label of its last match in the plain loop's order (upper peak, residue, charge). Labels
// change neither the upper peaks' tests nor other lower peaks, so each peak looks up the
// peaks one residue step above it; lower peaks are visited by m/z, so the window of each
// residue and charge only moves up.
std::vector<PeakLabel> LadderLabels(const TScan& scan) {
  const size_t n = scan.mz.size();
  std::vector<PeakLabel> labels(n);
  std::vector<size_t> byMz(n);
  for (size_t k = 0; k < n; ++k) byMz[k] = k;
  // Ties on m/z are broken by index, so equal peaks are visited in a fixed order.
  std::sort(byMz.begin(), byMz.end(), [&](size_t a, size_t b) { return scan.mz[a] != scan.mz[b] ? scan.mz[a] < scan.mz[b] : a < b; });
  std::vector<float> sortedMz(n);
  for (size_t i = 0; i < n; ++i) sortedMz[i] = scan.mz[byMz[i]];
  constexpr double kSlack = 1e-3;  // beyond the single-precision rounding of a difference
  // Moving windows for the usual charges; a charge above that (a peak list may claim
  // anything) looks its window up.
  constexpr int kTrackedCharges = 16;
  const size_t rows = kGlycanResidues.size();
  // Keeps one start pointer per residue and charge 0 to 16. Because lower peaks come in ascending
  // m/z, each pointer only moves forward.
  std::vector<size_t> windowStart(rows * (kTrackedCharges + 1), 0);
  for (size_t i = 0; i < n; ++i) {
    const size_t j = byMz[i];
    // Leaves out the last index, matching the plain loop's j + 1 < n. The category test is
    // deferred to ApplyLadderLabels.
    if (j + 1 >= n || !(scan.mz[j] > kLowestLadderMz)) continue;
    const int c = scan.peakCharge[j];
    const int zFirst = c == 0 ? 1 : c;
    const int zLast = c == 0 ? scan.numcharge : c;
    size_t bestK = 0, bestRow = 0;
    int bestZ = 0;
    for (size_t row = 0; row < rows; ++row) {
      const GlycanResidue& residue = kGlycanResidues[row];
      for (int z = zFirst; z <= zLast; ++z) {
        const double centre = static_cast<double>(scan.mz[j]) + static_cast<double>(residue.mass) / z;
        const float low = static_cast<float>(centre - kLadderTolerance - kSlack);
        size_t from = 0;
        if (z <= kTrackedCharges) {
          size_t& start = windowStart[row * (kTrackedCharges + 1) + static_cast<size_t>(z)];
          while (start < n && sortedMz[start] < low) ++start;
          from = start;
        } else {
          from = static_cast<size_t>(std::lower_bound(sortedMz.begin(), sortedMz.end(), low) - sortedMz.begin());
        }
        for (size_t at = from; at < n && sortedMz[at] <= centre + kLadderTolerance + kSlack; ++at) {
          const size_t k = byMz[at];
          // The upper peak must come later by index, not by m/z, as in the plain loop. The exact
          // LadderStep test decides within the widened window.
          if (k <= j || !LadderUpper(scan, k, c) || !LadderStep(residue, z, scan.mz[k] - scan.mz[j])) continue;
          // Keeps the largest (upper peak, residue, charge) triple, which is the match the plain
          // loop would have written last.
          if (bestZ == 0 || std::tie(k, row, z) > std::tie(bestK, bestRow, bestZ)) {
            bestK = k;
            bestRow = row;
            bestZ = z;
          }
        }
      }
    }
    if (bestZ != 0) labels[j] = LadderLabel(kGlycanResidues[bestRow], bestZ, scan.mz[bestK]);
  }
  return labels;
}

void ApplyLadderLabels(TScan& scan, const std::vector<PeakLabel>& labels) {
  for (size_t j = 0; j + 1 < scan.mz.size(); ++j)
    if (!labels[j].empty() && LadderLower(scan, j)) {
      scan.peaktype[j] = labels[j];
      scan.MutableExtra().peakcategory[j] = 5;
    }
}

// What the ladder reads of a scan copy besides the categories.
struct LadderInput {
  std::vector<float> mz;
  std::vector<int32_t> charge;
  std::vector<bool> isotope;
  bool operator==(const LadderInput&) const = default;
};
LadderInput LadderInputOf(const TScan& scan) {
  // Captures the m/z values, charges and isotope flags that LadderLabels reads; equal inputs give
  // equal labels.
  LadderInput in{scan.mz, scan.peakCharge, std::vector<bool>(scan.mz.size())};
  for (size_t k = 0; k < scan.mz.size(); ++k) in.isotope[k] = scan.peaktype[k] == kIsotope;
  return in;
}

}  // namespace

void LabelGlycanLadderOf(TScan& scan) { ApplyLadderLabels(scan, LadderLabels(scan)); }

int LabelRadicalsOf(TScan& scan, double relIntPct, double tolMz, RadicalKind kind) {
  const size_t n = scan.mz.size();
  float highest = 0;
  for (size_t k = 0; k < n; ++k)
    if (scan.intensity[k] > highest) highest = scan.intensity[k];
  // For example, a highest intensity of 5000 and 2 percent give a threshold of 100.1. Every
  // qualifying lower peak is therefore above 0.1, so the ratio below never divides by zero.
  const double threshold = highest / 100.0 * relIntPct + 0.1;
  int count = 0;
  std::vector<size_t> qualifying;
  for (size_t o = 1; o < OxoniumIons.size(); ++o) {
    const TOxonium& ion = OxoniumIons[o];
    for (int z = scan.numcharge; z >= 1; --z) {
      // A glycopeptide radical steps by the oxonium mass over z; a released glycan steps by that
      // mass plus HydrogenMass.
      const double step = kind == RadicalKind::Glycopeptide
                              ? static_cast<double>(ion.mass) / z
                              : static_cast<double>(static_cast<float>(ion.mass + HydrogenMass)) / z;
      qualifying.clear();
      for (size_t k = 0; k < n; ++k) {
        // Qualifying peaks lie at or below the precursor at charge z, are not isotope peaks, carry
        // charge z or 0, and exceed the threshold.
        if (scan.precursormass >= static_cast<double>(scan.mz[k]) * z && scan.peaktype[k] != kIsotope &&
            (scan.peakCharge[k] == z || scan.peakCharge[k] == 0) && scan.intensity[k] > threshold)
          qualifying.push_back(k);
      }
      for (size_t a = 0; a < qualifying.size(); ++a) {
        const size_t lower = qualifying[a];
        for (size_t b = a + 1; b < qualifying.size(); ++b) {
          const size_t upper = qualifying[b];
          if (!(std::fabs(step - (static_cast<double>(scan.mz[upper]) - scan.mz[lower])) < tolMz)) continue;
          const double ratio = static_cast<double>(scan.intensity[upper]) / scan.intensity[lower];
          // A pair is skipped when the lower peak holds an oxonium or anchor label. Charges run
          // downward, so a lower-charge label written later replaces a higher-charge one. Every
          // pair adds 1 to the count.
          if (!(ratio > kRadicalRatioLow && ratio < kRadicalRatioHigh) || scan.Extra().DontOverwrite[lower]) continue;
          const std::string from = ui::FormatFloat("#.##", scan.mz[upper]) + "[+" + Z(z) + "]";
          scan.peaktype[lower] = kind == RadicalKind::Glycopeptide
                                     ? "- " + ion.description + " Rad (+" + Z(z) + ") from " + from
                                     : "- " + ion.description + "(+" + Z(z) + ") from " + from;
          scan.MutableExtra().peakcategory[lower] = 5;
          ++count;
        }
      }
    }
  }
  return count;
}

void LabelPrecursorOf(TScan& scan, float tolMz) {
  for (int z = 1; z <= scan.numcharge; ++z) {
    // Adds 1 Da per charge to the precursor mass. Peak 0 and peaks at or below m/z 10 are skipped,
    // and each matched peak takes charge z.
    const float target = static_cast<float>((static_cast<double>(scan.precursormass) + z) / z);
    for (size_t k = 1; k < scan.mz.size(); ++k) {
      if (!(scan.mz[k] > kLowestLadderMz) || !(std::fabs(static_cast<double>(scan.mz[k]) - target) <= tolMz)) continue;
      scan.peaktype[k] = "Prec (" + ui::FormatFloat("#.###", scan.mz[k]) + ")[+" + Z(z) + "]";
      scan.Iontype[k] = "p";
      scan.peakCharge[k] = z;
      scan.MutableExtra().peakcategory[k] = 5;
    }
  }
}

void LabelPrecursorLossOf(TScan& scan, float tolMz) {
  for (size_t o = 1; o < OxoniumIons.size(); ++o) {
    const TOxonium& ion = OxoniumIons[o];
    for (int z = scan.numcharge; z >= 1; --z) {
      const float target = static_cast<float>(
          (static_cast<double>(scan.precursormass) - ion.mass + z * static_cast<double>(HydrogenMass)) / z + HydrogenMass);
      for (size_t k = 0; k < scan.mz.size(); ++k) {
        if (!(std::fabs(static_cast<double>(scan.mz[k]) - target) <= tolMz)) continue;
        scan.peaktype[k] = "-" + ion.description + " from prec.";
        scan.MutableExtra().peakcategory[k] = 5;
      }
    }
  }
}

void LabelOxoniumPeaks(const GlycoSettings& settings) {
  // Uses the oxonium tolerance from the settings.
  const float tol = static_cast<float>(settings.oxoniumToleranceMz.Get());
  for (int r = 1; r <= LastResult(); ++r) {
    TGlyresult& result = GlycoResults[static_cast<size_t>(r)];
    result.Oxonia = LabelOxoniumPeaksOf(result.ResultScan, tol);
  }
}

void LabelAnchorPeaks() {
  for (int r = 1; r <= LastResult(); ++r) {
    TGlyresult& result = GlycoResults[static_cast<size_t>(r)];
    const TPeptide* peptide = PeptideOf(result.Protein, result.Peptide);
    // A result whose peptide is unknown anchors on mass 0. Its labels get category 2.
    const AnchorLabels found = LabelAnchorPeaksOf(result.ResultScan, peptide ? peptide->mass : 0.0f, ToleranceDa, 2);
    result.anchors = found.count;
    result.anchorscore = found.score;
    result.anchorintensity = found.intensity;
  }
  ui::Log("Status: Done hoisting the anchors - pass 2");
}

// The results of one scan share its ladder unless an earlier label turned one of its
// isotope peaks into another label.
void LabelGlycanLadder() {
  struct Known {
    LadderInput input;
    std::vector<PeakLabel> labels;
  };
  std::unordered_map<int, Known> byScan;
  // Unlike the other steps, this one visits every entry, including entry 0.
  for (TGlyresult& result : GlycoResults) {
    TScan& scan = result.ResultScan;
    LadderInput input = LadderInputOf(scan);
    auto it = byScan.find(result.Scan);
    if (it == byScan.end() || !(it->second.input == input))
      it = byScan.insert_or_assign(result.Scan, Known{std::move(input), LadderLabels(scan)}).first;
    ApplyLadderLabels(scan, it->second.labels);
  }
}

void LabelGlycanRadicals(const GlycoSettings& settings) {
  ui::Log("Status: Annotating glycan radicals");
  const double pct = settings.relIntCutoffPct.Get();
  const double tol = settings.dcToleranceMz.Get();
  for (int r = 1; r <= LastResult(); ++r) {
    TGlyresult& result = GlycoResults[static_cast<size_t>(r)];
    const int count = LabelRadicalsOf(result.ResultScan, pct, tol, RadicalKind::Glycopeptide);
    // MaxDC is set to 1, and the radical count adds to GlycoFragments rather than replacing it.
    result.MaxDC = 1;
    result.GlycoFragments += count;
  }
  ui::Log("Status: Done annotating glycan radicals");
}

void LabelGlycoPrecursor(const GlycoSettings& settings) {
  // Does nothing beyond a log line when GlycoResults has no entry past 0.
  if (LastResult() < 1) {
    ui::Log("Status: No results to annotate in depth");
    return;
  }
  ui::Log("Status: Annotating precursor");
  const float tol = static_cast<float>(settings.dcToleranceMz.Get());
  ForEachResultPumped([&](TGlyresult& result) { LabelPrecursorOf(result.ResultScan, tol); });
  ui::Log("Status: Annotating precursor loss");
  ForEachResultPumped([&](TGlyresult& result) { LabelPrecursorLossOf(result.ResultScan, tol); });
}

void MatchPlainPeptideObservations() {
  ui::Log("Status: matching with non-glycosylated peptide observations");
  std::unordered_set<uint64_t> observed;
  // Packs the protein into the upper 32 bits and the peptide into the lower 32, so each pair gives
  // a distinct key.
  auto key = [](int protein, int peptide) {
    return (static_cast<uint64_t>(static_cast<uint32_t>(protein)) << 32) | static_cast<uint32_t>(peptide);
  };
  for (size_t i = 1; i < ScanResults.size(); ++i) {
    const TScanResult& r = ScanResults[i];
    // Only linear results scoring above 10 count as observations.
    if (!r.Crosslink && r.resultscore > kPlainObservationScore) observed.insert(key(r.ProteinAID, r.PeptideAID));
  }
  ForEachResultPumped([&](TGlyresult& result) { result.obsWOglycan = observed.count(key(result.Protein, result.Peptide)) > 0; });
}

void CountGlycoPeptideFragments() {
  ui::Log("Status: Counting peptide fragments");
  // The count takes the custom ladder; with none of its series ticked every count would be
  // 0 and read as "none found".
  if (ChosenCustomIons() == CustomIonChoice{})
    ui::Log("Peptide fragments not counted: no ion series is ticked under \"Override fragmentation and ion types\"");
  SetProgressMax(100);
  LoopPump pump;
  for (int r = 1; r <= LastResult(); ++r) {
    TGlyresult& result = GlycoResults[static_cast<size_t>(r)];
    // FragmentOther builds CidFragment for the current protein and peptide, so it must run before
    // both counters. The sum takes the A-peptide hits from the labelled and the unlabelled peaks.
    CurrentProtein = result.Protein;
    CurrentPeptide = result.Peptide;
    FragmentOther(0, true);
    result.peptidefragments = CountLabelledFragmentHits(result.Scan).A + CountUnlabelledFragmentHits(result.Scan).A;
    pump.Step([&] { SetProgressPosition(r); });
  }
  SetProgressPosition(0);
}

void ComputeGlycoScore() {
  ui::Log("Status: Computing final score");
  ForEachResultPumped([](TGlyresult& result) {
    const TScan* scan = SearchedScan(result.Scan);
    const float average = scan ? scan->AverageIntensity : 0.0f;
    // A scan without an average intensity gives no intensity share rather than infinity.
    const float q = average != 0 ? static_cast<float>(static_cast<double>(result.anchorintensity) / average) : 0.0f;
    // For example, 4 oxonium ions, an anchor score of 3 and an intensity share of 10 give 4 + 3 +
    // 2, before fragments are added.
    float x = static_cast<float>(static_cast<double>(result.Oxonia + result.anchorscore) + q / 5.0 +
                                 result.GlycoFragments / 20);
    x = static_cast<float>(static_cast<double>(x) + result.peptidefragments);
    result.score = static_cast<int32_t>(ui::Round(x));
  });
}

void ComputeGlycoTestScore() {
  ui::Log("Status: Computing final score");
  ForEachResultPumped([](TGlyresult& result) {
    const TScan& scan = result.ResultScan;
    float sum = 0;
    for (size_t k = 0; k < scan.Extra().peakcategory.size(); ++k) {
      const int category = scan.Extra().peakcategory[k];
      if (category < 0 || category >= static_cast<int>(kCategoryWeight.size())) continue;
      const int relative = k < scan.RelativeIntensity.size() ? scan.RelativeIntensity[k] : 0;
      // Categories outside 0 to 5 add nothing, and a peak with no relative intensity adds 0.
      sum = static_cast<float>(sum + static_cast<double>(kCategoryWeight[static_cast<size_t>(category)]) * relative);
    }
    const int64_t rounded = ui::Round(sum);
    // A negative total is clamped to 0.
    result.TestScore = rounded < 0 ? 0 : static_cast<int32_t>(rounded);
  });
}

void AddTestScores() {
  for (int r = 1; r <= LastResult(); ++r) {
    TGlyresult& result = GlycoResults[static_cast<size_t>(r)];
    // Must run after both score steps, since it adds TestScore onto score.
    result.score += result.TestScore;
  }
}

int HighestGlycoScore() {
  // Starts at 0, so it returns 0 when there are no results.
  int highest = 0;
  for (int r = 1; r <= LastResult(); ++r) highest = std::max(highest, GlycoResults[static_cast<size_t>(r)].score);
  return highest;
}

int AnnotateAndScoreGlycoResults(const GlycoSettings& settings) {
  // Oxonium and anchor labels go first, because the radical step skips their DontOverwrite peaks
  // and the ladder skips any categorised peak. Scoring runs only after all labels are written,
  // since the test score reads the final categories.
  LabelOxoniumPeaks(settings);
  LabelAnchorPeaks();
  LabelGlycanLadder();
  if (settings.radicals) LabelGlycanRadicals(settings);
  if (settings.precursor) LabelGlycoPrecursor(settings);
  if (settings.linear) MatchPlainPeptideObservations();
  if (settings.fragments) CountGlycoPeptideFragments();
  ComputeGlycoScore();
  ComputeGlycoTestScore();
  AddTestScores();
  return HighestGlycoScore();
}

std::string AnchorIntensityRatioText(float anchorIntensity, float averageIntensity) {
  // A scan with no average intensity shows "n/a" instead of dividing by zero.
  if (averageIntensity == 0) return "n/a";
  return ui::FormatFloat("#.##", static_cast<double>(anchorIntensity) / averageIntensity);
}
