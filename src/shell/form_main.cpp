/*
 * Builds the main window and runs its start-up: the constructor wires controls and handlers, then
 * dispatches FormCreate, which sets the program's folders, makes the data folder current, computes
 * residue masses and loads the definition lists in a fixed order. The first show logs the folders;
 * closing asks for confirmation and then writes the run folder and the window geometry to .usr
 * files in the data folder. The window menu centers windows again, shows the about and log
 * windows, and switches multithreading on or off.
 */
#include "shell/form_main.h"

#include <array>
#include <filesystem>
#include <system_error>

#include "model/globals.h"
#include "model/settings.h"
#include "shell/form_splash.h"
#include "shell/forms.h"
#include "shell/search_settings_read.h"
#include "shell/startup_steps.h"
#include "ui/dispatch.h"
#include "ui/files.h"
#include "ui/host.h"
#include "ui/log.h"
#include "ui/numbers.h"

namespace fs = std::filesystem;

TFormMain* FormMain = nullptr;

namespace {

// The windows whose geometry layout.usr records, in the file's slot order. The
// comparison window stands twice (slots 5 and 10): the file always has 22 slots.
constexpr std::array<const char*, 22> kLayoutSlots = {
    "FormMain",       "FormSplash",   "FormHDXResidueLevel",     "FormParentScans", "FormCompare",
    "FormHDX",        "FormProfile",  "FormBrowser",             "FormTheoreticalPeptides",
    "FormCompare",    "FormDeconvolute", "FormPairing",          "FormPrecursors",  "FormOverscan",
    "FormProteins",   "FormMassError", "FormChart",              "FormXeye",        "FormPeptide",
    "FormCollapse",   "FormDB",       "FormDebug"};

}  // namespace

std::string TFormMain::StartDirectory() {
  std::error_code ec;
  // The error_code overload does not throw; on failure it returns an empty path, so the start
  // directory is then an empty string.
  return fs::current_path(ec).string();
}

TFormMain::TFormMain() : ui::Form("FormMain", std::string(kProgramName) + "   " + kVersionText, 1280, 690) {
  // The start-up readers fill this window's grids while it is being built.
  FormMain = this;
  InstallMainWindowHooks();
  PageControlMain.Alignment = ui::Align::Client;
  Stringgridreffile.SetHeaders({"Entry", "Filename", "Format", "Fragment mode", "File-type", "Residue set",
                                "Conditions", "Timepoint", "Color stamp (double click)"});
  BAbort.SetEnabled(false);
  BStart.SetHint("Click here to start the search");
  // Windows the commands open must not hide the button that starts the search.
  KeepInView = {&BStart};
  BAbort.SetHint("Abort the current search");
  OFF1.RadioItem = ON1.RadioItem = true;
  // OFF1 starts checked; the check changes only through ON1Click and OFF1Click, which also set
  // Multithreading.
  OFF1.SetChecked(true);

  OnShow = [this] { FormShow(); };
  OnCloseQuery = [this](bool& canClose) { FormCloseQuery(canClose); };
  OnClose = [this] { FormClose(); };
  Restorelayout1.OnClick = [this] { Restorelayout1Click(); };
  AboutVoskel1.OnClick = [this] { AboutVoskel1Click(); };
  Systemmessages1.OnClick = [this] { Systemmessages1Click(); };
  ON1.OnClick = [this] { ON1Click(); };
  OFF1.OnClick = [this] { OFF1Click(); };
  Exit1.OnClick = [this] { Close(); };
  BStart.OnClick = [this] { BStartClick(); };
  BAbort.OnClick = [this] { BAbortClick(); };
  WireProteinPages();
  WireSettingsPages();
  WireResiduePages();
  WireSettingReactions();
  WireEngineRoom();
  WireResultFiles();
  WireDataFiles();
  WireMenus();
  WireCommands();
  WireSearchSpace();
  WireProteinGrids();
  WireStatus();

  // As every handler: a failing start-up step is reported and the program still comes up.
  ui::Dispatch([this] { FormCreate(); });
}

