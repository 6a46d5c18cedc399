/*
 * Prepares the loaded scans for a search and reports on them. Filters flag scans by charge and by
 * peak count. Hints are logged or shown in a message box, and the message-box hints are shown at
 * most once through the two global flags. Sample conditions are gathered from the data files'
 * descriptions. Precursor peaks are labelled, and parent-mass and precursor-intensity statistics
 * are computed. `Scans` is read from index 1, since its element 0 is a placeholder.
 * AnnotatePrecursor sets FlagStrongPrecursor, which CountStrongPrecursors then counts, so it must
 * run first for that count to mean anything.
 */
#include "input/run_preparation.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <vector>

#include "model/globals.h"
#include "model/scan_annotations.h"
#include "model/scan_threads.h"
#include "model/settings.h"
#include "ui/host.h"
#include "ui/log.h"
#include "ui/numbers.h"

// Once ShowOnce sets one of these flags, that hint is not shown again; nothing here clears them.
bool ChargeHintShown = false;
bool PeakHintShown = false;
// The number of distinct conditions found by the last ReadSampleConditions that had a conditions
// column.
int32_t ConditionCount = 0;

namespace {

// Element 0 of Scans is a placeholder, so the loaded count is one less than the size; an empty
// Scans gives 0.
int32_t LoadedScanCount() { return Scans.empty() ? 0 : static_cast<int32_t>(Scans.size()) - 1; }

// Percent of n in single precision, as the hints' thresholds were set: 240 of 1,000 is
// exactly 24 and stays below a threshold of 24.
float SharePercent(int32_t count, int32_t n) {
  // A zero n gives 0, so an empty run never passes a threshold; 250 of 1,000 gives 25, which
  // passes 24.
  return n == 0 ? 0.0f : static_cast<float>(count) / static_cast<float>(n) * 100.0f;
}

std::string Int(int64_t x) { return ui::IntToStr(x); }

// The scan's class box: 1+, 2+, 3+, everything else.
int ChargeClass(int32_t charge) { return charge >= 1 && charge <= 3 ? charge - 1 : 3; }

// Peak classes 0-9, 10-49, 50-99 and the rest, a scan without peak array included.
int PeakClass(int64_t peaks) {
  // peaks is mz.size() - 1, so an empty mz gives -1 and falls through every range to class 3.
  if (peaks >= 0 && peaks <= 9) return 0;
  if (peaks >= 10 && peaks <= 49) return 1;
  if (peaks >= 50 && peaks <= 99) return 2;
  return 3;
}

// The share must exceed 24 strictly.
void ShowOnce(bool& shown, float share, const char* hint) {
  if (share > 24.0f && !shown) {
    ui::host().ShowMessage(hint);
    shown = true;
  }
}

// A rounded precursor intensity within 32 bits: a stored statistic can hold it.
int64_t RoundedIntensity(float intensity) {
  // NaN is the only value unequal to itself; it counts as 0 so it cannot spoil the sum or the
  // maximum. Infinities are clamped to the int32 range.
  if (!(intensity == intensity)) return 0;
  constexpr double lo = std::numeric_limits<int32_t>::min(), hi = std::numeric_limits<int32_t>::max();
  return ui::Round(std::clamp(static_cast<double>(intensity), lo, hi));
}

// Sets strong but never clears it, so the caller starts it at false and it records whether any
// labelled peak exceeded twice the scan's average intensity.
void LabelPrecursorPeak(TScan& scan, size_t j, const PeakLabel& label, int32_t charge, bool& strong) {
  scan.peaktype[j] = label;
  scan.Iontype[j] = "p";
  scan.peakCharge[j] = charge;
  if (scan.intensity[j] > 2 * scan.AverageIntensity) strong = true;
}

}  // namespace

// A scan is ignored when the filter entry for its charge class is off; charge 0 or 5, for
// instance, both use entry 3. Adding the bool counts the ignored scans.
void CheckPArentCharges(const TPrecursorFilterSettings& filters) {
  const int32_t n = LoadedScanCount();
  int32_t ignored = 0;
  for (int32_t s = 1; s <= n; ++s) {
    TScan& scan = Scans[s];
    scan.flagZIgnore = !filters.charge[ChargeClass(scan.numcharge)];
    ignored += scan.flagZIgnore;
  }
  ui::Log(Int(ignored) + " scans ignored due to charge, out of " + Int(n));
  ui::LogInfo("scans forwarded: " + Int(n - ignored));
  ShowOnce(ChargeHintShown, SharePercent(ignored, n),
           "Hint: Many scans will be dismissed on account of charge. You may consider changing your "
           "search-settings to include these");
}

