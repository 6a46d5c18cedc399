/*
 * Reads the glyco settings from the main window's controls into a GlycoSettings value and runs the
 * glyco searches with it. InitGlycoSearch loads peak lists when none are loaded and prepares the
 * templates; FreeGlycanSearch and GlycoSearch first check the tolerance boxes they need, then
 * search and output their results. Decimal boxes are read as StrictFloat values, and an error is
 * shown only when a search needs that box, so a bad entry in a box that is not used stops nothing.
 */
#include "shell/glyco_searches.h"

#include <algorithm>
#include <limits>
#include <vector>

#include "model/globals.h"
#include "review/form_overscan.h"
#include "review/glyco_output.h"
#include "review/pending_review_calls.h"
#include "search/free_glycan_search.h"
#include "search/glyco_search.h"
#include "shell/form_main.h"
#include "shell/search_settings_read.h"
#include "shell/setting_ranges.h"
#include "ui/host.h"
#include "ui/log.h"
#include "ui/numbers.h"
#include "tools/form_precursors.h"
#include "tools/form_profile.h"

namespace {

int LeadingWholeNumber(const ui::Edit& edit) {
  // The count comes from the digits the box's text begins with, limited to the count range.
  return static_cast<int>(ui::ReadWhole(edit, setting_range::As(setting_range::kCount, ui::WholeNumber::Text::Leading)));
}

std::vector<bool> Selection(const ui::ListBox& list) {
  std::vector<bool> selected;
  // Entry i of the result stands for item i of the list, with one entry per item.
  for (int i = 0; i < list.Items.Count(); ++i) selected.push_back(list.Selected(i));
  return selected;
}

// The first of the boxes that is no number is shown; false then.
bool TolerancesRead(const std::vector<const StrictFloat*>& boxes) {
  // Boxes are checked in the given order; only the first bad one is shown, and the rest are not
  // checked.
  for (const StrictFloat* box : boxes)
    if (!box->Ok()) {
      ui::host().ShowMessage(box->error);
      return false;
    }
  return true;
}

}  // namespace

GlycoSettings ReadGlycoSettings(const TFormMain& f) {
  GlycoSettings s;
  s.glycanModificationSelected = Selection(f.LbGlycanModifications);
  s.glycanModifierSelected = Selection(f.LbGlycanModifiers);
  s.reqOxonium = LeadingWholeNumber(f.EReqOx);
  s.reqAnchors = LeadingWholeNumber(f.EreqAnchors);
  s.proteinCutoff = LeadingWholeNumber(f.EglycanthropeCutoff);
  s.oxoniumToleranceMz = ReadStrictFloat(f.EoxoniumTolerance);
  s.relIntCutoffPct = ReadStrictFloat(f.ERelIntCutoff);
  s.dcToleranceMz = ReadStrictFloat(f.EDCTolerance);
  s.releaseToleranceDa = ReadStrictFloat(f.EReleaseTolerance);
  s.markSequons = f.CbIncludeFragGlycans.Checked();
  s.nxt = f.CbNxT.Checked();
  s.nxs = f.CbNxS.Checked();
  s.nxc = f.CbNxC.Checked();
  s.radicals = f.CbGLYRadicals.Checked();
  s.precursor = f.CbGLYPrecursor.Checked();
  s.linear = f.CbGLYLinear.Checked();
  s.fragments = f.CbGLYBYCZ.Checked();
  return s;
}

void InitGlycoSearch(const GlycoSettings& settings) {
  ui::Log("Status: Initialising Glyco-search");
  // Files are loaded only when no peak list is loaded and the main window exists.
  if (PeakListCount == 0 && FormMain) FormMain->LoadSelectedFiles(false);
  PrepareGlycanTemplates(settings);
}

bool FreeGlycanSearch(const GlycoSettings& settings) {
  // All three boxes are needed here, checked in this order: release tolerance, intensity cutoff,
  // DC tolerance.
  if (!TolerancesRead({&settings.releaseToleranceDa, &settings.relIntCutoffPct, &settings.dcToleranceMz})) return false;
  // Scans holding only its unused element 0 means no scans are loaded.
  if (Scans.size() <= 1) {
    ui::Log("Hint: No scans loaded.");
    if (FormMain) FormMain->LoadSelectedFiles(false);
  }
  RunFreeGlycanSearch(settings);
  OutputFreeGlycanResults();
  ui::Log("Status: Free glycan results output");
  ui::Log("Status: Done! Free glycan identification");
  return true;
}

bool GlycoSearch(const GlycoSettings& settings) {
  // The oxonium tolerance is always needed, the DC tolerance for radicals or precursor, and the
  // intensity cutoff for radicals only; with precursor alone the boxes checked are oxonium, then
  // DC.
  std::vector<const StrictFloat*> needed{&settings.oxoniumToleranceMz};
  if (settings.radicals || settings.precursor) needed.push_back(&settings.dcToleranceMz);
  if (settings.radicals) needed.push_back(&settings.relIntCutoffPct);
  if (!TolerancesRead(needed)) return false;
  // The highest glyco score becomes the maximum of the score track bar.
  const int highest = RunGlycoSearch(settings);
  SetTbMinScoreAMax(highest);
  OutputGlycoResults(settings.reqAnchors, settings.reqOxonium);
  DrawPrecursorChart();
  ui::Log("Status: Glyco search done");
  // Each window is touched only when its pointer is set.
  if (FormMain) FormMain->Lprogress.SetCaption("Idle");
  if (FormOverscan) FormOverscan->Show();
  return true;
}
