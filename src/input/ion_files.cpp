#include "input/ion_files.h"

#include "model/globals.h"
#include "model/text_utils.h"
#include "ui/host.h"

namespace {

// The pieces of every data line with at least `fields` pieces and a number in piece
// `mzField`; the others are reported.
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
    store(p, *mz);
  }
}

}  // namespace

void ReadImmoniumFile(const DefinitionFile& file) {
  ImmoniumIons.assign(1, Timmonium{});
  ForEachIon(file, 3, 2, [](const std::vector<std::string>& p, float mz) {
    ImmoniumIons.push_back(Timmonium{p[0], p[1], mz});
  });
}

void ReadReporterIonFile(const DefinitionFile& file) {
  ReporterIons.assign(1, TReporterIons{});
  ForEachIon(file, 2, 1, [](const std::vector<std::string>& p, float mz) {
    ReporterIons.push_back(TReporterIons{p[0], mz, false});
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