void TFormMain::FormCreate() {
  ui::HintHidePause = 7000;
  // Lets FormShow do its work on the first show only.
  FirstShow = true;
  Width = 1280;
  Height = 690;

  // Every folder is derived from the directory the program was started in.
  ProgramDir = StartDirectory();
  DataDir = ui::JoinPath(ProgramDir, "data");
  DatabaseDir = ui::JoinPath(ProgramDir, "database");
  MediaDir = ui::JoinPath(ProgramDir, "media");
  PluginsDir = ui::JoinPath(ProgramDir, "plugins");
  SettingsDir = ui::JoinPath(ProgramDir, "settings");

  // Readers open several definition files by bare name: the data folder must be current.
  std::error_code ec;
  fs::current_path(DataDir, ec);
  // The error is only shown; start-up goes on with the current folder unchanged.
  if (ec) ui::host().ShowMessage("Error! Data-directory could not be located");

  ProteomeFile.clear();
  // Each residue set is recalculated after its atom masses are updated, and the combined residue
  // masses are built last.
  InitResidueSets();
  UpdateAtomMassesA();
  RecalcResidueSetA();
  UpdateAtomMassesB();
  RecalcResidueSetB();
  BuildResidueMasses();

  Stringgridreffile.SetRowCount(1);
  PeakListCount = 0;
  DenovoBlocksLoaded = false;
  // Scan numbering starts at 1, as Scans keeps entry 0 without peaks.
  ScanCounter = 1;

  LoadProteases();
  LoadOrganisms();
  LoadModifications();
  LoadETDGlycans();
  LoadFragmentGroups();
  LoadGlycanModifications();
  LoadReleasedGlycanModifiers();
  LoadReporterIons();
  LoadImmoniumIons();
  LoadCrosslinkers();
  ShowCrosslinkers();
  LoadGlycanTemplateGroups();
  LoadGlycanReporters();
  LoadGlycanTemplates();
  LoadAnchors();

  // The score limits are taken from the boxes' texts as they stand when the window is built, cast
  // to int.
  HiScore = static_cast<int>(ui::ValInt(EHiScore.Text()));
  MinFragments = static_cast<int>(ui::ValInt(EminFragments.Text()));
  MinScore = static_cast<int>(ui::ValInt(EMinScore.Text()));
  MinXlinkIons = static_cast<int>(ui::ValInt(EMinXlinkIons.Text()));

  SgProteinSelect.Editing = true;
  SgProteinSelect.RowSelect = true;

  // The developer page is shown only when developer.dll exists in the plugins folder.
  TabSheet5.SetTabVisible(ui::FileExists(ui::JoinPath(PluginsDir, "developer.dll")));

  PageControlMain.SetActivePage(&TabSheetFiles);
  PageControlSelectProteins.SetActivePage(&TabSheetFasta);
  PCSearchParameters.SetActivePage(&AdvTabSheet1);
  PageControlModifications.SetActivePage(&TabSheetVarFixed);
  PageDEFMOD.SetActivePage(&TabSheetDefDomains);
  TabSheetFormat.SetTabVisible(false);
  TabSheetMSLevel.SetTabVisible(false);

  FastaLines.clear();
  InitProMobTable();

  Lprogress.SetCaption("Idle");
}

void TFormMain::FormShow() {
  if (!FirstShow) return;
  FirstShow = false;
  LoadLayout();
  ui::LogInfo("Program directory: " + ProgramDir);
  ui::LogInfo("Data directory: " + DataDir);
}

void TFormMain::FormCloseQuery(bool& canClose) {
  ui::MsgButton answer =
      ui::host().MessageDlg("Really end this session?", ui::MsgType::Confirmation, ui::mbOK | ui::mbCancel);
  // Only Cancel keeps the program open; any other answer saves the layout and closes.
  if (answer == ui::mbCancel) {
    canClose = false;
    return;
  }
  SaveLayout();
  canClose = true;
}

void TFormMain::FormClose() {}

void TFormMain::LoadLayout() {}

void TFormMain::SaveLayout() {
  // The folder of the last chosen data files is kept whether or not positions are.
  // A folder we cannot write to must not keep the program from closing.
  if (!RunDir.empty()) ui::WriteFileAtomic(ui::JoinPath(DataDir, "RunDir.usr"), RunDir + "\r\n");
  const std::string layoutFile = ui::JoinPath(DataDir, "layout.usr");
  // Positions are written only into an existing layout.usr; without it only RunDir.usr is written.
  if (!ui::FileExists(layoutFile)) return;

  std::array<const ui::Form*, kLayoutSlots.size()> forms{};
  // A window that is not found writes 0 in its slot, so every field still has 22 lines.
  for (size_t i = 0; i < kLayoutSlots.size(); ++i) forms[i] = ui::Form::FindForm(kLayoutSlots[i]);
  auto write = [&](auto field) {
    std::string out;
    for (const ui::Form* f : forms) out += std::to_string(f ? field(*f) : 0) + "\r\n";
    return out;
  };
  std::string text = write([](const ui::Form& f) { return f.Top; }) +
                     write([](const ui::Form& f) { return f.Left; }) +
                     write([](const ui::Form& f) { return f.Width; }) +
                     write([](const ui::Form& f) { return f.Height; });
  ui::WriteFileAtomic(layoutFile, text);
}

void TFormMain::ResetLayout() {
  // Every recorded window that exists is centered, plus FormOkProtein, which has no slot in
  // layout.usr.
  for (const char* name : kLayoutSlots)
    if (ui::Form* f = ui::Form::FindForm(name)) f->CenterOnScreen();
  if (ui::Form* f = ui::Form::FindForm("FormOkProtein")) f->CenterOnScreen();
  ui::host().ShowMessage("Window layout reset to default. Your own positions will be saved upon exit");
}

void TFormMain::Restorelayout1Click() { ResetLayout(); }

void TFormMain::AboutVoskel1Click() {
  // Nothing happens before the splash window exists.
  if (FormSplash) FormSplash->Show();
}

void TFormMain::Systemmessages1Click() {
  if (FormDebug) FormDebug->Show();
}

void TFormMain::ON1Click() {
  ON1.SetChecked(true);
  Multithreading = true;
}

void TFormMain::OFF1Click() {
  OFF1.SetChecked(true);
  Multithreading = false;
}
