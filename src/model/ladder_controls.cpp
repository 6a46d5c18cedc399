/*
 * Reads each ladder check box from the ladder group of the current search settings, one accessor
 * per box.
 */
#include "model/ladder_controls.h"

#include "model/search_settings.h"

bool XIonsChecked() { return CurrentSearchSettings().ladder.xIons; }

bool CustomFragmentationChecked() { return CurrentSearchSettings().ladder.customFragmentation; }

CustomIonChoice ChosenCustomIons() { return CurrentSearchSettings().ladder.customIons; }
