// De novo block library files: reading one into the shared parsed form (kept per file, so a
// run reads each library once), and writing the libraries the program ships without
// (DNC3, DNI4, DNC5, DNI5, DNI13) and DNNCR.txt.
//
// Line format: tab-separated, empty pieces dropped; block sequence, residue mass sum
// without water ('.' decimals), a whole number. Line k is entry k - 1; one empty entry
// follows the last line. A blank line keeps its place as an empty entry; so does a line
// with fewer than three fields, with a mass or third field that is not a number, or with a
// sequence holding a byte that is no one-letter code of the residue sets, which is
// reported with file and line (the first 20 of a file, then a count).
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "model/denovo_blocks.h"

struct BlockFileRead {
  std::shared_ptr<const DenovoLibrary> library;  // null when the file could not be read
  std::string reason;                            // why not, when null
  std::vector<std::string> problems;             // one text per skipped line
  int skippedLines = 0;
};

// Parses the file; every call reads it. onLine, when given, runs after every line with
// its number, so a caller can let window messages run.
using BlockLineStep = std::function<void(size_t line)>;
BlockFileRead ReadBlockFile(const std::string& path, const BlockLineStep& onLine = {});
// The same, answered from memory while the file's size and time are unchanged.
BlockFileRead CachedBlockFile(const std::string& path, const BlockLineStep& onLine = {});
// Drops every library kept in memory.
void ForgetBlockFiles();

// The pieces of a library line as the tab splitter gives them, without copying.
// At most `max` pieces are kept; the return is the number of pieces found.
int SplitBlockLine(std::string_view line, std::string_view* pieces, int max);

// The libraries of our own making, by file name without ".txt".
enum class BlockLibraryKind { DNC3, DNI4, DNC5, DNI5, DNI13, DNNCR };
const char* BlockLibraryName(BlockLibraryKind kind);
// The whole file text (CR LF lines) from the masses of residue set A's entries 1 to 19.
std::string BlockLibraryText(BlockLibraryKind kind);
// Writes it through a temporary file; false with the reason when it could not be written.
bool WriteBlockLibrary(BlockLibraryKind kind, const std::string& folder, std::string& reason);

// "Make blocks": writes DNNCR.txt into the data folder and says "blocks created ok";
// a file that cannot be written is reported instead.
void CreateDeNovoBlocks();
