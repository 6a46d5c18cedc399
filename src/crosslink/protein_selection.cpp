/*
 * Sets the SelectedForCrosslink flags of Proteins from entry 1 on, so the blank entry 0 is never
 * touched; the top-n choice also clears every flag outside ranks 1 to n.
 */
#include "crosslink/protein_selection.h"

#include <string>

#include "model/globals.h"
#include "ui/host.h"

void SelectAllProteinsForCrosslink() {
  // Proteins.size() counts entry 0, so 26 entries (25 proteins) is the first size that shows the
  // hint, which quotes ProteinCount.
  if (Proteins.size() > 25)
    ui::host().ShowMessage("Hint: You have " + std::to_string(ProteinCount) +
                           " proteins. Crosslinking them all will take time.");
  for (size_t i = 1; i < Proteins.size(); ++i)
    if (Proteins[i].L1accept) Proteins[i].SelectedForCrosslink = true;
}

void SelectTopProteinsForCrosslink(int64_t n) {
  for (size_t i = 1; i < Proteins.size(); ++i)
    Proteins[i].SelectedForCrosslink = Proteins[i].Ranking >= 1 && Proteins[i].Ranking <= n;
}
