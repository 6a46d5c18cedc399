/*
 * Annotates MS/MS scans by peak spacings and precursor losses. Fragment groups pair peaks whose
 * spacing, times the lower peak's charge, matches an ion of a selected loss group; custom spacing
 * pairs peaks at one given m/z difference; repeating patterns count peaks that have another peak a
 * stepped distance below. Group and custom-spacing scans that reach their threshold extend the
 * notes of the scan's results or, with none, set matched and add a peptide-less group 6 result; a
 * pattern scan always gets a group 7 result. The phospho pass only labels peaks and extends notes,
 * for results whose modification mass lies between 79 and 81 Da. The plain and indexed forms of
 * the group and pattern searches give the same labels, hits and results; the indexed ones narrow
 * the candidates by a sorted slice that the plain test still decides.
 */
#include "tools/loss_annotation.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "model/globals.h"
#include "model/parallel_failure.h"
#include "model/search_threads.h"
#include "model/scan_annotations.h"
#include "model/settings.h"
#include "search/fragment_hits.h"
#include "tools/results_by_scan.h"
#include "ui/log.h"
#include "ui/numbers.h"

namespace {

const PeakLabel kCanno("Canno");
constexpr int kFragmentAnnotationGroup = 6;
constexpr int kDataMiningGroup = 7;

// A scan is searched only with none of its three ignore flags set and MSLevel above 1; with
// skipAssigned a scan already matched is passed over too.
bool Searched(const TScan& scan, bool skipAssigned) {
  return !scan.flagZIgnore && !scan.flagFragIgnore && !scan.flagIgnoreScan && scan.MSLevel > 1 &&
         (!skipAssigned || scan.matched == 0);
}

// A peak takes part when it is above the scan's average intensity and not labelled an isotope; an
// index past the intensity array never takes part.
bool TakesPart(const TScan& scan, size_t peak) {
  const bool isotope = peak < scan.peaktype.size() && scan.peaktype[peak] == kIsotope;
  return peak < scan.intensity.size() && scan.intensity[peak] > scan.AverageIntensity && !isotope;
}

// An unknown charge, 0 or no entry for the peak, counts as 1, so a spacing is never multiplied by
// zero.
int PeakChargeOrOne(const TScan& scan, size_t peak) {
  const int z = peak < scan.peakCharge.size() ? scan.peakCharge[peak] : 0;
  return z == 0 ? 1 : z;
}

void Append(PeakLabel& label, const std::string& text) { label = PeakLabel(label.str() + text); }

// A result without a peptide; the current protein and peptide are the caller's again
// afterwards, so the windows that follow them keep their place.
void AddResultWithoutPeptide(int scan, int hits, const std::string& note, int group) {
  const int32_t protein = CurrentProtein, peptide = CurrentPeptide;
  CurrentProtein = -1;
  CurrentPeptide = -1;
  AddScanResult(scan, 0, hits, 0, note, group);
  CurrentProtein = protein;
  CurrentPeptide = peptide;
}

// Appends `text` to the note of every result of the scan; false when it has none.
bool AppendToNotesPlain(int scan, const std::string& text) {
  bool any = false;
  for (size_t r = 1; r < ScanResults.size(); ++r)
    if (ScanResults[r].ScanID == scan) {
      ScanResults[r].note = ScanResults[r].note + text;
      any = true;
    }
  return any;
}

// The index is built before the scan loop. Each scan is visited once and gets its own result only
// after this returns false, so the index finds the same results as the plain walk.
bool AppendToNotes(const ResultsByScan& results, int scan, const std::string& text) {
  const auto mine = results.Of(scan);
  for (const int32_t r : mine) {
    SharedText& note = ScanResults[static_cast<size_t>(r)].note;
    note = note + text;
  }
  return !mine.empty();
}

// --- Fragment groups ---

struct GroupHit {
  int group, ion;
};

// Both peaks of a pair matching ion `ion` of group `group`.
void MarkGroupPair(TScan& scan, size_t a, int za, size_t b, int zb, int group, int ion) {
  // A pair matching two ions carries both texts, in call order; each match raises its group's
  // score by one, which BestGroupName compares.
  TlossGroup& g = LossGroups[static_cast<size_t>(group)];
  const std::string& description = g.LossIon[static_cast<size_t>(ion)].description;
  scan.peaktype[a] = kCanno;
  scan.peaktype[b] = kCanno;
  Append(scan.Iontype[a], " >" + description + "(" + std::to_string(za) + "+)");
  Append(scan.Iontype[b], "-" + description + "(" + std::to_string(zb) + "+)");
  ++g.Groupscore;
}

// The compared ions of a group: all ions of a file group, the first 19 residues of
// "Peptide" (its last entry is not compared).
int ComparedIons(const TlossGroup& g) { return static_cast<int>(g.LossIon.size()) - 2; }

// Ties go to the earlier group, since only a strictly greater score replaces the best; with no
// group selected the name is "non-peptide".
std::string BestGroupName() {
  int best = -1;
  for (size_t g = 0; g < LossGroups.size(); ++g)
    if (LossGroups[g].Selected && (best < 0 || LossGroups[g].Groupscore > LossGroups[static_cast<size_t>(best)].Groupscore))
      best = static_cast<int>(g);
  return best < 0 ? "non-peptide" : LossGroups[static_cast<size_t>(best)].groupname;
}

// Runs before a scan's pairs are marked: the scores of every group restart at 0 and the scan's
// peak annotations are sized.
void StartGroupScan(int j) {
  CurrentScan = j;
  for (TlossGroup& g : LossGroups) g.Groupscore = 0;
  SizePeakAnnotations(Scans[static_cast<size_t>(j)]);
}

template <typename NotesOf>
void FinishGroupScan(int j, int hits, const FragmentGroupSettings& settings, NotesOf&& appendToNotes) {
  if (hits < settings.minFragments) return;
  const std::string name = BestGroupName();
  // size() >= 2 means there is a result past the unused entry 0; the && keeps appendToNotes from
  // running without one.
  const bool hasResult = ScanResults.size() >= 2 && appendToNotes(j, " + " + name);
  if (!hasResult) {
    // matched = 1 makes a later run with skipAssigned pass this scan over.
    Scans[static_cast<size_t>(j)].matched = 1;
    AddResultWithoutPeptide(j, hits, name, kFragmentAnnotationGroup);
  }
}

// --- Repeating patterns ---

struct PatternMatch {
  size_t peak;
  std::string step;
};

// The steps lo, lo + inc, ... while <= hi, each sum rounded to single. A step that does
// not move the sum ends the list, so a zero or negative increment gives one step.
template <typename PerStep>
void ForEachStep(const PatternSettings& s, PerStep&& perStep) {
  // Example: lo 10, hi 11 and increment 0.5 give 10, 10.5 and 11; lo above hi gives no step.
  for (float m = s.loDa; m <= s.hiDa;) {
    perStep(m);
    const float next = m + s.incrementDa;
    if (!(next > m)) break;
    m = next;
  }
}

void FinishPatternScan(int j, int64_t total, const std::vector<PatternMatch>& matches, const PatternSettings& s) {
  // Below minScanMatches nothing is written, not even the labels of the matched peaks.
  if (total < s.minScanMatches) return;
  TScan& scan = Scans[static_cast<size_t>(j)];
  // A peak matched at several steps keeps the label of the last one, as matches are in step order.
  for (const PatternMatch& match : matches) scan.peaktype[match.peak] = PeakLabel("-" + match.step);
  scan.matched = 1;
  AddResultWithoutPeptide(j, static_cast<int>(total), "Repetitive peak-pattern", kDataMiningGroup);
}

void Report(const ScanProgress& progress, int j) {
  if (progress) progress(j);
}

}  // namespace

