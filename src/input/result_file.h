// The saved-results file (".VSR"): tagged text that records a finished run, one item per
// line, CR LF line ends. Written from the global lists; read back only for its data
// files, which are reloaded through the peak-list readers.
//
// Layout: "Voskel RSF", "V1018", an empty line; one block of eleven tagged lines per data
// file (MGFFiles 0..PeakListCount-1, 0-based); the tolerances; the proteins whose ToExport
// is set (Proteins, 1-based), every peptide of those proteins from the placeholder 0 on;
// every result of ScanResults (1-based) scoring above 10; "</END>". Protein and peptide
// numbers are the indices of the running program's lists.
//
// Bad input: a file whose first line is not exactly the header, or that holds no complete
// data-file block, is refused with a log line and changes nothing. A file block that is
// cut short, holds a value that is not a number where one belongs, comes without a
// preceding "<TOTALFILES>" or names a file number beyond it (or beyond the blocks the file
// has room for) is skipped and reported with the file and line; the complete blocks are
// loaded, also those of a file cut short before all its blocks. A colour that is none
// gives the default (clBlack), with a log line. UTF-16 text with its byte order mark is
// read as the other readers read it.
#pragma once
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "model/scan.h"

// The whole text of the file.
std::string ResultsFileText();
// Writes ResultsFileText() to fileName through a temporary file; false when it could not.
bool SaveResults(const std::string& fileName);

// One data-file block being read.
struct TResultsFileBlock {
  int step = 0;  // index of the next tag expected within the block
  int fileNumber = -1;
  std::string name;
  TMGFfile file;
};

// What the reader carries from one line of a result file to the next.
struct TResultsFileState {
  std::string fileName;  // names the file in log lines
  int lineNumber = 0;    // of the line being parsed, from 1
  int maxFiles = 0;      // the blocks the file has room for: file numbers stay below it
  int totalFiles = -1;   // from "<TOTALFILES>"; -1 before the first one
  std::set<int> fileLoaded;  // file numbers of which a complete block was read
  std::optional<TResultsFileBlock> block;
  bool skipping = false;  // passing over the rest of a block that was skipped
  std::vector<TResultsFileBlock> blocks;  // complete blocks, in file order
  std::map<std::string, std::string> located;  // missing names and what the user chose
  bool skipMissing = false;  // the user cancelled a "Please Locate" dialog
  // Missing names passed over since, in file order, with the blocks naming each.
  std::vector<std::pair<std::string, int>> skipped;
  std::map<std::string, size_t> skippedAt;  // index into skipped
};

// Parses the next line of a result file (the caller sets state.lineNumber). Tags count
// only at the start of a line. A data-file block is kept in state.blocks once its last
// line is read; nothing is loaded yet.
void ParseResultsHeaderLine(TResultsFileState& state, const std::string& line);
// After the last line: reports a block the file left unfinished.
void FinishResultsFile(TResultsFileState& state);

// Reloads the data files named in a result file: Scans and MGFFiles are rebuilt from
// them, the scan counters restarted. Proteins, peptides and results are left as they are.
// A file without one complete data-file block changes nothing. The properties of each
// block go to MGFFiles at its file number (PeakListCount is the last such number + 1), and
// the file named in it is read there, or one the user locates when it is missing (asked
// once per name; after a cancelled dialog the other missing files are skipped, and logged
// once per name with the number of blocks naming it, the first 20 names each in a line of
// their own and the rest in one count). Values echoed in the log are cut to 80 characters.
// `letGo`, when given, runs just before the loaded peak lists are let go.
void LoadResultsFile(const std::string& fileName, const std::function<void()>& letGo = {});
