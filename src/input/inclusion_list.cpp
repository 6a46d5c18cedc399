/*
 * Writes the scan results as an instrument inclusion list, reads such a list back, and uses the
 * loaded list to switch MS/MS scans on or off. The export builds the whole text with
 * InclusionListText and hands it to WriteFileAtomic. The import joins lines while a quote is open,
 * splits each row with SplitCsv and checks fields 1, 7 and 8. It collects the rows in a local list
 * that replaces InclusionList only when every line passed. ApplyInclusionList then sets
 * flagIgnoreScan from that list, and CountIncludedScans counts and logs the result; both share
 * kSameMz with the import's duplicate test.
 */
#include "input/inclusion_list.h"

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <vector>

#include "input/line_text.h"
#include "input/number_text.h"
#include "model/globals.h"
#include "model/search_settings.h"
#include "ui/files.h"
#include "ui/host.h"
#include "ui/log.h"
#include "ui/numbers.h"

namespace {

// Two m/z values 0.05 apart or closer, inclusive, count as one precursor, both when importing rows
// and when filtering scans.
constexpr float kSameMz = 0.05f;
constexpr const char* kHeader =
    "Mass [m/z],Formula [M],Formula type,Species,CS [z],Polarity,Start [min],End [min],(N)CE,(N)CE type,MSX "
    "ID,Comment";

// A field holding a comma, a quote, CR or LF is wrapped in quotes with each inner quote doubled:
// a"b,c becomes "a""b,c".
std::string CsvField(const std::string& s) {
  if (s.find_first_of(",\"\r\n") == std::string::npos) return s;
  std::string q = "\"";
  for (char c : s) {
    if (c == '"') q += '"';
    q += c;
  }
  return q + "\"";
}

// Fields of one line; quoted fields may hold commas and doubled quotes. False when a
// quote is left open.
bool SplitCsv(const std::string& line, std::vector<std::string>& fields) {
  // Starts with one empty field, so an empty line gives one field and each comma outside quotes
  // adds one: "a,,b" gives three fields.
  fields.assign(1, std::string());
  bool quoted = false;
  for (size_t i = 0; i < line.size(); ++i) {
    const char c = line[i];
    if (quoted) {
      // Inside quotes, a doubled quote stands for one quote character and uses up both bytes; a
      // lone quote closes the quoting. A quote outside quotes opens quoting anywhere in a field.
      if (c == '"' && i + 1 < line.size() && line[i + 1] == '"') {
        fields.back() += '"';
        ++i;
      } else if (c == '"') {
        quoted = false;
      } else {
        fields.back() += c;
      }
    } else if (c == '"') {
      quoted = true;
    } else if (c == ',') {
      fields.emplace_back();
    } else {
      fields.back() += c;
    }
  }
  return !quoted;
}

// Returns empty text when either index lies outside its 1-based list.
std::string PeptideText(int protein, int peptide) {
  if (protein <= 0 || static_cast<size_t>(protein) >= Proteins.size()) return {};
  const auto& peptides = Proteins[static_cast<size_t>(protein)].Peptides;
  if (peptide <= 0 || static_cast<size_t>(peptide) >= peptides.size()) return {};
  return std::string(peptides[static_cast<size_t>(peptide)].sequence);
}

// Gives peptide A with its modification suffix in parentheses. A crosslink gets "XL " in front,
// and peptides B and C are appended after " X " when both of their ids are positive. Example: ABC
// with suffix M1 crosslinked to DEF gives "XL ABC (M1) X DEF".
std::string Comment(const TScanResult& r) {
  std::string text = PeptideText(r.ProteinAID, r.PeptideAID);
  if (r.ProteinAID > 0 && static_cast<size_t>(r.ProteinAID) < Proteins.size()) {
    const auto& peptides = Proteins[static_cast<size_t>(r.ProteinAID)].Peptides;
    if (r.PeptideAID > 0 && static_cast<size_t>(r.PeptideAID) < peptides.size() &&
        !peptides[static_cast<size_t>(r.PeptideAID)].Mods.Get().Suffix.empty())
      text += " (" + peptides[static_cast<size_t>(r.PeptideAID)].Mods.Get().Suffix + ")";
  }
  if (!r.Crosslink) return text;
  text = "XL " + text;
  if (r.ProteinBID > 0 && r.PeptideBID > 0) text += " X " + PeptideText(r.ProteinBID, r.PeptideBID);
  if (r.ProteinCID > 0 && r.PeptideCID > 0) text += " X " + PeptideText(r.ProteinCID, r.PeptideCID);
  return text;
}

void ReportImportFault(const std::string& fileName, int lineNo, const std::string& reason) {
  // lineNo 0 marks a fault of the whole file, so no line is named.
  const std::string where = lineNo > 0 ? " line " + ui::IntToStr(lineNo) : std::string();
  const std::string text = "Error: inclusion list " + fileName + where + ": " + reason + ". Nothing imported.";
  ui::Log(text);
  ui::host().ShowMessage(text);
}

}  // namespace