void AnnotateFragmentGroupsPlain(const FragmentGroupSettings& settings, const ScanProgress& progress) {
  const float tolerance = settings.toleranceMz;
  for (size_t j = 1; j < Scans.size(); ++j) {
    if (!Searched(Scans[j], settings.skipAssigned)) continue;
    const int scanIndex = static_cast<int>(j);
    StartGroupScan(scanIndex);
    TScan& scan = Scans[j];
    int hits = 0;
    // With no peaks size() - 1 wraps around and a < size() ends the loop at once; upper peaks stop
    // at 3, lower ones at 1.
    for (size_t a = scan.mz.size() - 1; a >= 3 && a < scan.mz.size(); --a) {
      if (!TakesPart(scan, a)) continue;
      const int za = PeakChargeOrOne(scan, a);
      for (size_t b = a - 1; b >= 1; --b) {
        if (!TakesPart(scan, b)) continue;
        const int zb = PeakChargeOrOne(scan, b);
        // Example: peaks 600.30 and 500.25 with zb 2 give a spacing of 200.10, compared with each
        // ion mass.
        const float spacing = std::fabs(scan.mz[a] - scan.mz[b]) * static_cast<float>(zb);
        for (size_t g = 0; g < LossGroups.size(); ++g) {
          if (!LossGroups[g].Selected) continue;
          for (int k = 1; k <= ComparedIons(LossGroups[g]); ++k)
            if (std::fabs(spacing - LossGroups[g].LossIon[static_cast<size_t>(k)].mass) <= tolerance) {
              MarkGroupPair(scan, a, za, b, zb, static_cast<int>(g), k);
              ++hits;
            }
        }
      }
    }
    FinishGroupScan(scanIndex, hits, settings, AppendToNotesPlain);
    Report(progress, scanIndex);
  }
}

