// The main window's glyco settings as plain values (the shell reads them in
// shell/settings_glyco.cpp). Tolerances in m/z or Da as named; the whole numbers are the
// leading digits of their edits (0 when there are none), the decimal boxes strict reads
// whose error the glyco searches report before they run.
#pragma once
#include <vector>

#include "model/search_settings.h"

struct GlycoSettings {
  std::vector<bool> glycanModificationSelected;  // LbGlycanModifications, item i = GlycanModifications[i + 1]
  std::vector<bool> glycanModifierSelected;      // LbGlycanModifiers, item i = GlycanModifiers[i + 1]
  int reqOxonium = 2;                            // EReqOx
  int reqAnchors = 2;                            // EreqAnchors
  int proteinCutoff = 100;                       // EglycanthropeCutoff: lowest Voskelscore taking part
  StrictFloat oxoniumToleranceMz{0.2};           // EoxoniumTolerance
  StrictFloat relIntCutoffPct{10};               // ERelIntCutoff
  StrictFloat dcToleranceMz{0.2};                // EDCTolerance
  StrictFloat releaseToleranceDa{0.1};           // EReleaseTolerance
  bool markSequons = false;                      // CbIncludeFragGlycans
  bool nxt = true;                               // CbNxT
  bool nxs = true;                               // CbNxS
  bool nxc = false;                              // CbNxC
  bool radicals = false;                         // CbGLYRadicals
  bool precursor = true;                         // CbGLYPrecursor
  bool linear = false;                           // CbGLYLinear
  bool fragments = false;                        // CbGLYBYCZ
  bool operator==(const GlycoSettings&) const = default;
};
