// The glyco search settings the tests use on the real alpha-1-acid glycoprotein run, once
// its peak list and proteins are loaded: two missed cleavages, every protein included,
// 0.05 Da tolerances, glycan fragments searched and oxonium ions at 0.02.
#pragma once
#include "model/digest.h"
#include "model/globals.h"
#include "model/settings.h"
#include "search/glyco_search.h"
#include "shell/form_main.h"
#include "shell/glyco_searches.h"

// Digests the loaded proteins, sets the controls and starts the glyco search's tables; the
// caller runs GlycoSearch with the settings returned.
inline GlycoSettings PrepareAgpGlycoSearch() {
  FormMain->Eskip.SetText("2");
  DigestProteins(true);
  for (int p = 1; p <= ProteinCount; ++p) Proteins[static_cast<size_t>(p)].IncludeProtein = true;
  ToleranceDa = 0.05f;
  ToleranceMS2 = 0.05f;
  FormMain->EglycanthropeCutoff.SetText("0");
  FormMain->CbIncludeFragGlycans.SetChecked(true);
  FormMain->EoxoniumTolerance.SetText("0.02");
  const GlycoSettings settings = ReadGlycoSettings(*FormMain);
  InitGlycoSearch(settings);
  return settings;
}
