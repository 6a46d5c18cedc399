// The MGF text of a scan as the program writes it, laid out so that the MGF reader reads
// it back: "BEGIN IONS", the key lines, one peak line per peak, "END IONS"; CR LF line
// ends, '.' decimals. Two block layouts: the faithful copy (AppendMGFScan) and the block
// of the scan exports (AppendMGFBlock), which every "... to MGF" command writes.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "model/scan.h"

// A key line as the reader stored it ("TITLE=..." holds the whole line): the key added
// when the stored text lacks it, control characters as blanks; nothing when empty.
void AppendMGFKeyLine(std::string& out, const std::string& key, const std::string& stored);

// Appends one block with every number in the shortest text that reads back to the same
// float. TITLE and CHARGE are written as the lines the reader stored (title and charge
// hold the whole line); a control character in any key line's value is written as a
// blank. PEPMASS carries the precursor intensity when it is above 0; RTINSECONDS and
// SCANS only when the scan has them. Peaks 1 to the last, a peak's charge when known.
void AppendMGFScan(std::string& out, const TScan& scan);

// Appends one block of a scan export, these lines in this order:
//   BEGIN IONS
//   the stored title line (left out when the scan has none)
//   PEPMASS=<m/z> <precursor intensity>   both as doubles widened from the floats, up
//                                          to 15 significant digits (523.27 ->
//                                          523.27001953125)
//   the stored charge line (left out when the scan has none)
//   RTINSECONDS=<Iretention>
//   SCANS=<scansValue>                     the caller's: a running count, a scan number
//   <m/z "#.####"> <intensity rounded half to even>   peaks 1 to the last
//   END IONS
//   an empty line
// Title and charge are written as the AppendMGFScan writes them (the key added when the
// stored text lacks it, control characters as blanks).
void AppendMGFBlock(std::string& out, const TScan& scan, std::string_view scansValue);
void AppendMGFBlock(std::string& out, const TScan& scan, int64_t runningNumber);

// The file name of a scan export: ".mgf" appended unless the chosen name ends in it, in
// any letter case ("run" -> "run.mgf"; "run.mgf" and "run.MGF" stay).
std::string MGFExportName(const std::string& chosen);

// Saves the blocks of a scan export through a temporary file and shows "<path> created
// ok with <blocks> scans". An export of no block writes no file (an older one stays) and
// says so, naming the file. When the file cannot be written, nothing is left at `path`
// (an older file there stays as it was), the failure is reported naming the file, and no
// success message is shown. False unless the file was written.
bool SaveMGFExport(const std::string& path, const std::string& text, int64_t blocks);
// The messages of a scan export saved in place, and of one that had no scan to write.
void ReportMGFExport(const std::string& path, int64_t blocks);
void ReportEmptyMGFExport(const std::string& path);