// Peaks are counted as mz.size() - 1, matching the peak arrays that AnnotatePrecursor walks from
// index 1.
void CheckPArentPeaks(const TPrecursorFilterSettings& filters) {
  ui::Log("");
  ui::Log("check fragmentation");
  ui::Log("");
  const int32_t n = LoadedScanCount();
  int32_t ignored = 0;
  for (int32_t s = 1; s <= n; ++s) {
    TScan& scan = Scans[s];
    const int64_t peaks = static_cast<int64_t>(scan.mz.size()) - 1;
    scan.flagFragIgnore = !filters.peaks[PeakClass(peaks)];
    ignored += scan.flagFragIgnore;
  }
  ui::Log(Int(ignored) + " scans ignored due to poor fragmentation, out of " + Int(n));
  ui::LogInfo("+ scans forwarded: " + Int(n - ignored));
  ShowOnce(PeakHintShown, SharePercent(ignored, n),
           "Hint: Many scans will be dismissed by your fragmentation settings. You may consider changing "
           "your search-settings to include these");
  ui::Log("end check fragmentatino");
  ui::Log("");
}

// Uses the raw mz size, placeholder included: a scan with 9 peaks has size 10 and is not counted
// as poor.
void CheckPoorFragmentation() {
  const int32_t n = LoadedScanCount();
  int32_t poor = 0;
  for (int32_t s = 1; s <= n; ++s) poor += Scans[s].mz.size() < 10;
  // With no scans the share is 100, so the hint is logged.
  const float share = n == 0 ? 100.0f : SharePercent(poor, n);
  if (share > 75.0f)
    ui::Log("Hint: You have a large number of poorly fragmented scans. Consider pre-filtering your datasets");
}

// Starts at 0, so zero or negative charges leave 0. Both the precursor and fragment maximum take
// the result.
int32_t FindHighestPrecursorCharge() {
  int32_t highest = 0;
  for (int32_t s = 1; s <= LoadedScanCount(); ++s) highest = std::max(highest, Scans[s].numcharge);
  MaxPrecursorCharge = MaxFragmentCharge = highest;
  ui::Log("Highest charged precursor: " + Int(highest) + "+");
  return highest;
}

// Without a conditions column, Conditions and ConditionCount keep their previous values.
void ReadSampleConditions(const std::optional<std::vector<std::string>>& conditionTexts) {
  if (!conditionTexts) {
    ui::Log("No conditions column");
    return;
  }
  Conditions.clear();
  // Duplicates collapse, and the order of first appearance sets each condition's number.
  for (const std::string& text : *conditionTexts)
    if (std::find(Conditions.begin(), Conditions.end(), text) == Conditions.end()) Conditions.push_back(text);
  ConditionCount = static_cast<int32_t>(Conditions.size());
  ui::Log("Sample conditions specified in this setup:");
  if (ConditionCount == 0) ui::Log("None");
  for (int32_t k = 0; k < ConditionCount; ++k) ui::Log(Int(k) + " : " + Conditions[k]);
  // A scan whose file description matches no condition keeps its previous ConditionNumber.
  for (int32_t s = 1; s <= LoadedScanCount(); ++s) {
    TScan& scan = Scans[s];
    if (scan.FileID < 0 || static_cast<size_t>(scan.FileID) >= MGFFiles.size()) continue;
    const std::string& text = MGFFiles[scan.FileID].ConditionDescription;
    // The last equal entry decides, as a walk over every entry would leave it; entries
    // are distinct, so it is the only one.
    for (int32_t k = 0; k < ConditionCount; ++k)
      if (Conditions[k] == text) scan.ConditionNumber = k;
  }
}