void AnnotateFragmentGroupsIndexed(const FragmentGroupSettings& settings, const ScanProgress& progress) {
  const float tolerance = settings.toleranceMz;
  // The compared ions of the selected groups by mass; a spacing's candidates are a slice
  // of it, decided by the plain test and applied in group and ion order.
  struct Ion {
    float mass;
    int group, ion;
  };
  std::vector<Ion> ions;
  for (size_t g = 0; g < LossGroups.size(); ++g)
    if (LossGroups[g].Selected)
      for (int k = 1; k <= ComparedIons(LossGroups[g]); ++k)
        ions.push_back({LossGroups[g].LossIon[static_cast<size_t>(k)].mass, static_cast<int>(g), k});
  // std::sort leaves equal masses in any order; sorting found by group and ion below fixes the
  // marking order.
  std::sort(ions.begin(), ions.end(), [](const Ion& x, const Ion& y) { return x.mass < y.mass; });
  const ResultsByScan results;
  std::vector<size_t> taking;
  std::vector<GroupHit> found;
  for (size_t j = 1; j < Scans.size(); ++j) {
    if (!Searched(Scans[j], settings.skipAssigned)) continue;
    const int scanIndex = static_cast<int>(j);
    StartGroupScan(scanIndex);
    TScan& scan = Scans[j];
    taking.clear();
    // Ascending peak order, so walking taking backwards gives the plain loop's a and b order.
    for (size_t p = 1; p < scan.mz.size(); ++p)
      if (TakesPart(scan, p)) taking.push_back(p);
    int hits = 0;
    for (size_t ia = taking.size(); ia-- > 0;) {
      const size_t a = taking[ia];
      // taking ascends, so once a is below 3 every remaining upper peak is too.
      if (a < 3) break;
      const int za = PeakChargeOrOne(scan, a);
      for (size_t ib = ia; ib-- > 0;) {
        const size_t b = taking[ib];
        const int zb = PeakChargeOrOne(scan, b);
        const float spacing = std::fabs(scan.mz[a] - scan.mz[b]) * static_cast<float>(zb);
        // Wider than the tolerance by 0.001 Da plus a millionth of the spacing, so a rounded bound
        // never drops an ion the exact test accepts.
        const float widen = tolerance + 1e-3f + spacing * 1e-6f;
        auto it = std::lower_bound(ions.begin(), ions.end(), spacing - widen,
                                   [](const Ion& x, float v) { return x.mass < v; });
        found.clear();
        for (; it != ions.end() && it->mass <= spacing + widen; ++it)
          if (std::fabs(spacing - it->mass) <= tolerance) found.push_back({it->group, it->ion});
        if (found.size() > 1)
          std::sort(found.begin(), found.end(), [](const GroupHit& x, const GroupHit& y) {
            return x.group != y.group ? x.group < y.group : x.ion < y.ion;
          });
        for (const GroupHit& h : found) MarkGroupPair(scan, a, za, b, zb, h.group, h.ion);
        hits += static_cast<int>(found.size());
      }
    }
    FinishGroupScan(scanIndex, hits, settings,
                    [&](int s, const std::string& text) { return AppendToNotes(results, s, text); });
    Report(progress, scanIndex);
  }
}

