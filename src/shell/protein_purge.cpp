#include "shell/protein_purge.h"

#include "model/globals.h"

void RemoveProteinFromSearch(int protein) {
  if (protein < 1 || static_cast<size_t>(protein) >= Proteins.size()) return;
  Proteins[static_cast<size_t>(protein)].IncludeProtein = false;
  for (size_t r = 1; r < ScanResults.size(); ++r) {
    TScanResult& result = ScanResults[r];
    if (result.ProteinAID != protein || result.ignore) continue;
    result.ignore = true;
    if (result.ScanID >= 1 && static_cast<size_t>(result.ScanID) < Scans.size()) {
      int32_t& matched = Scans[static_cast<size_t>(result.ScanID)].matched;
      if (matched > 0) --matched;
    }
  }
}

void PurgeProteinsBelow(int cutoff, bool alsoWildcards) {
  for (size_t i = 1; i < Proteins.size(); ++i) {
    TProtein& p = Proteins[i];
    if (p.Voskelscore >= static_cast<float>(cutoff) || (p.Wildcard && !alsoWildcards))
      p.IncludeProtein = true;
    else
      RemoveProteinFromSearch(static_cast<int>(i));
  }
}
