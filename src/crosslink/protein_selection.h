// Which proteins take part in the cross-link search (their SelectedForCrosslink flag):
// all accepted ones, or the top-ranked ones. Proteins is 1-based.
#pragma once
#include <cstdint>

// Selects every protein with L1accept; the others keep their flag. From 25 proteins on
// the user is told first that linking them all takes time.
void SelectAllProteinsForCrosslink();
// Selects exactly the proteins ranked 1 to n; an unranked protein (rank 0) is not among
// them.
void SelectTopProteinsForCrosslink(int64_t n);
