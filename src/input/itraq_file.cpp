/*
 * Reads label definitions in which each "name" line opens a new entry in ItraqLabels, and the
 * "mass" and "RI" lines after it fill the latest entry, so their place in the file decides which
 * label they belong to. Lines are checked one at a time; a bad line is reported and skipped and
 * the rest are still read.
 */
#include "input/itraq_file.h"

#include "input/line_text.h"
#include "model/globals.h"
#include "model/text_utils.h"

void ReadItraqFile(const DefinitionFile& file) {
  ItraqLabels.clear();
  for (size_t n = 0; n < file.lines.size(); ++n) {
    const std::string& line = file.lines[n];
    const int lineNo = static_cast<int>(n) + 1;
    if (IsCommentOrShort(line)) continue;
    const auto p = SplitAtTabs(line);
    if (p.empty()) continue;
    const std::string& key = p[0];
    // Lines with any other first field are skipped without a report.
    if (key != "name" && key != "mass" && key != "RI") continue;
    if (p.size() < 2) {
      ReportSkipped(file, lineNo, "\"" + key + "\" without a value");
      continue;
    }
    if (key == "name") {
      TItraQ& label = ItraqLabels.emplace_back();
      label.name = p[1];
      continue;
    }
    if (ItraqLabels.empty()) {
      ReportSkipped(file, lineNo, "\"" + key + "\" before the first \"name\" belongs to no label");
      continue;
    }
    const auto value = ReadMass(p[1]);
    if (!value) {
      ReportSkipped(file, lineNo, MassFault(key == "mass" ? "the mass" : "the reporter m/z", p[1]));
      continue;
    }
    // Only a reporter m/z must be positive; a mass of zero or below is kept.
    if (key != "mass" && *value <= 0) {
      ReportSkipped(file, lineNo, "the reporter m/z \"" + ClipForLog(p[1]) + "\" is no positive m/z");
      continue;
    }
    // A later "mass" line overwrites the earlier one, while each "RI" line appends one more m/z.
    if (key == "mass")
      ItraqLabels.back().mass = *value;
    else
      ItraqLabels.back().RI.push_back(*value);
  }
}
