#include "input/ion_files.h"

#include "input/line_text.h"
#include "model/globals.h"
#include "model/text_utils.h"
#include "ui/host.h"

namespace {

// The pieces of every data line with at least `fields` pieces and a positive m/z in piece
// `mzField`; the others are reported. `store` may refuse a line with a reason.
template <typename Store>
void ForEachIon(const DefinitionFile& file, size_t fields, size_t mzField, Store store) {
  for (size_t n = 0; n < file.lines.size(); ++n) {
    const std::string& line = file.lines[n];
    const int lineNo = static_cast<int>(n) + 1;
    if (IsCommentOrShort(line)) continue;
    const auto p = SplitAtTabs(line);
    if (p.size() < fields) {
      ReportSkipped(file, lineNo, "an ion needs " + std::to_string(fields) + " fields, the line has " +
                                      std::to_string(p.size()));
      continue;
    }
    const auto mz = ReadMass(p[mzField]);
    if (!mz) {
      ReportSkipped(file, lineNo, MassFault("the m/z", p[mzField]));
      continue;
    }
    // A peak at 0 or below never exists: such an ion would only ever mark nothing.
    if (*mz <= 0) {
      ReportSkipped(file, lineNo, "the m/z \"" + ClipForLog(p[mzField]) + "\" is no positive m/z");
      continue;
    }
    if (const std::string refused = store(p, *mz); !refused.empty()) ReportSkipped(file, lineNo, refused);
  }
}

// One residue letter, or several joined by "/" for residues of one mass ("L/I").
bool IsResidueLetters(std::string_view text) {
  if (text.empty()) return false;
  for (size_t i = 0; i < text.size(); ++i) {
    const bool letter = (text[i] >= 'A' && text[i] <= 'Z') || (text[i] >= 'a' && text[i] <= 'z');
    if (i % 2 == 0 ? !letter : text[i] != '/') return false;
  }
  return text.size() % 2 == 1;
}

}  // namespace

void ReadImmoniumFile(const DefinitionFile& file) {
  ImmoniumIons.assign(1, Timmonium{});
  ForEachIon(file, 3, 2, [](const std::vector<std::string>& p, float mz) -> std::string {
    if (!IsResidueLetters(p[0])) return "the residue \"" + ClipForLog(p[0]) + "\" is not one residue letter";
    ImmoniumIons.push_back(Timmonium{p[0], p[1], mz});
    return {};
  });
}

void ReadReporterIonFile(const DefinitionFile& file) {
  ReporterIons.assign(1, TReporterIons{});
  ForEachIon(file, 2, 1, [](const std::vector<std::string>& p, float mz) -> std::string {
    ReporterIons.push_back(TReporterIons{p[0], mz, false});
    return {};
  });
}

void LoadImmoniumIons() {
  auto file = ReadDefinitionFile(WorkingFolder(), "immonium.txt");
  if (!file) {
    ui::host().ShowMessage("Error: Immonium file not found in " + WorkingFolder());
    return;
  }
  ReadImmoniumFile(*file);
}

void LoadReporterIons() {
  auto file = ReadDefinitionFile(WorkingFolder(), "reporterions.txt");
  if (!file) {
    ui::host().ShowMessage("Error: Reporter-ion file not found in " + WorkingFolder());
    return;
  }
  ReadReporterIonFile(*file);
}
