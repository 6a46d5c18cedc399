// The main window's data files: choosing them, the data-file grid, loading them into a
// prepared run, and the reset before a new search.
#include <algorithm>
#include <filesystem>
#include <fstream>

#include "crosslink/form_cross_link_heatmap.h"
#include "hdx/form_hdx.h"
#include "hdx/form_hdx_residue_level.h"
#include "input/deisotope.h"
#include "input/golden_pairs.h"
#include "input/guarded_load.h"
#include "input/immonium_labels.h"
#include "input/ms1_features.h"
#include "input/peak_lists.h"
#include "input/run_preparation.h"
#include "input/scan_statistics.h"
#include "input/unique_precursors.h"
#include "model/globals.h"
#include "model/settings.h"
#include "model/spectrum_utils.h"
#include "review/result_views.h"
#include "search/top_peaks.h"
#include "shell/form_debug.h"
#include "shell/form_hint.h"
#include "shell/form_main.h"
#include "shell/settings_run_preparation.h"
#include "shell/settings_scanprep.h"
#include "shell/startup_steps.h"
#include "tools/form_compare.h"
#include "tools/form_itraq.h"
#include "tools/form_precursors.h"
#include "tools/form_profile.h"
#include "ui/busy.h"
#include "ui/files.h"
#include "ui/host.h"
#include "ui/log.h"
#include "ui/numbers.h"

namespace fs = std::filesystem;

namespace {

// Logged by LogTip whenever files were added through ChooseFiles or Releasedglycans1Click, just
// before the question whether to load them now.
constexpr const char* kLoadTip =
    "Tip: Selected datafiles are loaded when the actual search starts. You can also choose to pre-load them by "
    "pressing CTRL+O, or select \"Load selected MGF files\" from the FILE menu";

// The blank lines before and after set the tip apart from the load report lines around it in the
// log.
void LogLoadTip() {
  ui::Log("");
  ui::Log(kLoadTip);
  ui::Log("");
}

// Lines go to FormHint's memo, which LoadSelectedFiles clears right after reading the peak lists,
// so the window shows only hints from the current load.
void AddHint(const std::string& line) { FormHint->Mhint.Lines.Add(line); }

// Called once per charge hint and again for a high peak count; later calls only raise the same
// window again.
void ShowHints() {
  FormHint->Show();
  FormHint->BringToFront();
}

// Exact, case-sensitive match: AddDataFiles lowers the extension first, so ".MGF" passes. Any
// other extension is not refused; the user is asked whether to load it anyway.
bool IsPeakListExtension(const std::string& ext) {
  return ext == ".mgf" || ext == ".mzml" || ext == ".mgx" || ext == ".mzxml";
}

// Each char is passed to tolower as unsigned char, because a negative char value, as in bytes of a
// non-ASCII file name, is undefined input for tolower.
std::string Lower(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return s;
}

// The precursor window after a load from the menus: its unique precursors listed, shown.
void ShowPrecursors() {
  FormPrecursors->ReportUniquePrecursors();
  FormPrecursors->Show();
}

// A cut-off set for one instrument's units would drop many of another's scans: the user
// decides, once per load, for every file it would skip a tenth or more of. Enter keeps them,
// since a search without them may find nothing in such a file.
void AskAboutLowIntensityFiles() {
  // Emptied first, so file ids kept at an earlier load never carry into this one; with no files
  // below the cut-off the list stays empty.
  LowIntensityKeptFiles.clear();
  const std::vector<TLowIntensityFile> files = FilesMuchBelowIntensityCutoff();
  if (files.empty()) return;
  // An id outside MGFFiles names the file by number instead, e.g. fileId -1 gives "file -1", so
  // the dialog never indexes past the array.
  auto nameOf = [](const TLowIntensityFile& f) {
    return f.fileId >= 0 && static_cast<size_t>(f.fileId) < MGFFiles.size()
               ? fs::path(MGFFiles[static_cast<size_t>(f.fileId)].Filename).filename().string()
               : "file " + ui::IntToStr(f.fileId);
  };
  // One line per file, all in a single dialog. With cut-off 1000 and a file whose 500 of 4000
  // scans average 120 to 987, the line reads "... would skip 500 of 4000 scans of x.mgf, those
  // whose average peak intensity (120–987) is below 1000."; if low equals high, only one number is
  // shown.
  std::string question;
  for (const TLowIntensityFile& f : files) {
    // Cut, not rounded: the highest stays below the cut-off it is compared with.
    const int low = static_cast<int>(f.skippedLow), high = static_cast<int>(f.skippedHigh);
    question += "\"Min. average peak-intensity\" " + ui::IntToStr(IntensityCutoff) + " would skip " +
                ui::IntToStr(f.wouldSkip) + " of " + ui::IntToStr(f.scans) + " scans of " + nameOf(f) +
                ", those whose average peak intensity (" + ui::IntToStr(low) +
                (high != low ? "\u2013" + ui::IntToStr(high) : std::string()) + ") is below " +
                ui::IntToStr(IntensityCutoff) + ".\n";
  }
  // Only an explicit Yes skips; No, and the default No button, keep the scans.
  const bool skip = ui::host().MessageDlg(question + "Skip them?", ui::MsgType::Confirmation, ui::mbYes | ui::mbNo,
                                          ui::mbNo) == ui::mbYes;
  // The same answer is logged for every listed file. Only on No are their ids collected, so after
  // Yes the list stays empty.
  for (const TLowIntensityFile& f : files) {
    ui::LogInfo((skip ? "Low intensity scans skipped in " : "Low intensity scans kept in ") + nameOf(f) +
                ", as answered");
    if (!skip) LowIntensityKeptFiles.push_back(f.fileId);
  }
}

// Removes the selected row only if it is a data row: a selection on a fixed header row, or past
// the last row, leaves the grid unchanged.
void DeleteCurrentRow(ui::StringGrid& grid) {
  const int row = grid.Row();
  if (row >= grid.FixedRows() && row < grid.RowCount()) grid.DeleteRows(row, 1);
}

}  // namespace

