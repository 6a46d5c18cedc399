// The main window's "Load/Save files" entries for results: the result file and pepXML.
#include "input/guarded_load.h"
#include "input/peak_lists.h"
#include "input/pepxml_export.h"
#include "input/result_file.h"
#include "shell/form_main.h"
#include "ui/busy.h"
#include "ui/files.h"
#include "ui/host.h"

void TFormMain::WireResultFiles() {
  Loadresults1.SetVisible(false);
  Loadresults1.SetEnabled(false);
  Saveresults1.OnClick = [this] { Saveresults1Click(); };
  Saveresultstopepxml1.OnClick = [this] { Saveresultstopepxml1Click(); };
  Loadresults1.OnClick = [this] { Loadresults1Click(); };
}

void TFormMain::Saveresults1Click() {
  if (!SaveDialog1.Execute() || SaveDialog1.FileName.empty()) return;
  const std::string path = ui::WithExtension(SaveDialog1.FileName, ".VSR");
  if (!SaveResults(path)) {
    ui::ReportUnwritableFile(path);
    return;
  }
  ui::host().ShowMessage("Results saved OK!");
}

void TFormMain::Saveresultstopepxml1Click() {
  if (!SaveDialog1.Execute() || SaveDialog1.FileName.empty()) return;
  ExportResultsToPepXML(SaveDialog1.FileName);
}

void TFormMain::Loadresults1Click() {
  if (ui::RefusedWhileBusy()) return;
  if (!OpenMGFDialog.Execute() || OpenMGFDialog.FileName.empty()) return;
  const std::string file = OpenMGFDialog.FileName;
  LoadUndo undo;
  // The loaded peak lists are let go only once the whole file is judged sound; the advice,
  // read when the load fails, says whether they were.
  std::string advice = "Your proteins and peak lists are as they were.\r\nPlease load a smaller result file";
  GuardedLoad(file, advice, undo, [&] {
    LoadResultsFile(file, [&] {
      undo.Add(DropPeakLists);
      advice = "Your proteins are still loaded; no peak lists are loaded now.\r\nPlease load a result file of "
               "fewer or smaller peak lists";
    });
  });
}
