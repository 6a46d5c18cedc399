/*
 * Runs the released-glycan search as a fixed sequence. MatchReleasedGlycans rebuilds
 * FreeGlycanResults, giving each match its own scan copy. Each labelling step then annotates those
 * copies and stores a count on its result, and ScoreFreeGlycans sums the counts. The labelling
 * steps read only FreeGlycanResults, so matching must come first. ScoreFreeGlycans clears the
 * FreeObserved flags that matching set, so in the end only the score decides them.
 */
#include "search/free_glycan_search.h"

#include <cmath>

#include "model/globals.h"
#include "model/loop_pump.h"
#include "model/main_window.h"
#include "model/settings.h"
#include "search/glyco_annotation.h"
#include "search/glyco_search.h"
#include "ui/log.h"

namespace {

// Precursors at or below 220 Da are not matched.
constexpr float kLowestReleasedMass = 220.0f;
// A TotalScore must exceed this, so at least 3, for its template to count as seen.
constexpr int kSeenScore = 2;

bool FromGlycanFile(const TScan& scan) {
  // Only files whose FragmentMode is exactly "Glycans" take part.
  return scan.FileID >= 0 && scan.FileID < static_cast<int>(MGFFiles.size()) &&
         MGFFiles[static_cast<size_t>(scan.FileID)].FragmentMode == "Glycans";
}

float ModificationMassOf(int modification) {
  // An out-of-range modification contributes mass 0.
  return modification >= 0 && modification < static_cast<int>(GlycanModifications.size())
             ? GlycanModifications[static_cast<size_t>(modification)].Mass
             : 0.0f;
}

void MarkSeen(int glycan) {
  TglycanTemplate& t = GlycanTemplates[static_cast<size_t>(glycan)];
  t.FreeObserved = true;
  // The parent is marked only when its index is above 0 and within GlycanTemplates.
  if (t.ParentTemplate > 0 && t.ParentTemplate < static_cast<int>(GlycanTemplates.size()))
    GlycanTemplates[static_cast<size_t>(t.ParentTemplate)].FreeObserved = true;
}

}  // namespace

void MatchReleasedGlycans(float releaseTolDa) {
  FreeGlycanResults.clear();
  const int lastScan = static_cast<int>(Scans.size()) - 1;
  // An empty Scans gives a progress maximum of 0 rather than −1.
  SetProgressMax(lastScan < 0 ? 0 : lastScan);
  SetProgressPosition(0);
  CurrentPeptide = 0;
  CurrentProtein = 0;
  ui::Log("Status: Checking for released glycans");
  LoopPump pump;
  for (int s = 0; s <= lastScan; ++s) {
    // AbortSearch is checked before each scan, and results already appended stay for the later
    // steps.
    if (AbortSearch) break;
    const TScan& scan = Scans[static_cast<size_t>(s)];
    if (FromGlycanFile(scan) && scan.precursormass > kLowestReleasedMass) {
      for (size_t t = 0; t < GlycanTemplates.size(); ++t) {
        const TglycanTemplate& glycan = GlycanTemplates[t];
        if (IsEmptyTemplate(glycan)) continue;
        for (size_t f = 0; f < GlycanModifiers.size(); ++f) {
          const TglycanModifier& modifier = GlycanModifiers[f];
          if (!modifier.Selected) continue;
          // For example, with a precursor at 910.33 Da and a template-plus-modifier mass of
          // 910.31, err is 0.02, which passes a tolerance of 0.05. A NaN err fails the negated
          // test.
          const float mass = static_cast<float>(GlycanSearchMass(glycan) + modifier.Mass);
          const float err = std::fabs(scan.precursormass - mass);
          if (!(err <= releaseTolDa)) continue;
          MarkSeen(static_cast<int>(t));
          TFreeGlycanResult r;
          // Each match labels its own copy, so candidates for the same scan do not overwrite each
          // other's peak labels.
          r.Resultscan = CopyScanForGlycanResult(scan);
          r.ScanID = s;
          r.GlycanID = static_cast<int32_t>(t);
          r.Modifier = static_cast<int32_t>(f);
          r.Modifiermass = modifier.Mass;
          r.Modification = glycan.Modification;
          r.ModificationMass = ModificationMassOf(glycan.Modification);
          r.MassError = err;
          FreeGlycanResults.push_back(std::move(r));
        }
      }
    }
    // Lets window messages run and moves the progress bar after each scan.
    pump.Step([&] { SetProgressPosition(s); });
  }
  SetProgressPosition(0);
}

