// Reading speed of the data folder's definition files, all of them as start-up reads
// them. Run from the repository root, whose data/ holds the shipped files.
#include <benchmark/benchmark.h>

#include <string>

#include "input/crosslinker_file.h"
#include "input/definition_file.h"
#include "input/fragment_groups.h"
#include "input/glycan_files.h"
#include "input/glycan_templates.h"
#include "input/ion_files.h"
#include "input/modification_file.h"
#include "input/protease_file.h"
#include "model/globals.h"
#include "ui/controls.h"
#include "ui/grid.h"

namespace {

// A relative path, so the files are found only when the benchmark is run from the repository root.
const char* kDataDir = "data";

DefinitionFile Read(const char* name) {
  auto file = ReadDefinitionFile(kDataDir, name);
  // A missing file is read as an empty DefinitionFile, so the loop carries on.
  return file ? *file : DefinitionFile{};
}

void BM_AllDefinitionFiles(benchmark::State& state) {
  // One file that fails to read stands in for a missing data folder, so the benchmark is skipped
  // instead of timing empty reads.
  if (!ReadDefinitionFile(kDataDir, "proteases.txt")) {
    state.SkipWithError("no data/ folder here; run from the repository root");
    return;
  }
  for (auto _ : state) {
    // Clearing first means every pass reads into the same empty lists.
    ClearGlobalLists();
    // The controls are rebuilt each pass, with no parent, for the readers to fill. They are
    // destroyed at the end of the iteration.
    ui::ListBox proteases(nullptr, "ListBoxProteases", "", true);
    ui::StringGrid modifications(nullptr, "SgModifications", 9, 2);
    ui::StringGrid crosslinkers(nullptr, "SgXlinkers", 10, 2);
    ui::ListBox etdGlycans(nullptr, "CheckListETDGlycans", "", true);
    ui::ListBox glycanModifications(nullptr, "LbGlycanModifications", "", true);
    ui::ListBox glycanModifiers(nullptr, "LbGlycanModifiers", "", true);

    ReadProteaseFile(Read("proteases.txt"), proteases);
    ReadModificationFile(Read("modifications.txt"), modifications);
    ReadEtdGlycanFile(Read("ETD-glycans.txt"), etdGlycans);
    // Leaves only slot 0 before fragments.txt is read.
    LossGroups.assign(1, TlossGroup{});
    ReadFragmentGroupFile(Read("fragments.txt"));
    ReadGlycanModificationFile(Read("glycanmodifications.txt"), glycanModifications);
    ReadGlycanModifierFile(Read("ReleasedGlycanModifiers.txt"), glycanModifiers);
    ReadReporterIonFile(Read("reporterions.txt"));
    ReadImmoniumFile(Read("immonium.txt"));
    ReadCrosslinkerFile(Read("crosslinkers.txt"));
    ShowCrosslinkersIn(crosslinkers);
    // Read once and used twice: first for the group names, then for the first group's templates.
    // The second use is skipped when there are no groups.
    const DefinitionFile templates = Read("glycan_templates.txt");
    const auto groups = ReadGlycanGroupNames(templates);
    ReadGlycanReporterFile(Read("glycan-reporters.txt"));
    if (!groups.empty()) ReadGlycanTemplateFile(templates, groups.front());
    ReadAnchorFile(Read("anchors.txt"));
    // Keeps the lists that were read from being treated as unused.
    benchmark::DoNotOptimize(Modifications.data());
  }
}
BENCHMARK(BM_AllDefinitionFiles)->Unit(benchmark::kMillisecond);

}  // namespace
