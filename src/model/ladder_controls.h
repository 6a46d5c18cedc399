// The main-window check boxes the ladder builders read when they run. Without a main
// window (tools and benchmarks that build ladders alone) every box counts as unchecked.
#pragma once
#include "model/ladder_custom.h"

bool XIonsChecked();                   // "X": also the gated x series of the CID ladder
bool CustomFragmentationChecked();     // "Use custom fragmentation"
CustomIonChoice ChosenCustomIons();    // the series boxes of "Override fragmentation and ion types"
