/*
 * Gives the four structure-window calls empty bodies; DrawCrosslink ignores both residue numbers.
 */
#include "crosslink/pending_structure_calls.h"

void HeatmapLoadPDB() {}
void PredictPDBXlinks() {}
void TransferPDBXlinks() {}
void DrawCrosslink(int, int) {}
