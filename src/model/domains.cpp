/*
 * Writes a domain name into each peptide's extra data, testing every domain of each protein
 * against every peptide's first residue.
 */
#include "model/domains.h"

#include "model/globals.h"
#include "ui/log.h"

void AssignDomains() {
  ui::Log("Now: Assigning domains");
  for (TProtein& protein : Proteins) {
    // Both loops start at 1, so entry 0 of Domain and of Peptides is never read or written.
    for (size_t d = 1; d < protein.Domain.size(); ++d) {
      const Tdomain& domain = protein.Domain[d];
      // One text for every peptide of the domain.
      const SharedText name(domain.name);
      for (size_t p = 1; p < protein.Peptides.size(); ++p) {
        TPeptide& peptide = protein.Peptides[p];
        if (domain.first <= peptide.FirstRes && peptide.FirstRes <= domain.last) peptide.Extra.Edit().Domain = name;
      }
    }
  }
}
