// Calls of the heat map window into the structure window, which is not part of the program
// yet: each does nothing until the structure window defines it and this definition is
// removed.
#pragma once

// "Load PDB": shows the structure window, lets the user choose a file, then enables Bintra.
void HeatmapLoadPDB();
// Lays out the theoretical map and lists the predicted pairs of the checked bands.
void PredictPDBXlinks();
// "Search These": hands the predicted pairs to the hunt window.
void TransferPDBXlinks();
// Draws the residue pair of a clicked cell in the structure.
void DrawCrosslink(int rowResidue, int columnResidue);
