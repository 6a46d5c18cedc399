/*
 * Reads one named group of glycan_templates.txt into GlycanTemplates. ReadGlycanTemplateFile scans
 * all lines, turning reading on at the chosen group's name and off at "<END GROUP>". Each line
 * read goes to ReadTemplate, and its result, or an empty template, is pushed, so every non-comment
 * line of the group keeps its place in the table. RepeatedNames notes the templates taken, and
 * reportOpenGroup reports an unclosed group at most once.
 */
#include "input/glycan_templates.h"

#include <optional>

#include "model/globals.h"
#include "model/settings.h"
#include "model/text_utils.h"
#include "model/search_settings.h"
#include "ui/log.h"

namespace {

constexpr size_t kFieldsOfATemplate = 9;
// The fucosylated copies use the fucose residue mass as the program has always added it.
constexpr float kFucoseMass = 146.06f;

bool IsFucosylatedType(int32_t type) { return type == 3 || type == 4 || type == 5; }

// The template of one line; nullopt (and a report where the line was meant as one)
// when the line is no whole template.
std::optional<TglycanTemplate> ReadTemplate(const DefinitionFile& file, int lineNo, const std::string& line) {
  const auto p = SplitAtTabs(line);
  if (p.size() < kFieldsOfATemplate) {
    // A line with one field or none, such as the group's name line or an empty line, gives an
    // empty entry without a report.
    if (p.size() > 1)
      ReportProblem(file, lineNo, "a glycan template needs 9 fields, the line has " + std::to_string(p.size()) +
                                      "; its entry stays empty");
    return std::nullopt;
  }
  const auto type = ReadCount(p[0]);
  const auto mass = ReadMass(p[2]);
  int32_t counts[6] = {};
  bool countsRead = true;
  for (size_t c = 0; c < 6; ++c) {
    const auto count = ReadCount(p[3 + c]);
    countsRead = countsRead && count.has_value();
    // A count that does not read is held as 0 only until the check below rejects the whole line.
    counts[c] = count.value_or(0);
  }
  if (!type || !mass || !countsRead) {
    ReportProblem(file, lineNo, "the type, mass or residue numbers of glycan template \"" + p[1] +
                                    "\" are not numbers; its entry stays empty");
    return std::nullopt;
  }
  TglycanTemplate t;
  t.Glycantype = *type;
  t.name = p[1];
  t.mass = *mass;
  t.TempGlcnac = counts[0];
  t.TempGalnac = counts[1];
  t.TempMannose = counts[2];
  t.TempGalactose = counts[3];
  t.TempFucose = counts[4];
  t.TempNeuac = counts[5];
  return t;
}

}  // namespace

std::vector<std::string> ReadGlycanGroupNames(const DefinitionFile& file) {
  std::vector<std::string> names;
  const auto& lines = file.lines;
  for (size_t i = 0; i < lines.size(); ++i) {
    if (lines[i] != "<GROUP>") continue;
    // A "<GROUP>" with no line after it names no group.
    if (++i < lines.size()) names.push_back(lines[i]);
  }
  return names;
}

void ReadGlycanTemplateFile(const DefinitionFile& file, const std::string& group) {
  GlycanTemplates.clear();
  const auto& lines = file.lines;
  bool reading = false;
  RepeatedNames names;
  int openedAt = 0;
  int reportedAt = 0;
  auto reportOpenGroup = [&] {
    // reportedAt remembers the group already reported. An unclosed group met again at a later
    // "<GROUP>" and at the end is therefore reported only once.
    if (reportedAt == openedAt) return;
    reportedAt = openedAt;
    ReportProblem(file, openedAt, "glycan group \"" + group + "\" is not closed by <END GROUP>");
  };
  for (size_t i = 0; i < lines.size(); ++i) {
    if (lines[i] == "<GROUP>") {
      if (reading) reportOpenGroup();
      if (++i >= lines.size()) break;
      // While a group is open, a later "<GROUP>" never reopens it, so openedAt keeps the first
      // group's line. The later name line then falls through and is read as a template line.
      if (lines[i] == group && !reading) {
        reading = true;
        openedAt = static_cast<int>(i) + 1;
      }
    }
    const std::string& line = lines[i];
    if (line == "<END GROUP>") reading = false;
    // The "<END GROUP>" line itself is never read as a template.
    if (!reading || (!line.empty() && line[0] == '#')) continue;

    const auto t = ReadTemplate(file, static_cast<int>(i) + 1, line);
    if (t) names.Note(file, static_cast<int>(i) + 1, "glycan template \"" + t->name + "\"");
    GlycanTemplates.push_back(t.value_or(TglycanTemplate{}));
    // A template of type 4 named "X" adds two entries: first X, then "X+fuc" with its mass raised
    // by 146.06 and one more fucose.
    if (t && IsFucosylatedType(t->Glycantype)) {
      TglycanTemplate fucosylated = *t;
      fucosylated.name += "+fuc";
      fucosylated.mass += kFucoseMass;
      fucosylated.TempFucose += 1;
      GlycanTemplates.push_back(fucosylated);
    }
  }
  if (reading) reportOpenGroup();
}

void LoadGlycanTemplates() {
  const std::optional<std::string> group = CurrentSearchSettings().input.glycanTemplateGroup;
  // With no group selected, GlycanTemplates is left untouched rather than cleared.
  if (!group) return;

  auto file = ReadDefinitionFile(DataDir, "glycan_templates.txt");
  if (!file) {
    ui::Log("Error: Glycan template file not found");
    return;
  }
  ReadGlycanTemplateFile(*file, *group);
}
