// Glycosylated copies of the peptides of the proteins that go to the deep search: every
// glycan chosen in the ETD-glycan list goes onto every free matching site, so that the
// fragment search matches glycopeptides like modified peptides.
//
// Lists: Proteins and EtdGlycans are 1-based (item i of the ETD-glycan list belongs to
// entry i + 1); a protein's Peptides keep their blank entry 0, which is not glycosylated.
// Masses in Da. Decoys and proteins without L1accept are left alone. AbortSearch is polled
// after every protein; window messages run on a time budget.
#pragma once
#include <vector>

// The main window's choice of glycans (CheckListETDGlycans), read by the shell.
struct GlycosylationSettings {
  std::vector<bool> etdGlycanSelected;  // by list item
};

// Sets FlagSelected of the listed glycans from the choice and, when any glycan is
// selected, appends for every glycan one copy per peptide and free site, copies of
// earlier sites and glycans included: the glycan's mass on the residue, its index in
// ResidueGlycan, Name(protein residue) and a blank appended to the suffix. A residue that
// carries a modification or a glycan takes none; no copy is heavier than MaxParentMass.
// A protein's copies stop, with a hint, once it holds more than 10000 peptides.
void GlycosylateProteins(const GlycosylationSettings& settings);