// MPeakLists is hidden but holds the chosen file paths that AddDataFiles appends. Each definition
// grid gets its popup menu here, so Delete1 to Delete4 act on the row selected in that grid.
void TFormMain::WireDataFiles() {
  MPeakLists.SetVisible(false);
  Stringgridreffile.Editing = true;
  PopupMenuFiletype.PopupComponent = &Stringgridreffile;
  Selectthefiletype1.SetEnabled(false);
  PopupMenuDefMod.PopupComponent = &SgDefMod;
  PopupMenuDomains.PopupComponent = &SgProteinDomains;
  PopupMenuDefXlinks.PopupComponent = &SgDefXlinks;
  PopupMenuDefGlyco.PopupComponent = &SgDefGlyco;
  CIDHCD1.OnClick = [this] { CIDHCD1Click(); };
  ETD1.OnClick = [this] { ETD1Click(); };
  EtHCDorcustom1.OnClick = [this] { EtHCDorcustom1Click(); };
  Button3.OnClick = [this] { Button3Click(); };
  Button9.OnClick = [this] { Button9Click(); };
  Releasedglycans1.OnClick = [this] { Releasedglycans1Click(); };
  LOADselectedfiles1.OnClick = [this] { LOADselectedfiles1Click(); };
  Clearfileselection1.OnClick = [this] { Clearfileselection1Click(); };
  N111.OnClick = [this] { N111Click(); };
  HDXcomparativefile1.OnClick = [this] { HDXcomparativefile1Click(); };
  Subtractiveresultfile1.OnClick = [this] { Subtractiveresultfile1Click(); };
  Additiveresultfile1.OnClick = [this] { Additiveresultfile1Click(); };
  Stringgridreffile.OnDblClickCell = [this](int col, int row) { StringgridreffileDblClickCell(col, row); };
  Delete1.OnClick = [this] { Delete1Click(); };
  Delete2.OnClick = [this] { Delete2Click(); };
  Delete3.OnClick = [this] { Delete3Click(); };
  Delete4.OnClick = [this] { Delete4Click(); };
  CbSearchZ1.OnClick = [this] { CbSearchZ1Click(); };
  CbSearchZ2.OnClick = [this] { CbSearchZ2Click(); };
}