std::string InclusionListText(int minScore) {
  std::string out = std::string(kHeader) + "\r\n";
  for (size_t i = 1; i < ScanResults.size(); ++i) {
    const TScanResult& r = ScanResults[i];
    // Results below minScore are left out, and so are results whose ScanID lies outside Scans.
    if (r.resultscore < static_cast<float>(minScore)) continue;
    if (r.ScanID <= 0 || static_cast<size_t>(r.ScanID) >= Scans.size()) continue;
    const TScan& s = Scans[static_cast<size_t>(r.ScanID)];
    // The window runs from Iretention minus 60 to plus 60, divided by 60: Iretention 600 gives 9
    // and 11.
    const float start = static_cast<float>(s.Iretention - 60) / 60.0f;
    const float end = static_cast<float>(s.Iretention + 60) / 60.0f;
    // Fields 2 to 4 and 11 are empty, and every row has polarity Positive and 32 NCE, which makes
    // twelve fields.
    out += CsvField(ui::FormatFloatOrZero("#.####", s.precursor)) + ",,,," + ui::IntToStr(s.numcharge) + ",Positive," +
           CsvField(ui::FormatFloatOrZero("#.##", start)) + "," + CsvField(ui::FormatFloatOrZero("#.##", end)) + ",32,NCE,," +
           CsvField(Comment(r)) + "\r\n";
  }
  return out;
}

void ExportInclusionList(const std::string& fileName) {
  if (fileName.empty()) return;
  // Element 0 is blank, so fewer than six elements means fewer than five results.
  if (ScanResults.size() < 6) {
    ui::Log("Error: No results to base an inclusion-list on.");
    return;
  }
  const int minScore = static_cast<int>(CurrentSearchSettings().input.inclusionMinScore.Get());
  ui::Log("Exporting results to inclusion list with a min score of " + ui::IntToStr(minScore));
  // ".csv" is always appended to the given name.
  const std::string path = fileName + ".csv";
  if (!ui::WriteFileAtomic(path, InclusionListText(minScore))) {
    const std::string text = "Error: the inclusion list " + path + " could not be written.";
    ui::Log(text);
    ui::host().ShowMessage(text);
    return;
  }
  ui::Log("Saved inclusion list OK");
}

