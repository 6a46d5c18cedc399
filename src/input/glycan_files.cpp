/*
 * Reads the glycan definition files into their global tables, and for three of them also into list
 * boxes of the main window. Each Read function resets its table and then passes ForEachRecord a
 * minimum field count, a name builder and a record reader. ForEachRecord splits each line, reports
 * short ones, calls the reader, and notes the name only for records that were taken. As a result,
 * a rejected line never counts as the first use of a name. The Load functions reset the table and
 * clear the list box before reading, which keeps list item i in step with table entry i + 1.
 */
#include "input/glycan_files.h"

#include <functional>

#include "input/line_text.h"
#include "model/globals.h"
#include "model/settings.h"
#include "model/text_utils.h"
#include "model/main_window.h"
#include "ui/host.h"

namespace {

using Pieces = std::vector<std::string>;

// Walks the record lines of a file; `read` returns an empty text for a record it took
// and the reason otherwise. `nameOf` names a record taken, so that a name given twice is
// reported.
void ForEachRecord(const DefinitionFile& file, size_t fields, const std::function<std::string(const Pieces&)>& nameOf,
                   const std::function<std::string(const Pieces&)>& read) {
  RepeatedNames names;
  for (size_t n = 0; n < file.lines.size(); ++n) {
    const std::string& line = file.lines[n];
    const int lineNo = static_cast<int>(n) + 1;
    // Comment lines and short lines are passed over without a report.
    if (IsCommentOrShort(line)) continue;
    const Pieces pieces = SplitAtTabs(line);
    if (pieces.size() < fields) {
      ReportSkipped(file, lineNo, "a record needs " + std::to_string(fields) + " fields, the line has " +
                                      std::to_string(pieces.size()));
      continue;
    }
    const std::string fault = read(pieces);
    if (fault.empty())
      names.Note(file, lineNo, nameOf(pieces));
    else
      ReportSkipped(file, lineNo, fault);
  }
}

std::string BadMass(const std::string& what, const std::string& text) { return MassFault("the " + what, text); }

// After the message, the nullopt from ReadDefinitionFile is returned unchanged, so callers read
// only when a file is present.
std::optional<DefinitionFile> OpenGlycanFile(const std::string& name, const std::string& kind) {
  auto file = ReadDefinitionFile(DataDir, name);
  if (!file) ui::host().ShowMessage("Error: " + kind + "-file not found in " + WorkingFolder());
  return file;
}

}  // namespace

void ReadEtdGlycanFile(const DefinitionFile& file, ui::ListBox& list) {
  // Entry 0 stays a blank Tmodification, which makes the table 1-based.
  EtdGlycans.assign(1, Tmodification{});
  const auto nameOf = [](const Pieces& p) { return "glycan \"" + p[2] + "\" on " + p[0] + ", site code " + p[1]; };
  ForEachRecord(file, 5, nameOf, [&](const Pieces& p) -> std::string {
    const auto mass = ReadMass(p[3]);
    if (!mass) return BadMass("mass", p[3]);
    // The mass is checked before the residue, so a line that is wrong in both reports only the
    // mass.
    if (!IsResiduePattern(p[0])) return "the residue \"" + p[0] + "\" is not a residue";
    Tmodification glycan;
    glycan.residue = p[0];
    glycan.terminal = p[1];
    glycan.Name = p[2];
    glycan.mass = *mass;
    EtdGlycans.push_back(glycan);
    // Add returns the new item's index. After LoadETDGlycans has cleared the list, the third
    // record taken becomes item 2 and EtdGlycans[3].
    const int item = list.Items.Add(p[0] + " ( " + p[2] + " )");
    // Only the exact text "Y" selects the item; "y" or "yes" leave it unselected.
    if (p[4] == "Y") list.SetSelected(item, true);
    return {};
  });
}

void ReadGlycanModificationFile(const DefinitionFile& file, ui::ListBox& list) {
  GlycanModifications.assign(1, TGlycanmodification{});
  const auto nameOf = [](const Pieces& p) { return "glycan modification \"" + p[0] + "\""; };
  ForEachRecord(file, 3, nameOf, [&](const Pieces& p) -> std::string {
    const auto mass = ReadMass(p[1]);
    if (!mass) return BadMass("mass", p[1]);
    TGlycanmodification mod;
    mod.Name = p[0];
    mod.Mass = *mass;
    mod.FreeOnly = p[2] == "Y";
    GlycanModifications.push_back(mod);
    // The list shows p[1] as written in the file rather than the parsed mass, so "203.0794"
    // appears with all its digits.
    list.Items.Add(p[0] + " ( " + p[1] + " Da)" + (mod.FreeOnly ? " (Released only)" : ""));
    return {};
  });
}