// ---- Loading ----

void TFormMain::LoadSelectedFiles(bool running) {
  // The busy scope spans the whole load. The undo records BStart's state, the heatmap file grid
  // and the hint lines, and GuardedLoad runs the lambda with that undo. If memory runs out, the
  // user is told the proteins are still loaded.
  ui::BusyScope busy;
  LoadUndo undo;
  undo.KeepEnabled(BStart);
  undo.KeepGrid(FormCrossLinkHeatmap->SgHeatmapFiles);
  undo.KeepLines(FormHint->Mhint.Lines);
  auto load = [&] {
    const MS1Settings ms1 = CurrentSearchSettings().ms1;
    // Set before any scan is read, so each later step in this load uses this run's MS1 tolerance.
    ToleranceMS1 = ms1.toleranceMS1Mz;
    // Start stays disabled for the whole load. Only the no-scans branch and the final block enable
    // it again, and both do so only when no search is running.
    BStart.SetEnabled(false);
    // Every load lets the earlier peak lists go before it reads them: one that runs out
    // of memory leaves none loaded, and the proteins as they were.
    undo.Add([] {
      DropPeakLists();
      FormPrecursors->EmptyMaps();
    });
    // Features of an earlier load would index its scans, not these.
    ClearMS1Features();
    LoadPeakLists();
    FormHint->Mhint.Lines.Clear();
    // Scan lists start at index 1 (ResetSearch resets them with 1, the loops here start at 1), so
    // fewer than two entries means no scan was read. The return skips every later step, including
    // the heatmap file grid and the "Files loaded" caption.
    if (Scans.size() < 2) {
      ui::host().ShowMessage("Hint: Your files contain NO scans");
      if (!running) BStart.SetEnabled(true);
      return;
    }
    CorrectParentIsotopes(ms1);
    CheckCharges();
    // The radio button picks one of the two isotope annotators. Both get the same deisotope
    // settings and start at index 1.
    if (RbDeIso1.Checked())
      AnnotateIsotopes(1, ReadDeisotopeSettings(*this));
    else
      AnnotateIsotopePattern(1, ReadDeisotopeSettings(*this));
    AnnotateTopPeaks();
    AverageScanMZ(1, 1);
    AverageScanMZ(2, 1);
    CalculateAveragePeakCharge();
    CheckPArentCharges();
    CheckPoorFragmentation();
    AnnotateMostIntensePeak();
    CalculateRelativeIntensities();
    // The question comes just before SkipLowIntensityScans, so the kept-file list is filled before
    // scans are skipped.
    AskAboutLowIntensityFiles();
    SkipLowIntensityScans();
    CalculateMonoToPrecursor();
    AnnotatePrecursor();
    if (CbGoldenPairing.Checked()) FindGoldenPairs();
    findminmaxprecursors();
    CalculateUniquePrecursors(ReadUniquePrecursorSettings(*this));
    FormPrecursors->DrawPrecursorChart();
    FindHighestPrecursorCharge();
    ReadSampleConditions();
    CalculateTotalIntensities();
    DelossScans();
    CalculateAverageMZ();
    if (FormItraq->CbItraQ.Checked()) FormItraq->TagScans();
    LogFileReport();

    CountScansByCharge();
    // The chart is rebuilt from scratch with charges 1 to 10, where point c takes
    // ChargeHistogram[c - 1]; for example, the count for charge 2 is at index 1.
    ui::ChartSeries& zcount = FormPrecursors->ChartZcount.Series(0);
    zcount.Clear();
    for (int c = 1; c <= 10; ++c) zcount.Add(c, ChargeHistogram[c - 1]);

    // For each rule returned, rule 3 checks RbZ1up and every other rule checks RbZ2up. When
    // several rules fire, the last one decides which radio button stays checked. Each rule adds
    // its text and a blank line to the hints.
    for (int rule : ChargeHintRules(ChargeHistogram)) {
      (rule == 3 ? RbZ1up : RbZ2up).SetChecked(true);
      AddHint(ChargeHintText(rule));
      AddHint("");
      ShowHints();
    }

    FindMaxPeakCount();
    ui::Log("highest number of peaks in a scan is: " + ui::IntToStr(MaxPeakCount));
    // The hint appears for 551 or more peaks in the fullest scan; 550 gives only the log line
    // above.
    if (MaxPeakCount >= 551) {
      AddHint("Hint! You have an unexpected high count of signal peaks in your scans. (" + ui::IntToStr(MaxPeakCount) +
              " peaks/scan).");
      ShowHints();
    }

    RankIntensities();
    MatchParentScans();
    // MS1 precursors are assigned and drawn only with at least two MS1 scans. With fewer, the MS
    // precursor chart keeps whatever it showed before.
    if (MS1ScanCount >= 2) {
      AssignMSPrecursors(ms1);
      DeriveMSPrecursorFields(ms1);
      FormPrecursors->DrawMSprecursors();
    }

    // These three hint lines are added on every load with scans, not only when a condition holds.
    const TPrecursorDominance dominance = CountStrongPrecursors();
    AddHint("Hint! you have " + ui::IntToStr(dominance.strong) + " out of " + ui::IntToStr(dominance.scans) +
            " scans, where the precursor is the most intense peak.");
    AddHint("Thats " + ui::IntToStr(dominance.percent) + "%");

    // The heatmap's file grid keeps only its header row, then gets one checked, colored row per
    // file, up to PeakListCount and the size of MGFFiles. Three files give rows 1 to 3 and a row
    // count of 4.
    ui::StringGrid& files = FormCrossLinkHeatmap->SgHeatmapFiles;
    files.Editing = true;
    files.RowSelect = true;
    files.SetRowCount(1);
    for (int i = 0; i < PeakListCount && static_cast<size_t>(i) < MGFFiles.size(); ++i) {
      files.SetRowCount(i + 2);
      files.AddCheckBox(0, i + 1, true);
      files.SetCell(1, i + 1, fs::path(MGFFiles[i].Filename).filename().string());
      files.SetCellColor(1, i + 1, MGFFiles[i].FileColor);
    }

    // With running true (a load inside a search), Start and the status caption are left for the
    // search to set.
    if (!running) {
      BStart.SetEnabled(true);
      // The status names the step that ended, not the last one that began.
      Lprogress.SetCaption("Files loaded");
    }
  };
  GuardedLoad("the peak lists",
              "Your proteins are still loaded; no peak lists are loaded now.\r\nPlease load fewer or smaller files",
              undo, load, true);
}

