// The main window's controls read into the settings of the scan preparation steps.
#pragma once
#include "input/deisotope.h"
#include "input/unique_precursors.h"

class TFormMain;

// EIsotopeTolerance, Emgfp1mono, EMgfP2P1, each read leniently: the leading number of the
// text, 0 when there is none.
TDeisotopeSettings ReadDeisotopeSettings(const TFormMain& form);
// EMSTolerancePPM, EmsToleranceDa, RbPPM, RbDa, CbRETN and Eretention; a text that is not
// a number (an integer for Eretention) gives 0.
TUniquePrecursorSettings ReadUniquePrecursorSettings(const TFormMain& form);
