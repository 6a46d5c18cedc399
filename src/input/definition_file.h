// What the readers of the data folder's definition files share: finding a file without
// regard to letter case, its lines, strict reading of masses and counts, and the log
// line that names a file and line a reader could not use.
//
// Bad input never stops a reader: a line it cannot use is reported with ReportSkipped
// and left out, the sound lines around it are kept.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

struct DefinitionFile {
  std::string name;                // as the program names it, for reports
  std::vector<std::string> lines;  // line ends (LF, CR LF, CR or CR CR LF) removed
  mutable int reported = 0;        // bad lines reported so far
};

// Reads `name` from `dir`; nullopt when there is no such file, or when it cannot be read
// (a folder, a pipe, no read permission, UTF-16 without its mark: logged with the reason).
// An empty (or blank) file is logged as such and read as holding no record.
std::optional<DefinitionFile> ReadDefinitionFile(const std::string& dir, const std::string& name);
// The lines of a text already in memory, split as a file's would be; a leading UTF-8
// byte order mark is dropped.
DefinitionFile DefinitionFileFromText(const std::string& name, const std::string& content);

// The current working folder, where most readers open their files by bare name.
std::string WorkingFolder();

// Logs "<file>, line <lineNo>: <reason>; line skipped". Line numbers count from 1.
void ReportSkipped(const DefinitionFile& file, int lineNo, const std::string& reason);
// Logs "<file>, line <lineNo>: <problem>" for a line that was kept. A file's first 20
// reports are shown; the 21st says that the rest are not.
void ReportProblem(const DefinitionFile& file, int lineNo, const std::string& problem);

// Records a file gives twice under one name. Readers that keep both (callers have always
// found the entry they find) still say so: each repeat is reported once through
// ReportProblem, with the line that gave the name first.
class RepeatedNames {
 public:
  // `what` names the record as the report shows it, e.g. `anchor "Y1"`.
  void Note(const DefinitionFile& file, int lineNo, const std::string& what);

 private:
  std::unordered_map<std::string, int> firstLine_;
};

// Larger masses (Da) or m/z values are typing errors: one such mass on a residue would
// put every peptide holding it out of reach of any search.
constexpr double kMaxDefinitionMass = 1e6;
// A mass or m/z: a decimal number with '.' as separator, blanks around it allowed, and
// within ±kMaxDefinitionMass. nullopt for anything else.
std::optional<float> ReadMass(std::string_view text);
// Why ReadMass refused `text`, for a report: `what` (e.g. "the mass"), the text cut for
// the log, and "is not a number" or "is beyond ±1000000".
std::string MassFault(std::string_view what, std::string_view text);
// A whole number in the 32-bit range, blanks around it allowed.
std::optional<int32_t> ReadCount(std::string_view text);

// The line is a comment ('#' first) or too short to hold a record.
bool IsCommentOrShort(std::string_view line, size_t minLength = 2);

// Every character is a residue letter (A-Z, either case) or one of the pattern signs
// "*?[]" that modification and glycan targets may use.
bool IsResiduePattern(std::string_view text);
