// The MGF text of a scan as every MGF writer of the program writes it, laid out so that
// the MGF reader reads it back: "BEGIN IONS", the key lines, one peak line per peak
// ("m/z intensity" or "m/z intensity charge", one blank apart), "END IONS"; CR LF line
// ends, '.' decimals, numbers in the shortest text that reads back to the same float.
#pragma once
#include <string>

#include "model/scan.h"

// Appends one block. TITLE and CHARGE are written as the lines the reader stored
// (title and charge hold the whole line); a control character in any key line's value is
// written as a blank. PEPMASS carries the precursor intensity when it is above 0;
// RTINSECONDS and SCANS only when the scan has them. Peaks 1 to the last.
void AppendMGFScan(std::string& out, const TScan& scan);