bool ImportInclusionList(const std::string& fileName) {
  std::string content, reason;
  if (!ReadTextFile(fileName, content, reason)) {
    ReportImportFault(fileName, 0, "the file could not be read: " + reason);
    return false;
  }
  // Built apart from InclusionList, with a blank element 0, so a failing import leaves the loaded
  // list untouched.
  std::vector<TInclusionlist> rows(1);
  std::vector<std::string> fields;
  int lineNo = 0;
  std::string fault;  // the first, which stops the import
  // A row whose quoted field holds a line break goes on in the next line, as the export
  // writes it; the row is named by its first line. A quote left open for more lines than
  // any name holds is a fault, not a row that takes in the rest of the file.
  constexpr int kMostLinesInARow = 100;
  // record gathers one row over its lines, rowLine is the line the row starts on and names it in
  // faults, and open says a quote is still running at the end of record.
  std::string record;
  int rowLine = 0;
  bool open = false;
  ForEachLine(content, true, [&](std::string_view text) {
    // After the first fault, every remaining line is passed over.
    if (!fault.empty()) return;
    ++lineNo;
    if (open) {
      record += "\n";
      record.append(text);
    } else {
      record.assign(text);
      rowLine = lineNo;
      if (lineNo == 1 || record.find(',') == std::string::npos) return;  // header, or no row
    }
    // The whole record is split again after each added line, so fields always holds the row as
    // read so far.
    open = !SplitCsv(record, fields);
    if (open && lineNo - rowLine + 1 >= kMostLinesInARow) fault = "a quoted field is not closed";
    if (open) return;
    if (fields.size() < 8) {
      fault = "the row has fewer than eight fields";
      return;
    }
    double mz = 0, start = 0, end = 0;
    // Fields 1, 7 and 8 (indices 0, 6 and 7) are read into mz, start and end; fields from the
    // ninth on are not checked.
    for (auto [index, value] : {std::pair{0, &mz}, std::pair{6, &start}, std::pair{7, &end}}) {
      const std::string& field = fields[static_cast<size_t>(index)];
      const char* why = nullptr;
      // Values are kept within float range, so the float casts below stay finite.
      if (!ui::TryStrToFloat(field, *value) || !std::isfinite(*value) || std::fabs(*value) > FLT_MAX)
        why = "is not a number";
      else if (index == 0 && *value <= 0)
        why = "is no positive m/z";
      else if (index > 0 && std::fabs(*value) * 60 > INT32_MAX)  // the window is kept in whole seconds too
        why = "is out of range";
      if (why) {
        fault = "field " + ui::IntToStr(index + 1) + " '" + ClipForLog(field) + "' " + why;
        return;
      }
    }
    TInclusionlist row;
    row.IMZ = static_cast<float>(mz);
    row.ITstartMin = static_cast<float>(start);
    row.ITendMin = static_cast<float>(end);
    // Seconds are rounded from the float minutes: 1.5 minutes gives 90.
    row.ITstartSec = static_cast<int32_t>(ui::Round(static_cast<double>(row.ITstartMin) * 60));
    row.ITEndSec = static_cast<int32_t>(ui::Round(static_cast<double>(row.ITendMin) * 60));
    bool known = false;
    // A row within kSameMz of a row kept earlier is dropped without a report, so the first one in
    // file order wins.
    for (size_t k = 1; k < rows.size() && !known; ++k) known = std::fabs(rows[k].IMZ - row.IMZ) <= kSameMz;
    if (!known) rows.push_back(row);
  });
  // The file ended inside a quote.
  if (fault.empty() && open) fault = "a quoted field is not closed";
  if (!fault.empty()) {
    ReportImportFault(fileName, rowLine, fault);
    return false;
  }
  // An empty or all-blank file imports as an empty list; a file with text but no row, such as a
  // header alone, is a fault.
  if (rows.size() == 1 && !TrimView(content).empty()) {
    ReportImportFault(fileName, 0, "the file holds no row");
    return false;
  }
  // Only here, after every check has passed, are the list and InclusionListLoaded replaced.
  InclusionList = std::move(rows);
  ui::Log("Status: Imported inclusiopn list with following dope values:");
  // The logged rows include the blank element 0.
  for (const TInclusionlist& row : InclusionList)
    ui::Log(peaktext::FloatText(row.IMZ) + " , " + peaktext::FloatText(row.ITstartMin) + " , " + peaktext::FloatText(row.ITendMin));
  InclusionListLoaded = true;
  return true;
}

void ApplyInclusionList() {
  for (size_t i = 1; i < Scans.size(); ++i) {
    TScan& s = Scans[i];
    // MS1 scans keep whatever flag they have.
    if (s.MSLevel <= 1) continue;
    bool listed = false;
    for (size_t k = 1; k < InclusionList.size() && !listed; ++k)
      listed = std::fabs(s.precursor - InclusionList[k].IMZ) <= kSameMz;
    // The flag is set both ways; with no rows besides element 0, every MS/MS scan ends up ignored.
    s.flagIgnoreScan = !listed;
  }
}

int CountIncludedScans() {
  int included = 0, msms = 0;
  for (size_t i = 1; i < Scans.size(); ++i) {
    if (Scans[i].MSLevel <= 1) continue;
    ++msms;
    if (!Scans[i].flagIgnoreScan) ++included;
  }
  ui::LogInfo(ui::IntToStr(included) + " of " + ui::IntToStr(msms) + " MS/MS scans are on the inclusion list");
  return included;
}
