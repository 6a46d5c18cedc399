/*
 * Appends a typed-in protein to Proteins and makes it the current protein.
 */
#include "model/custom_protein.h"

#include "model/globals.h"

void AddCustomProtein(const std::string& name, const std::string& sequence) {
  // Entry 0 stays blank, so an empty list gets it first and the protein lands at index 1.
  if (Proteins.empty()) Proteins.emplace_back();
  TProtein& p = Proteins.emplace_back();
  p.Name = ">" + name;
  p.Sequence = sequence;
  p.IncludeProtein = true;
  p.isdecoy = false;
  p.organism = "Custom";
  p.XIC = 0;
  p.Peptides.assign(1, TPeptide{});
  CurrentProtein = static_cast<int32_t>(Proteins.size() - 1);
  ProteinCount = CurrentProtein;
}