// Each scan is handled by one task and writes only its own arrays. A peak matching several targets
// keeps the label of the last match: the charge loops run after the plain precursor check.
void AnnotatePrecursor(float toleranceMz) {
  ui::LogStatus("Annotating precursor");
  const double t = toleranceMz;
  const PeakLabel precursorLabel("Precursor");
  ForEachScanOnThreads(1, Scans.size(), [&](size_t s) {
    TScan& scan = Scans[s];
    scan.FlagStrongPrecursor = false;
    const size_t peaks = std::min(scan.mz.size(), scan.intensity.size());
    // With fewer than 2 entries no peak lies past the placeholder, and the flag stays false.
    if (peaks < 2) return;
    SizePeakAnnotations(scan);
    // peakCharge is grown to mz's length so every index j written below is valid.
    if (scan.peakCharge.size() < scan.mz.size()) scan.peakCharge.resize(scan.mz.size());
    bool strong = false;
    for (size_t j = 1; j < peaks; ++j)
      if (std::fabs(static_cast<double>(scan.mz[j]) - scan.precursor) <= t)
        LabelPrecursorPeak(scan, j, precursorLabel, scan.numcharge, strong);
    for (int32_t z = 1; z <= scan.numcharge; ++z) {
      // For precursormass 1000 and z = 2 the target is 501; with t = 0.5, a peak at 501.3 is
      // labelled "Prec (501.3)2+".
      const double target = (static_cast<double>(scan.precursormass) + z) / z;
      for (size_t j = 1; j < peaks; ++j) {
        const double mz = scan.mz[j];
        if (mz <= 10 || std::fabs(mz - target) > t) continue;
        const std::string label = "Prec (" + ui::FormatFloat("#.###", mz) + ")" + Int(z) + "+";
        LabelPrecursorPeak(scan, j, PeakLabel(label), z, strong);
      }
    }
    scan.FlagStrongPrecursor = strong;
  });
}

void findminmaxprecursors() {
  // Only masses above 100 can lower the minimum, so with none the minimum stays 10000.
  MinParentMass = 10000;
  MaxParentMass = 0;
  int64_t highest = 0, sum = 0;
  ui::LogStatus("Calculating parent masses");
  // Walks every element of Scans, including the placeholder, while the average below divides by
  // the loaded count only.
  for (const TScan& scan : Scans) {
    const float m = scan.precursormass;
    if (m < MinParentMass && m > 100) MinParentMass = m;
    if (m > MaxParentMass) MaxParentMass = m;
    const int64_t r = RoundedIntensity(scan.PrecursorIntensity);
    highest = std::max(highest, r);
    sum += r;
  }
  const int32_t n = LoadedScanCount();
  MaxPrecursorIntensity = static_cast<int>(highest);
  AvgPrecursorIntensity = n > 0 ? static_cast<int>(std::clamp<int64_t>(sum / n, std::numeric_limits<int32_t>::min(),
                                                                       std::numeric_limits<int32_t>::max()))
                                : 0;
  ui::LogInfo("smallest observed parent mass: " + ui::FormatFloat("#.##", MinParentMass));
  ui::LogInfo("largest observed parent mass: " + ui::FormatFloat("#.##", MaxParentMass));
  ui::LogInfo("Most intense precursor at: " + Int(MaxPrecursorIntensity));
}

// H(c) reads h[c - 1], so only the first eight entries are used, and s sums H(3) to H(8). Each
// rule that holds is returned, in order 1, 2, 3. Rule 2 example: H(2) = 40 and s = 100 give 40
// percent, which is at most 40, so rule 2 holds.
std::vector<int> ChargeHintRules(const std::array<int32_t, 10>& h) {
  auto H = [&](int c) { return static_cast<int64_t>(h[c - 1]); };
  const int64_t s = H(3) + H(4) + H(5) + H(6) + H(7) + H(8);
  std::vector<int> rules;
  if (H(3) > H(2) && H(3) >= 11) rules.push_back(1);
  if (H(2) >= 1 && s >= 1 && ui::Round(static_cast<float>(H(2)) / static_cast<float>(s) * 100.0f) <= 40)
    rules.push_back(2);
  if (H(1) > s) rules.push_back(3);
  return rules;
}

// Any rule other than 1 or 2 gives the third text.
const char* ChargeHintText(int rule) {
  switch (rule) {
    case 1:
      return "Hint: you have only few doubly charged precursors. Search settings have been optimized to reflect "
             "this.";
    case 2:
      return "Hint: you have many highly charged precursors. Search settings have been optimized to reflect this.";
    default:
      return "Hint: you have mostly singly charged precursors. Search settings have been optimized to reflect this.";
  }
}

