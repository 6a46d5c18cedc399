// Colour blending for heat maps. Colours are 0x00BBGGRR (ui::Color).
#pragma once
#include "ui/controls.h"

// colour1 laid over colour2 with the opacity `percent`: 0 gives colour2, 100 gives
// colour1 up to one unit per channel. Only the low byte of percent counts; opacities
// beyond 100 percent stay at full opacity.
ui::Color BlendColors(ui::Color colour1, ui::Color colour2, int percent);