void AnnotateCustomSpacing(const CustomSpacingSettings& settings) {
  for (size_t j = 1; j < Scans.size(); ++j) {
    if (!Searched(Scans[j], settings.skipAssigned)) continue;
    CurrentScan = static_cast<int32_t>(j);
    TScan& scan = Scans[j];
    SizePeakAnnotations(scan);
    int64_t pairs = 0;
    // Walks the peaks as the fragment groups do, but the signed difference mz[a] - mz[b] is
    // compared with spacingMz and charges play no part.
    for (size_t a = scan.mz.size() - 1; a >= 3 && a < scan.mz.size(); --a) {
      if (!TakesPart(scan, a)) continue;
      for (size_t b = a - 1; b >= 1; --b) {
        if (!TakesPart(scan, b)) continue;
        if (!(std::fabs((scan.mz[a] - scan.mz[b]) - settings.spacingMz) <= settings.toleranceMz)) continue;
        scan.Iontype[b] = PeakLabel("-" + settings.name + ":" + ui::FormatFloat("#.###", scan.mz[a]) + ",1+");
        // Read before peaktype[a] becomes Canno; when the same upper peak pairs again it already
        // reads the Canno label.
        const std::string upperLabel = scan.peaktype[a].str();
        scan.Iontype[a] = PeakLabel(">" + settings.name + ":" + ui::FormatFloat("#.###", scan.mz[b]) + ", " + upperLabel);
        scan.peaktype[a] = kCanno;
        scan.peaktype[b] = kCanno;
        ++pairs;
      }
    }
    // Below minFragments pairs the scan keeps its new labels but gets no note or result.
    if (pairs < settings.minFragments) continue;
    if (!AppendToNotesPlain(static_cast<int>(j), " + annotations")) {
      scan.matched = 1;
      AddResultWithoutPeptide(static_cast<int>(j), 0, "annotated only", kFragmentAnnotationGroup);
    }
  }
}

void AnnotatePhosphoLosses() {
  ui::LogStatus("Annotating H3PO4 loss");
  constexpr float kTolerance = 0.4f;
  struct Loss {
    float massDa;
    float intensityFactor;
    const char* label;
  };
  constexpr Loss kLosses[] = {{97.995f, 2.0f, "-H3PO4"}, {79.972f, 1.0f, "-HPO3"}};
  // Few results carry a phospho mass: they are picked out in blocks over threads, then
  // annotated here in result order, since results of one scan label the same peaks.
  constexpr size_t kBlock = 8192;
  const size_t n = ScanResults.size();
  // Results 1 to n - 1 in blocks of 8192: n = 8193 gives one block over 1..8192, n = 8194 gives
  // two, and n <= 1 gives none.
  const long blocks = n > 1 ? static_cast<long>((n - 2) / kBlock + 1) : 0;
  // Each block fills only its own vector, so threads share nothing they write.
  std::vector<std::vector<size_t>> picked(static_cast<size_t>(blocks));
  const int threads = Multithreading ? MaxSearchThreads() : 1;
  ParallelFailure failure;
#pragma omp parallel for schedule(static) num_threads(std::max(threads, 1)) if (threads > 1 && blocks > 1)
  for (long b = 0; b < blocks; ++b)
    failure.Run([&] {
      const size_t first = 1 + static_cast<size_t>(b) * kBlock, end = std::min(n, first + kBlock);
      for (size_t r = first; r < end; ++r)
        if (ScanResults[r].ModificationMass > 79.0f && ScanResults[r].ModificationMass < 81.0f)
          picked[static_cast<size_t>(b)].push_back(r);
    });
  failure.Rethrow();
  std::vector<size_t> inOrder;
  // Concatenating in block order gives ascending result indices, as a serial pass would.
  for (const std::vector<size_t>& block : picked) inOrder.insert(inOrder.end(), block.begin(), block.end());
  for (const size_t r : inOrder) {
    TScanResult& result = ScanResults[r];
    if (result.ScanID < 1 || static_cast<size_t>(result.ScanID) >= Scans.size()) continue;
    TScan& scan = Scans[static_cast<size_t>(result.ScanID)];
    // A scan without a positive charge gives no target m/z and is skipped.
    const int z = scan.numcharge;
    if (z <= 0) continue;
    SizePeakAnnotations(scan);
    for (const Loss& loss : kLosses) {
      const float remaining = scan.precursormass - loss.massDa;
      // The precursor mass less the loss, with z protons added, divided by z; example:
      // precursormass 2097.995, z = 2 and H3PO4 give about (2000 + 2 × HydrogenMass) / 2.
      const float target = (remaining + static_cast<float>(z) * HydrogenMass) / static_cast<float>(z);
      const PeakLabel label(loss.label);
      // Every peak within 0.4 of the target counts, not only the nearest, and each adds its own
      // text to the note.
      for (size_t p = 1; p < scan.mz.size(); ++p) {
        if (scan.peaktype[p] == kIsotope) continue;
        if (!(scan.intensity[p] > loss.intensityFactor * scan.AverageIntensity)) continue;
        if (!(std::fabs(target - scan.mz[p]) < kTolerance)) continue;
        result.note = result.note + std::string(" ") + loss.label + " at " + ui::FormatFloat("#.###", scan.mz[p]);
        // This label is not tested for, so another result of the same scan notes and relabels the
        // same peak again.
        scan.peaktype[p] = label;
      }
    }
  }
}

