// The main-window check boxes the ladder builders use when they run, as the values of
// LadderSettings. Without a main window (tools and benchmarks that build ladders alone)
// every box counts as unchecked.
#pragma once
#include "model/ladder_custom.h"

bool XIonsChecked();                   // "X": also the gated x series of the CID ladder
bool CustomFragmentationChecked();     // "Use custom fragmentation"
CustomIonChoice ChosenCustomIons();    // the series boxes of "Override fragmentation and ion types"
