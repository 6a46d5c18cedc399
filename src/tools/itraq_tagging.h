// Reporter-ion tagging of the loaded scans by one isobaric label. Reads and writes Scans
// (every element, the unused element 0 too); peaks are read from their 1-based arrays.
// Per scan it sizes ItraQMZ, ItraQint and ItraqObserved to the label's reporter count
// (0-based, index r for reporter ion r) and sets ItraqScore to the percent found.
#pragma once
#include "model/definitions.h"

// A reporter ion is the first peak above intensity 2.0 within toleranceDa of its m/z,
// looking upwards from the lowest m/z; the first such intense peak above m/z 200 ends the
// look. With ignoreIncomplete a scan missing any reporter gets flagIgnoreScan (never
// cleared here). A label without reporter ions tags nothing.
void TagScansWithLabel(const TItraQ& label, float toleranceDa, bool ignoreIncomplete);