void LabelFreeOxoniumPeaks() {
  // Uses the global ToleranceDa, not a value from the settings.
  for (TFreeGlycanResult& r : FreeGlycanResults) r.oxonia = LabelOxoniumPeaksOf(r.Resultscan, ToleranceDa);
}

void LabelFreeGlycanFragments(const GlycoSettings& settings) {
  const double pct = settings.relIntCutoffPct.Get();
  const double tol = settings.dcToleranceMz.Get();
  for (TFreeGlycanResult& r : FreeGlycanResults)
    r.Glycanfragments = LabelRadicalsOf(r.Resultscan, pct, tol, RadicalKind::ReleasedGlycan);
}

void LabelFreeGlycanAnchors() {
  for (TFreeGlycanResult& r : FreeGlycanResults) {
    const float base = r.Modifiermass + r.ModificationMass;
    // Anchors sit on the modifier plus modification mass and are labelled category 5; only the
    // count is kept.
    r.Anchors = LabelAnchorPeaksOf(r.Resultscan, base, ToleranceDa, 5).count;
  }
  ui::Log("Status: Done hoisting the anchors for free glycans");
}

void LabelFreeGlycanPrecursor(const GlycoSettings& settings) {
  const float tol = static_cast<float>(settings.dcToleranceMz.Get());
  ui::Log("Status: Annotating free glycan precursor");
  // Every precursor label is written before any loss label, so a peak that matches both ends up
  // with the loss label.
  for (TFreeGlycanResult& r : FreeGlycanResults) LabelPrecursorOf(r.Resultscan, tol);
  ui::Log("Status: Annotating free glycan precursor loss");
  for (TFreeGlycanResult& r : FreeGlycanResults) LabelPrecursorLossOf(r.Resultscan, tol);
  ui::Log("Status: Done annotating Free glycan precursor loss");
}

void ScoreFreeGlycans() {
  // All flags are cleared first, so a template matched only by results scoring 2 or less reads as
  // not seen.
  for (TglycanTemplate& t : GlycanTemplates) t.FreeObserved = false;
  for (TFreeGlycanResult& r : FreeGlycanResults) {
    // For example, 1 oxonium ion, 1 fragment and 1 anchor give 3, which marks the template as
    // seen.
    r.TotalScore = r.oxonia + r.Glycanfragments + r.Anchors;
    if (r.TotalScore > kSeenScore && r.GlycanID >= 0 && r.GlycanID < static_cast<int>(GlycanTemplates.size()))
      GlycanTemplates[static_cast<size_t>(r.GlycanID)].FreeObserved = true;
  }
}

void RunFreeGlycanSearch(const GlycoSettings& settings) {
  MatchReleasedGlycans(static_cast<float>(settings.releaseToleranceDa.Get()));
  ui::Log("Status: Free glycans checked");
  LabelFreeOxoniumPeaks();
  ui::Log("Status: Oxonium ions annotated for free glycans");
  LabelFreeGlycanFragments(settings);
  ui::Log("Status: Glycan Fragment ions annotated for free glycans");
  LabelFreeGlycanAnchors();
  ui::Log("Status: Glycan Anchors annotated for free glycans");
  LabelFreeGlycanPrecursor(settings);
  ui::Log("Status: Glycan Precursor and fragments annotated for free glycans");
  ScoreFreeGlycans();
}
