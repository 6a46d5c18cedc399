// The mzXML reader: appends the scans of one mzXML file (.mzxml) to Scans.
//
// The file is read by its XML structure with a streaming parser, in large blocks, so
// attributes and peak data may be laid out over any number of lines. Nested scans (MS/MS
// scans inside their MS1 scan) are stored in document order. Peak data is Base64 text of
// m/z-intensity pairs in network byte order (big-endian), 32- or 64-bit, under either the
// pairOrder or the contentType spelling; values are stored in single precision.
//
// Units: m/z in thomson, retention time in seconds (the file's xs:duration). Scans are
// 1-based: the file's scans go to Scans from its current length on, ScanCounter becomes the
// new length; each scan's precursormass is computed from its precursor m/z and charge.
//
// Bad input: a zlib-compressed file is refused and leaves Scans as it was. A scan holding a
// non-number where a number stands, or peak data that cannot be decoded or holds a value
// that is no finite single-precision number, is left out and
// reported with the file, line, scan number and reason. A file that breaks off or is not
// well-formed keeps every scan completed before the fault; the fault is reported.
#pragma once
#include <string>

// Reads fileName; the file index is stored in the FileID of each scan and selects the
// MGFFiles entry whose Filename and FileScancount (scans kept) are set. False when the
// file could not be opened.
bool LoadMzXML(int fileIndex, const std::string& fileName);
