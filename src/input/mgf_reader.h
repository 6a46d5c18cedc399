// The MGF reader: appends the scans of one MGF file (.mgf, .mgx) to Scans.
//
// Layout read (and written by every MGF writer, see mgf_writer.h): blocks from a line
// "BEGIN IONS" to a line "END IONS"; inside a block, key lines that begin with their key
// (TITLE=, CHARGE=, PEPMASS=, PARENTINTENSITY=, SCANS=, RTINSECONDS=, MS LEVEL=,
// BASE PEAK=, BASE INTENSITY=, TIC=, PARENT SCAN=) and peak lines "m/z intensity [charge]"
// separated by blanks or tabs. LF, CR LF and bare CR line ends; UTF-8 (a byte order mark
// is skipped) or UTF-16 with its byte order mark; empty, blank and "#" lines are
// skipped; a comma in a number reads as a decimal point. Lines before the first block
// (global parameters) and between blocks belong to no scan and are ignored.
//
// Units: m/z in thomson, retention time in seconds. Scans are 1-based: the file's scans go
// to Scans from its current length on, ScanCounter becomes the new length.
//
// Bad input: a file that cannot be read or holds no block is reported in the log; a block
// that is not closed, or that holds a non-number where a number stands, is left out and
// reported with the file, its line and the reason; every sound block is kept. A bad peak
// intensity keeps the peak with intensity 0 and logs a hint.
#pragma once
#include <string>
#include <string_view>

// Reads fileName, stores the file number in the FileID of each scan and sets Filename and
// FileScancount (scans kept) of MGFFiles[fileIndex]. False when the file could not be read.
bool LoadMGF(int fileIndex, const std::string& fileName, int fileNumber);

// The reading itself, on text already in memory; fileName only names the file in the log.
// Returns the number of scans appended.
int ReadMGFText(std::string_view text, const std::string& fileName, int fileNumber);
