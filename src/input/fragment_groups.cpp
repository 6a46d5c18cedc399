/*
 * Builds LossGroups, the table of mass-difference groups. Entry 0 comes from the residue masses
 * through PeptideGroup, and the rest come from fragments.txt. LoadFragmentGroups sets entry 0
 * before ReadFragmentGroupFile runs, and that function keeps entry 0 while resetting all others.
 * ReadFragmentGroupFile first counts header lines to size the table, then walks the lines with g
 * as the current group and adds each valid ion to it. RefreshPeptideLossGroup later rewrites group
 * 0 in place.
 */
#include "input/fragment_groups.h"

#include <cctype>
#include <filesystem>
#include <system_error>

#include "input/line_text.h"
#include "input/scan_peaks.h"
#include "model/globals.h"
#include "model/residues.h"
#include "model/settings.h"
#include "model/text_utils.h"
#include "ui/host.h"

namespace {

constexpr size_t kShortestLine = 3;
constexpr size_t kFieldsOfAnIon = 3;

bool IsGroupHeader(const std::string& line) {
  static const char kWord[] = "group";
  // Only the first five characters are compared, ignoring case, so "GROUP 2" and "groups" both
  // open a group.
  if (line.size() < 5) return false;
  for (size_t i = 0; i < 5; ++i)
    if (std::tolower(static_cast<unsigned char>(line[i])) != kWord[i]) return false;
  return true;
}

TlossGroup PeptideGroup() {
  TlossGroup group;
  group.groupname = "Peptide";
  // The blank entry 0 makes the ions 1-based. Unlike the file groups, this list has no blank last
  // entry.
  group.LossIon.resize(1);
  for (const auto& [mass, description] : PeptideGroupIons(ResidueSets.at(0), ""))
    group.LossIon.push_back(TlossIon{mass, description, 0});
  return group;
}

}  // namespace

void RefreshPeptideLossGroup(const std::vector<std::pair<float, std::string>>& ions) {
  if (LossGroups.empty()) return;
  auto& list = LossGroups[0].LossIon;
  // ions[i] goes to list[i + 1], past the blank entry. Anything beyond the shorter of the two
  // lists is left as it was.
  for (size_t i = 0; i < ions.size() && i + 1 < list.size(); ++i) {
    list[i + 1].mass = ions[i].first;
    list[i + 1].description = ions[i].second;
  }
}

void ReadFragmentGroupFile(const DefinitionFile& file) {
  const auto& lines = file.lines;
  size_t headers = 0;
  for (const auto& line : lines)
    if (IsGroupHeader(line)) ++headers;
  // The table gets one slot per header, plus entry 0 and the trailing empty entry. Entries from 1
  // on are reset so that a reread leaves no old ions, while entry 0 is kept.
  LossGroups.resize(headers + 2);
  for (size_t g = 1; g < LossGroups.size(); ++g) LossGroups[g] = TlossGroup{};

  size_t g = 0;
  for (size_t i = 0; i < lines.size(); ++i) {
    const std::string& line = lines[i];
    const int lineNo = static_cast<int>(i) + 1;
    if (IsCommentOrShort(line, kShortestLine)) continue;
    if (IsGroupHeader(line)) {
      ++g;
      // The line after a header is taken as the name without any check, and the loop then skips
      // it, even if it looks like an ion or a comment.
      if (++i < lines.size()) LossGroups[g].groupname = lines[i];
      LossGroups[g].LossIon.assign(2, TlossIon{});
      continue;
    }
    if (g == 0) {
      ReportSkipped(file, lineNo, "an ion before the first group header belongs to no group");
      continue;
    }
    const auto p = SplitAtTabs(line);
    if (p.size() < kFieldsOfAnIon) {
      ReportSkipped(file, lineNo, "an ion needs 3 fields, the line has " + std::to_string(p.size()));
      continue;
    }
    const auto mass = ReadMass(p[1]);
    const auto charge = ReadCount(p[2]);
    if (!mass) {
      ReportSkipped(file, lineNo, MassFault("the mass", p[1]));
      continue;
    }
    if (!charge) {
      ReportSkipped(file, lineNo, "the charge \"" + ClipForLog(p[2]) + "\" is not a number");
      continue;
    }
    // The ladders try every charge up to this one for every fragment.
    if (*charge < 0 || *charge > kHighestCharge) {
      ReportSkipped(file, lineNo, "the charge \"" + ClipForLog(p[2]) + "\" is not between 0 and " +
                                      std::to_string(kHighestCharge));
      continue;
    }
    auto& ions = LossGroups[g].LossIon;
    // Each ion overwrites the blank last entry and appends a new blank. After two ions the list
    // reads: blank, ion1, ion2, blank.
    ions.back() = TlossIon{*mass, p[0], *charge};
    ions.emplace_back();
  }
}

void LoadFragmentGroups() {
  LossGroups.assign(1, PeptideGroup());
  std::error_code ec;
  // The error_code overload keeps a failed change of folder from throwing.
  std::filesystem::current_path(DataDir, ec);
  auto file = ReadDefinitionFile(WorkingFolder(), "fragments.txt");
  if (!file) {
    ui::host().ShowMessage("Error: fragment-file not found in " + WorkingFolder());
    return;
  }
  ReadFragmentGroupFile(*file);
}
