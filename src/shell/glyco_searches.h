// The glyco searches as the search driver and the glyco buttons run them: the glyco
// settings read from the main window, the template preparation, the released-glycan
// search and the glycopeptide search with their grids.
#pragma once
#include "search/glyco_settings.h"

class TFormMain;

// EReqOx, EreqAnchors and EglycanthropeCutoff by their leading digits; the four decimal
// boxes strictly (an error is kept and reported by the search that needs the box).
GlycoSettings ReadGlycoSettings(const TFormMain& form);

// Loads the chosen peak lists when none is loaded, takes the selections of the glycan
// modifications and modifiers and rebuilds the " (+mod)" templates.
void InitGlycoSearch(const GlycoSettings& settings);
// Both return false, after a message naming the box, when a tolerance they need is no
// number; nothing is searched then.
bool FreeGlycanSearch(const GlycoSettings& settings);
bool GlycoSearch(const GlycoSettings& settings);