void FindRepeatingPatternsPlain(const PatternSettings& settings, const ScanProgress& progress) {
  std::vector<PatternMatch> matches;
  for (size_t j = 1; j < Scans.size(); ++j) {
    if (!Searched(Scans[j], settings.skipAssigned)) continue;
    CurrentScan = static_cast<int32_t>(j);
    TScan& scan = Scans[j];
    SizePeakAnnotations(scan);
    // With no peaks last is 0 and no peak is looked at.
    const size_t last = scan.mz.empty() ? 0 : scan.mz.size() - 1;
    int64_t total = 0;
    matches.clear();
    ForEachStep(settings, [&](float m) {
      const std::string step = ui::FormatFloat("#.###", m);
      int64_t k = 0;
      // Upper peaks run from 1 to last - 1, lower ones from 2 to p - 1.
      for (size_t p = 1; p + 1 <= last; ++p) {
        if (!TakesPart(scan, p)) continue;
        for (size_t q = 2; q < p; ++q) {
          if (!TakesPart(scan, q)) continue;
          if (std::fabs(m - (scan.mz[p] - scan.mz[q])) <= settings.toleranceDa) {
            ++k;
            matches.push_back({p, step});
            // p counts once per step, however many lower peaks fit.
            break;
          }
        }
      }
      // Example: with minStepMatches 3, steps with 2, 3 and 5 matches give a total of 8.
      if (k >= settings.minStepMatches) total += k;
    });
    FinishPatternScan(static_cast<int>(j), total, matches, settings);
    Report(progress, static_cast<int>(j));
  }
}

void FindRepeatingPatternsIndexed(const PatternSettings& settings, const ScanProgress& progress) {
  std::vector<PatternMatch> matches;
  struct Peak {
    float mz;
    size_t index;
  };
  std::vector<Peak> byMz;
  std::vector<size_t> upper;
  for (size_t j = 1; j < Scans.size(); ++j) {
    if (!Searched(Scans[j], settings.skipAssigned)) continue;
    CurrentScan = static_cast<int32_t>(j);
    TScan& scan = Scans[j];
    SizePeakAnnotations(scan);
    const size_t last = scan.mz.empty() ? 0 : scan.mz.size() - 1;
    // Lower peaks (2..) by m/z; upper peaks (1..last-1) in peak order.
    byMz.clear();
    upper.clear();
    for (size_t p = 1; p <= last; ++p) {
      if (!TakesPart(scan, p)) continue;
      if (p >= 2) byMz.push_back({scan.mz[p], p});
      if (p + 1 <= last) upper.push_back(p);
    }
    std::sort(byMz.begin(), byMz.end(), [](const Peak& x, const Peak& y) { return x.mz < y.mz; });
    int64_t total = 0;
    matches.clear();
    ForEachStep(settings, [&](float m) {
      const std::string step = ui::FormatFloat("#.###", m);
      int64_t k = 0;
      for (const size_t p : upper) {
        const float target = scan.mz[p] - m;
        // Wider than the tolerance by 0.001 Da plus 4 ppm of the upper m/z, so rounding in target
        // never drops a peak the exact test keeps.
        const float widen = settings.toleranceDa + 1e-3f + std::fabs(scan.mz[p]) * 4e-6f;
        auto it = std::lower_bound(byMz.begin(), byMz.end(), target - widen,
                                   [](const Peak& x, float v) { return x.mz < v; });
        size_t first = 0;  // the plain loop's match: the lowest peak index that passes
        // it->index < p repeats the plain loop's q < p; index 1 is absent from byMz, just as q
        // starts at 2.
        for (; it != byMz.end() && it->mz <= target + widen; ++it)
          if (it->index < p && (first == 0 || it->index < first) &&
              std::fabs(m - (scan.mz[p] - it->mz)) <= settings.toleranceDa)
            first = it->index;
        // Lower peaks start at index 2, so 0 can only mean that none passed.
        if (first != 0) {
          ++k;
          matches.push_back({p, step});
        }
      }
      if (k >= settings.minStepMatches) total += k;
    });
    FinishPatternScan(static_cast<int>(j), total, matches, settings);
    Report(progress, static_cast<int>(j));
  }
}