// Both wrappers read the precursor window's filter settings anew at each call, so a changed filter
// applies the next time they run.
void TFormMain::CheckPArentCharges() { ::CheckPArentCharges(ReadPrecursorFilterSettings(*FormPrecursors)); }

void TFormMain::CheckPArentPeaks() { ::CheckPArentPeaks(ReadPrecursorFilterSettings(*FormPrecursors)); }

void TFormMain::CbSearchZ1Click() { RefilterByCharge(); }

void TFormMain::CbSearchZ2Click() { RefilterByCharge(); }

// Runs after a charge box is toggled. It repeats, in the load's order, only the steps that depend
// on the charge filter, on the scans already loaded, and refuses while another task runs.
void TFormMain::RefilterByCharge() {
  if (ui::RefusedWhileBusy()) return;
  CheckPArentCharges();
  SkipLowIntensityScans();
  findminmaxprecursors();
  CalculateUniquePrecursors(ReadUniquePrecursorSettings(*this));
  // Listed before they are drawn: the map's intensities come from the table's means.
  FormPrecursors->ReportUniquePrecursors();
  FormPrecursors->DrawPrecursorChart();
  FormPrecursors->Show();
}

// Text that does not parse gives a tolerance of 0 instead of an error.
void TFormMain::AnnotatePrecursor() {
  ::AnnotatePrecursor(static_cast<float>(ui::StrToFloatDef(MainEms2tolerance.Text(), 0)));
}