void ReadGlycanModifierFile(const DefinitionFile& file, ui::ListBox& list) {
  GlycanModifiers.assign(1, TglycanModifier{});
  const auto nameOf = [](const Pieces& p) { return "modifier \"" + p[0] + "\""; };
  ForEachRecord(file, 2, nameOf, [&](const Pieces& p) -> std::string {
    const auto mass = ReadMass(p[1]);
    if (!mass) return BadMass("mass", p[1]);
    TglycanModifier modifier;
    modifier.Name = p[0];
    modifier.Mass = *mass;
    GlycanModifiers.push_back(modifier);
    list.Items.Add(p[0] + " ( " + p[1] + " Da)");
    return {};
  });
}

void ReadGlycanReporterFile(const DefinitionFile& file) {
  // Unlike the other tables, OxoniumIons has no blank entry 0, so the first ion taken is entry 0.
  OxoniumIons.clear();
  const auto nameOf = [](const Pieces& p) { return "reporter ion \"" + p[0] + "\""; };
  ForEachRecord(file, 4, nameOf, [&](const Pieces& p) -> std::string {
    const auto mz = ReadMass(p[1]);
    if (!mz) return BadMass("m/z", p[1]);
    const auto weight = ReadCount(p[3]);
    if (!weight) return "the sialic-acid weight \"" + p[3] + "\" is not a whole number";
    TOxonium ion;
    ion.description = p[0];
    ion.mass = *mz;
    ion.Marker = p[2] == "Y";
    ion.OxSIA = *weight;
    OxoniumIons.push_back(ion);
    return {};
  });
}

void ReadAnchorFile(const DefinitionFile& file) {
  GlycoAnchors.assign(1, TGlycoAnchor{});
  // The fields here are mass, label and score, so the name comes from p[1] rather than p[0].
  const auto nameOf = [](const Pieces& p) { return "anchor \"" + p[1] + "\""; };
  ForEachRecord(file, 3, nameOf, [&](const Pieces& p) -> std::string {
    const auto mass = ReadMass(p[0]);
    if (!mass) return BadMass("mass", p[0]);
    const auto score = ReadCount(p[2]);
    if (!score) return "the score \"" + p[2] + "\" is not a whole number";
    TGlycoAnchor anchor;
    anchor.mass = *mass;
    anchor.Description = p[1];
    anchor.anchorscore = *score;
    GlycoAnchors.push_back(anchor);
    return {};
  });
}

void LoadETDGlycans() {
  // The table is reset before the list is looked up, so even when the list box is missing only the
  // blank entry remains.
  EtdGlycans.assign(1, Tmodification{});
  ui::ListBox* list = MainWindow().etdGlycans;
  if (!list) return;
  list->Items.Clear();
  if (auto file = OpenGlycanFile("ETD-glycans.txt", "ETD-glycosylation")) ReadEtdGlycanFile(*file, *list);
}

void LoadGlycanModifications() {
  GlycanModifications.assign(1, TGlycanmodification{});
  ui::ListBox* list = MainWindow().glycanModifications;
  if (!list) return;
  list->Items.Clear();
  if (auto file = OpenGlycanFile("glycanmodifications.txt", "Glycan modifications"))
    ReadGlycanModificationFile(*file, *list);
}

void LoadReleasedGlycanModifiers() {
  GlycanModifiers.assign(1, TglycanModifier{});
  ui::ListBox* list = MainWindow().glycanModifiers;
  if (!list) return;
  list->Items.Clear();
  if (auto file = OpenGlycanFile("ReleasedGlycanModifiers.txt", "Released Glycan modifiers"))
    ReadGlycanModifierFile(*file, *list);
}

void LoadGlycanReporters() {
  // No reset happens here. When the file is missing, OxoniumIons keeps what it held;
  // ReadGlycanReporterFile clears it only once the file has been found.
  if (auto file = OpenGlycanFile("glycan-reporters.txt", "glycan-reporters")) ReadGlycanReporterFile(*file);
}

void LoadAnchors() {
  // As with the reporters, GlycoAnchors is reset only inside ReadAnchorFile, so a missing file
  // leaves the earlier table in place.
  if (auto file = OpenGlycanFile("anchors.txt", "Anchor")) ReadAnchorFile(*file);
}
