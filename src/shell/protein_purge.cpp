/*
 * Keeps the 1-based Proteins and ScanResults lists consistent as proteins leave the search:
 * results of an excluded protein are marked ignored, and their scans' matched counts drop. A
 * file-local list records by index and name the proteins a run's own purge removed, so the next
 * start can include them again; a change by hand takes a protein off that list.
 */
#include "shell/protein_purge.h"

#include <string>
#include <utility>

#include "model/globals.h"

namespace {

// Index and name: a protein list rebuilt since holds other proteins at those places.
std::vector<std::pair<size_t, std::string>> runPurged;

// The result no longer counts, and its scan counts one result less.
void IgnoreResult(TScanResult& result) {
  result.ignore = true;
  // If ScanID is outside 1 to Scans.size() - 1, only the ignore flag is set.
  if (result.ScanID >= 1 && static_cast<size_t>(result.ScanID) < Scans.size()) {
    int32_t& matched = Scans[static_cast<size_t>(result.ScanID)].matched;
    if (matched > 0) --matched;
  }
}

}  // namespace

void RememberRunPurge(const std::vector<bool>& includedBefore) {
  runPurged.clear();
  // A protein is recorded only when it was included before and is excluded now; proteins past the
  // end of includedBefore are not recorded.
  for (size_t i = 1; i < Proteins.size() && i < includedBefore.size(); ++i)
    if (includedBefore[i] && !Proteins[i].IncludeProtein) runPurged.emplace_back(i, Proteins[i].Name);
}

void IncludeRunPurgedProteins() {
  for (const auto& [index, name] : runPurged)
    if (index < Proteins.size() && Proteins[index].Name == name) Proteins[index].IncludeProtein = true;
  // The list is emptied, so a second call includes nothing.
  runPurged.clear();
}

void ForgetRunPurge(int protein) {
  std::erase_if(runPurged, [&](const auto& entry) { return entry.first == static_cast<size_t>(protein); });
}

void RemoveProteinFromSearch(int protein) {
  if (protein < 1 || static_cast<size_t>(protein) >= Proteins.size()) return;
  ForgetRunPurge(protein);
  Proteins[static_cast<size_t>(protein)].IncludeProtein = false;
  for (size_t r = 1; r < ScanResults.size(); ++r) {
    TScanResult& result = ScanResults[r];
    // Results already ignored are skipped, so a scan's matched count never drops twice for one
    // result.
    if (result.ProteinAID == protein && !result.ignore) IgnoreResult(result);
  }
}

void IgnoreResultsOfExcludedProteins() {
  for (size_t r = 1; r < ScanResults.size(); ++r) {
    TScanResult& result = ScanResults[r];
    const int p = result.ProteinAID;
    // A result whose protein index is out of range counts as not included.
    const bool included = p >= 1 && static_cast<size_t>(p) < Proteins.size() && Proteins[static_cast<size_t>(p)].IncludeProtein;
    if (!included && !result.ignore) IgnoreResult(result);
  }
}

void PurgeProteinsBelow(int cutoff, bool alsoWildcards) {
  for (size_t i = 1; i < Proteins.size(); ++i) {
    TProtein& p = Proteins[i];
    // With cutoff 20, a score of 20.0 keeps the protein and 19.5 removes it; a Wildcard protein
    // scoring 5 is kept when alsoWildcards is false.
    if (p.Voskelscore >= static_cast<float>(cutoff) || (p.Wildcard && !alsoWildcards)) {
      ForgetRunPurge(static_cast<int>(i));
      p.IncludeProtein = true;
    } else
      RemoveProteinFromSearch(static_cast<int>(i));
  }
}