// Both labellers read the fragment tolerance the same way: once, leniently.
void TFormMain::AnnotateImmonium() {
  ui::Log("Annotating immonium ions");
  LabelImmoniumPeaks(static_cast<float>(ui::StrToFloatDef(MainEms2tolerance.Text(), 0)));
}

void TFormMain::findminmaxprecursors() { ::findminmaxprecursors(); }

// The highest precursor charge found becomes the value of the maximum-charge field, overwriting
// what the user typed there.
void TFormMain::FindHighestPrecursorCharge() { EMaxCharge.SetText(ui::IntToStr(::FindHighestPrecursorCharge())); }

// Sample conditions come from the text of the data-file grid, so edits in its cells apply at the
// next load.
void TFormMain::ReadSampleConditions() { ::ReadSampleConditions(ReadConditionTexts(Stringgridreffile)); }

// ---- Choosing files ----

void TFormMain::AddDataFiles(const std::string& mode) {
  // Row 0 is the header, so n is the last data row. With two files already listed, n is 2, and the
  // first new file gets number 3 in row 3.
  int n = Stringgridreffile.RowCount() - 1;
  OpenMGFDialog.InitialDir = RunDir;
  // A cancelled dialog chose nothing: the load question must not follow it.
  AddedFileCount = 0;
  // A cancelled dialog, an empty selection or an empty first name returns with AddedFileCount
  // still 0, and RunDir is left unchanged.
  if (!OpenMGFDialog.Execute() || OpenMGFDialog.Files.empty() || OpenMGFDialog.Files.front().empty()) return;
  const std::vector<std::string> chosen = OpenMGFDialog.Files;
  for (const std::string& path : chosen) {
    AddedFileCount = static_cast<int>(chosen.size());
    const fs::path p(path);
    const std::string name = p.filename().string();
    const std::string ext = Lower(p.extension().string());
    // Cancel for one odd file ends the whole loop. Files already added stay in the grid and lists,
    // and RunDir is not updated.
    if (!IsPeakListExtension(ext) &&
        ui::host().MessageDlg(name + " may not be a proper data file. Do you still wish to load?",
                              ui::MsgType::Confirmation, ui::mbOK | ui::mbCancel) == ui::mbCancel)
      return;
    // The warning does not stop the file: an .mzml file is still added to every list and to the
    // grid.
    if (ext == ".mzml") ui::host().ShowMessage("Error: the MZML format is not supported yet, but MZXML is.");
    MPeakLists.Lines.Add(path);
    // The same name goes to both compare lists and both profile lists, so those windows can offer
    // every added file.
    for (ui::ListBox* list : {&FormCompare->ListBoxA, &FormCompare->ListBoxB, &FormProfile->FileListA,
                              &FormProfile->FileListB})
      list->Items.Add(name);
    ++n;
    Stringgridreffile.SetRowCount(n + 1);
    // Cells fill columns 0 to 7: number, name, extension, mode, file type "Default" and the given
    // defaults. Column 8, the color cell, stays unset until the user picks a color.
    const std::vector<std::string> cells{ui::IntToStr(n), name, ext, mode, "Default", "A", "", "0"};
    for (size_t col = 0; col < cells.size(); ++col) Stringgridreffile.SetCell(static_cast<int>(col), n, cells[col]);
  }
  // The folder of the first chosen file becomes the next InitialDir; ChooseFiles replaces it first
  // from RunDir.usr if that file has a line.
  RunDir = fs::path(chosen.front()).parent_path().string();
}