void LogFileReport() {
  ui::Log("");
  ui::Log(ui::TimeText());
  ui::Log("Status of files in this run:");
  // The MS-level lines stand in each file's block, so they count that file's scans. They
  // count by the level every scan has: an MGF scan without an "MS LEVEL=" line is an
  // MS/MS scan, though the loaders' counters only count the levels a file states.
  std::vector<std::array<int64_t, 3>> levels(MGFFiles.size(), {0, 0, 0});
  // Scans with an invalid FileID, or a level outside 1 to 3, are left out of every count.
  for (size_t s = 1; s < Scans.size(); ++s) {
    const TScan& scan = Scans[s];
    if (scan.FileID >= 0 && static_cast<size_t>(scan.FileID) < levels.size() && scan.MSLevel >= 1 &&
        scan.MSLevel <= 3)
      ++levels[static_cast<size_t>(scan.FileID)][static_cast<size_t>(scan.MSLevel - 1)];
  }
  // Files are reported from 0 to PeakListCount - 1, but never beyond MGFFiles.
  for (int32_t i = 0; i < PeakListCount && static_cast<size_t>(i) < MGFFiles.size(); ++i) {
    const TMGFfile& f = MGFFiles[i];
    const std::array<int64_t, 3>& level = levels[static_cast<size_t>(i)];
    ui::Log(Int(i) + " : " + "file " + f.Filename);
    ui::Log("scancount " + Int(f.FileScancount));
    ui::Log("fragment mode " + f.FragmentMode);
    ui::Log("Residue set " + f.SResidueSet);
    ui::Log("timepoint " + Int(f.Timepoint));
    ui::Log("sampleset " + Int(f.sampleset));
    ui::Log("Filetype " + f.Filetype);
    ui::Log("MS1 scans: " + Int(level[0]));
    ui::Log("MS2 scans: " + Int(level[1]));
    ui::Log("MS3 scans: " + Int(level[2]));
    ui::Log("");
  }
  ui::Log("");
}

// Reads the flags AnnotatePrecursor left; with 1 strong scan of 3, the percent is round(33.3) =
// 33, and with no scans it is 0.
TPrecursorDominance CountStrongPrecursors() {
  TPrecursorDominance d;
  d.scans = LoadedScanCount();
  for (int32_t s = 1; s <= d.scans; ++s) d.strong += Scans[s].FlagStrongPrecursor;
  const float share = d.scans == 0 ? 0.0f : static_cast<float>(d.strong) / static_cast<float>(d.scans);
  d.percent = static_cast<int32_t>(ui::Round(share * 100.0f));
  return d;
}

void ClearMS1Features() {
  // Only the placeholder entry remains, and every scan's pointer is reset to it so none refers to
  // a removed feature.
  MSPrecursors.assign(1, TMSPrecursor{});
  for (TScan& scan : Scans) scan.MSprecursorPointer = 0;
}

// Works on WorkProtein. An empty sequence gives coverage -1. Residues and peptides are 1-based.
// Each peptide's span is clipped to 1 through length. Example: length 10, with peptides starting
// at 3 and 5, each of 4 residues, covers 3 to 8: 6 residues, 60 percent, and an average length of
// 4.
void CalculateLevel1Coverage() {
  TProtein& p = WorkProtein;
  const size_t length = p.Sequence.size();
  if (length == 0) {
    p.ResidueCoverage = -1.0f;
    p.AvgPepLength = 0;
    return;
  }
  p.ResidueCoverage = 0;
  p.ResidueCovered.assign(length + 1, false);
  int64_t peptides = 0, lengths = 0;
  for (size_t k = 1; k < p.Peptides.size(); ++k) {
    const TPeptide& pep = p.Peptides[k];
    const int64_t first = pep.FirstRes, n = static_cast<int64_t>(pep.sequence.size());
    for (int64_t pos = std::max<int64_t>(first, 1); pos < first + n && pos <= static_cast<int64_t>(length); ++pos)
      p.ResidueCovered[pos] = true;
    ++peptides;
    lengths += n;
  }
  const auto covered = std::count(p.ResidueCovered.begin() + 1, p.ResidueCovered.end(), true);
  p.ResidueCoverage = static_cast<float>(covered) / static_cast<float>(length) * 100.0f;
  // Every peptide past the placeholder adds its full length to the average, even the part outside
  // the sequence; the division truncates.
  p.AvgPepLength = peptides == 0 ? 0 : static_cast<int32_t>(lengths / peptides);
}
