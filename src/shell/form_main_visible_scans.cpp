// "Save visible to MGF": the MS/MS scans under the visible points of the precursor map,
// written as an MGF file.
#include "input/mgf_writer.h"
#include "model/globals.h"
#include "model/settings.h"
#include "shell/form_main.h"
#include "tools/form_precursors.h"
#include "tools/visible_precursors.h"
#include "ui/busy.h"
#include "ui/log.h"

void TFormMain::SaveMGF() {
  if (ui::RefusedWhileBusy()) return;
  if (!SaveDialog1.Execute() || SaveDialog1.FileName.empty()) return;
  const std::string path = MGFExportName(SaveDialog1.FileName);
  ui::Log("Status: Exporting scans to MGF");
  const TFormPrecursors& map = *FormPrecursors;
  const std::vector<double> masses = PointMasses(VisiblePoints(map.Chart2Dprecursors, true), map.Orientation());
  std::string text;
  int64_t blocks = 0;
  for (int32_t s : MarkScansNearMasses(masses, ToleranceDa)) AppendMGFBlock(text, Scans[static_cast<size_t>(s)], ++blocks);
  SaveMGFExport(path, text, blocks);
}