void TFormMain::ChooseFiles(const std::string& mode) {
  if (ui::RefusedWhileBusy()) return;
  // The dialog starts where the last choice was made; the current folder stays as it is.
  std::ifstream runDirFile(ui::JoinPath(DataDir, "RunDir.usr"));
  std::string line;
  if (runDirFile && std::getline(runDirFile, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    RunDir = line;
  }
  AddDataFiles(mode);
  // Nothing was added, so no load is offered.
  if (AddedFileCount < 1) return;
  LogLoadTip();
  if (ui::host().MessageDlg("Do You want to do LOAD the files, right away?", ui::MsgType::Confirmation,
                            ui::mbYes | ui::mbNo, ui::mbNo) != ui::mbYes)
    return;
  LoadSelectedFiles(false);
  // A load stopped for memory has said so; an empty window would only add to it.
  if (LastLoadStoppedForMemory()) return;
  FormPrecursors->ReportUniquePrecursors();
  // For CID files, more than 10 MS1 scans opens the MS page. For example, 11 scans shows
  // TabSheetMS and 10 shows TabSheetMSMS.
  if (mode == "CID")
    FormPrecursors->PageControlMSP.SetActivePage(MS1ScanCount > 10 ? &FormPrecursors->TabSheetMS
                                                                    : &FormPrecursors->TabSheetMSMS);
  FormPrecursors->Show();
}

void TFormMain::ChooseCIDFiles() { ChooseFiles("CID"); }
void TFormMain::ChooseETDFiles() { ChooseFiles("ETD"); }
void TFormMain::ChooseOtherFiles() { ChooseFiles("other"); }
void TFormMain::CIDHCD1Click() { ChooseCIDFiles(); }
void TFormMain::ETD1Click() { ChooseETDFiles(); }
void TFormMain::EtHCDorcustom1Click() { ChooseOtherFiles(); }
void TFormMain::Button3Click() { ChooseCIDFiles(); }
void TFormMain::Button9Click() { ChooseETDFiles(); }

// Like ChooseFiles, but with mode "Glycans", without reading RunDir.usr, and with an OK/Cancel
// question instead of Yes/No.
void TFormMain::Releasedglycans1Click() {
  if (ui::RefusedWhileBusy()) return;
  AddDataFiles("Glycans");
  if (AddedFileCount < 1) return;
  LogLoadTip();
  if (ui::host().MessageDlg("Would you like to load the files right away?", ui::MsgType::Confirmation,
                            ui::mbOK | ui::mbCancel) == ui::mbCancel)
    return;
  LoadSelectedFiles(false);
  if (!LastLoadStoppedForMemory()) ShowPrecursors();
}

void TFormMain::LOADselectedfiles1Click() {
  if (ui::RefusedWhileBusy()) return;
  // The reload question comes only when more than 10 peak lists are loaded; with 10 or fewer, the
  // load runs without asking.
  if (PeakListCount > 10 && ui::host().MessageDlg("You have already loaded the files. Reload ?",
                                                  ui::MsgType::Confirmation,
                                                  ui::mbOK | ui::mbCancel) == ui::mbCancel)
    return;
  LoadSelectedFiles(false);
  if (LastLoadStoppedForMemory()) return;
  // PeakListCount is read after the load, so 0 here means the grid named no files to read.
  if (PeakListCount == 0)
    ui::host().ShowMessage("Hint: You have not yet specified any files to load !");
  else
    ShowPrecursors();
}

// Only the selection is cleared: the count, the path memo, and grid rows down to the header. Names
// in the compare and profile lists and any scans already loaded stay.
void TFormMain::Clearfileselection1Click() {
  if (ui::RefusedWhileBusy()) return;
  PeakListCount = 0;
  MPeakLists.Lines.Clear();
  Stringgridreffile.SetRowCount(1);
}

// ---- The data-file grid ----

void TFormMain::SetFileType(const char* type) {
  // Row 0 is the header and is never changed. The column is found by its header text, and if no
  // column has that header, nothing is written.
  const int row = Stringgridreffile.Row();
  if (row == 0) return;
  const int col = Stringgridreffile.ColumnByHeader("File-type");
  if (col >= 0) Stringgridreffile.SetCell(col, row, type);
}

void TFormMain::N111Click() { SetFileType("Default"); }
void TFormMain::HDXcomparativefile1Click() { SetFileType("HDX"); }
void TFormMain::Subtractiveresultfile1Click() { SetFileType("Subtractive"); }
void TFormMain::Additiveresultfile1Click() { SetFileType("Additive"); }

// Every data row's column 8 gets a color picker; the header row and all other columns use the
// default editor.
TFormMain::CellEditor TFormMain::StringgridreffileGetEditorType(int col, int row) const {
  return row > 0 && col == 8 ? CellEditor::ColorPicker : CellEditor::Default;
}

// A double click outside a color cell does nothing. The dialog opens on black when the cell has no
// color of its own, and a cancelled dialog leaves the color as it was.
void TFormMain::StringgridreffileDblClickCell(int col, int row) {
  if (StringgridreffileGetEditorType(col, row) != CellEditor::ColorPicker) return;
  const ui::Color current = Stringgridreffile.CellColor(col, row);
  const auto picked = ui::host().ColorDialog(current == ui::clDefault ? ui::clBlack : current);
  if (picked) Stringgridreffile.SetCellColor(col, row, *picked);
}

// Each Delete entry acts on the grid its popup menu was attached to in WireDataFiles.
void TFormMain::Delete1Click() { DeleteCurrentRow(SgDefMod); }
void TFormMain::Delete2Click() { DeleteCurrentRow(SgProteinDomains); }
void TFormMain::Delete3Click() { DeleteCurrentRow(SgDefXlinks); }
void TFormMain::Delete4Click() { DeleteCurrentRow(SgDefGlyco); }

// ---- The reset before a new search ----

void TFormMain::ResetSearch() {
  if (ui::RefusedWhileBusy()) return;
  // Cleared so the peak and charge hints can appear again after the next load.
  PeakHintShown = ChargeHintShown = false;
  FormDebug->Minfo.Lines.Clear();
  Mpeptides.Lines.Clear();
  MLabelReport.Lines.Clear();
  // The data-file rows stay with MPeakLists, so the next load reads the same files with
  // the same modes and residue sets.
  ResetList(Proteins, 1);
  ProteinCount = 0;
  ResetList(Scans, 1);
  ScanCounter = 0;
  CurrentScan = CurrentResult = CurrentGlycoResult = 0;
  ProteomeFile.clear();
  ResetList(ScanResults, 1);
  ResultCount = 0;
  ResetList(UniquePrecursors, 1);
  FormPrecursors->EmptyMaps();
  CurrentProtein = CurrentPeptide = CurrentProteinB = CurrentPeptideB = SelectedProtein = HighlightResidue = 0;
  ResetList(MSPrecursors, 1);
  ResetList(MS1Results, 1);
  ResetList(Crosslinks, 1);
  ResetList(UniqueCrosslinks, 1);
  ResetList(LevelZeroResults, 1);
  ResetList(GlycoResults, 1);
  ResetList(FreeGlycanResults, 0);
  ResetList(DbMatches, 1);
  ResetList(InternalFragments, 1);
  ClearFragments(CidFragment);
  // Rows, charts and strips left on view would show results that are gone.
  ClearResultViews();
  FormHDX->ClearResultGrid();
  FormHDXResidueLevel->ChartHDX.Series(0).Clear();
  FormHDXResidueLevel->LCurrentpeptide.SetCaption("");
  // Each crosslinker from index 1 on is deselected, and ShowCrosslinkers then shows the cleared
  // state.
  for (size_t i = 1; i < Crosslinkers.size(); ++i) Crosslinkers[i].Selected = false;
  ShowCrosslinkers();
  // The flag and the list are cleared together, so no inclusion list is marked loaded after a
  // reset.
  InclusionListLoaded = false;
  ResetList(InclusionList, 1);
  ui::Log("search reset");
}
