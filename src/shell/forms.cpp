/*
 * Defines the global window pointers and creates the windows in a fixed order, recording for each
 * one a destroyer that deletes it and sets its pointer to null. Once every window exists, three
 * link tables (spectrum, heat map, FAP shell) are filled with lambdas and pointers so other code
 * can reach these windows through them. DestroyForms first empties the links, then runs the
 * destroyers in reverse creation order, so the main window, created first, is destroyed last.
 */
#include "shell/forms.h"

#include "crosslink/heatmap_link.h"
#include "fapdb/spectrum_link.h"
#include "review/result_views.h"

#include <functional>
#include <vector>

TFormPDB* FormPDB = nullptr;
TFormChart* FormChart = nullptr;
TFormOverscan* FormOverscan = nullptr;
TFormSplash* FormSplash = nullptr;
TFormPrecursors* FormPrecursors = nullptr;
TFormHDXResidueLevel* FormHDXResidueLevel = nullptr;
TFormParentScans* FormParentScans = nullptr;
TFormCompare* FormCompare = nullptr;
TFormHDXTimeChart* FormHDXTimeChart = nullptr;
TFormDeconvolute* FormDeconvolute = nullptr;
TFormDB* FormDB = nullptr;
TFormPeptide* FormPeptide = nullptr;
TFormCollapse* FormCollapse = nullptr;
TFormProteins* FormProteins = nullptr;
TFormMassError* FormMassError = nullptr;
TFormXlimit* FormXlimit = nullptr;
TFormPairing* FormPairing = nullptr;
TFormSequenceStalker* FormSequenceStalker = nullptr;
TFormCrossLinkHeatmap* FormCrossLinkHeatmap = nullptr;
TFormTheoreticalPeptides* FormTheoreticalPeptides = nullptr;
TFormHDX* FormHDX = nullptr;
TFormProfile* FormProfile = nullptr;
TFormXchart* FormXchart = nullptr;
TFormXeye* FormXeye = nullptr;
TFormOkProtein* FormOkProtein = nullptr;
TFormSubScan* FormSubScan = nullptr;
TFormFragmentMatrix* FormFragmentMatrix = nullptr;
TFormCustomXlink* FormCustomXlink = nullptr;
TFormItraq* FormItraq = nullptr;
TFormDMFragmentGroups* FormDMFragmentGroups = nullptr;
TFormDMPrecursorCorrection* FormDMPrecursorCorrection = nullptr;
TFormDMIonFist* FormDMIonFist = nullptr;
TFormDMReporterIons* FormDMReporterIons = nullptr;
TFormMemo* FormMemo = nullptr;
TFormVisualYIFF* FormVisualYIFF = nullptr;
TFormPHistogram* FormPHistogram = nullptr;
TFSaveScans* FSaveScans = nullptr;
TFormHint* FormHint = nullptr;
TFormSocket* FormSocket = nullptr;
TFormDenovo* FormDenovo = nullptr;
TFormProteinSequence* FormProteinSequence = nullptr;
TFormMS1* FormMS1 = nullptr;
TFormClusterFK* FormClusterFK = nullptr;
TFormTimeLine* FormTimeLine = nullptr;
TFormGFXlink* FormGFXlink = nullptr;

namespace {

std::vector<std::function<void()>>& Destroyers() {
  // Being a function-local static, the list exists from the first call on, whenever that call
  // happens.
  static std::vector<std::function<void()>> destroyers;
  return destroyers;
}

template <class T>
void Create(T*& global) {
  // If the constructor throws, no destroyer is recorded for that window.
  global = new T;
  // The lambda captures the global pointer variable itself by reference; it has static storage, so
  // the reference stays valid until the destroyers run.
  Destroyers().push_back([&global] {
    delete global;
    global = nullptr;
  });
}

// The database window's way to the result list and the spectrum window.
void ConnectSpectrumLink() {
  SpectrumLink& link = Spectrum();
  // The lambdas look up FormOverscan and FormChart when called, but the fields below store
  // pointers now, so FormChart must already exist.
  link.SelectascanByID = [](int result, int scan) { FormOverscan->SelectascanByID(result, scan); };
  link.AnnotateResult = [](int result, int scan) { FormOverscan->AnnotateResult(result, scan); };
  link.ClearChart = [] { FormChart->ClearChart(); };
  link.window = FormChart;
  link.chart = &FormChart->Chart1;
  link.Lsequence = &FormChart->Lsequence;
  link.Lscantitle = &FormChart->Lscantitle;
}

// The heat map's way to the result list, the peptide strip and the main window.
void ConnectHeatmapLink() {
  HeatmapLink& link = Heatmap();
  link.SelectAResult = [](int result) { FormOverscan->SelectAResult(result); };
  // These are fixed sizes for the peptide strips when a pair is shown; strip C is collapsed to 0.
  link.SizeStripsForPair = [] {
    FormPeptide->PanelPepC.Height = 0;
    FormPeptide->PanelPepB.Height = 71;
    FormPeptide->Height = 182;
  };
  // The cutoff text is read from the main window at each call, not copied once.
  link.ScoreCutoffText = [] { return FormMain->EXscorecutoff.Text(); };
  link.SetScoreCutoffText = [](const std::string& text) { FormMain->EXscorecutoff.SetText(text); };
  link.OutputUniqueCrosslinks = [] { FormOverscan->OutputUniqueCrosslinks(); };
  link.ClearResultViews = [] { ClearResultViews(); };
  link.ReportXlinkResults = [] { FormMain->ReportXlinkResults(); };
}

// The FAP matrix window's way to the main window.
void ConnectFapShell() {
  FapShellLink& link = FapShell();
  link.EmsToleranceDaText = [] { return FormMain->EmsToleranceDa.Text(); };
  link.LoadSelectedFiles = [](bool running) { FormMain->LoadSelectedFiles(running); };
}

}  // namespace

// Each window is constructed here in turn, so a window's constructor may use only the windows
// listed above it.
void CreateForms() {
  Create(FormMain);
  Create(FormPDB);
  Create(FormDebug);
  Create(FormChart);
  Create(FormOverscan);
  Create(FormSplash);
  Create(FormPrecursors);
  Create(FormHDXResidueLevel);
  Create(FormParentScans);
  Create(FormCompare);
  Create(FormHDXTimeChart);
  Create(FormDeconvolute);
  Create(FormDB);
  Create(FormPeptide);
  Create(FormCollapse);
  Create(FormProteins);
  Create(FormMassError);
  Create(FormXlimit);
  Create(FormEditor);
  Create(FormPairing);
  Create(FormShowSettings);
  Create(FormHelp);
  Create(FormSequenceStalker);
  Create(FormCrossLinkHeatmap);
  Create(FormTheoreticalPeptides);
  Create(FormHDX);
  Create(FormProfile);
  Create(FormBrowser);
  Create(FormXchart);
  Create(FormXeye);
  Create(FormOkProtein);
  Create(FormSubScan);
  Create(FormFragmentMatrix);
  Create(FormCustomXlink);
  Create(FormItraq);
  Create(FormDMFragmentGroups);
  Create(FormDMPrecursorCorrection);
  Create(FormDMIonFist);
  Create(FormDMReporterIons);
  Create(FormMemo);
  Create(FormVisualYIFF);
  Create(FormPHistogram);
  Create(FSaveScans);
  Create(FormRunWizard);
  Create(FormHint);
  Create(FormSocket);
  Create(FormDenovo);
  Create(FormProteinSequence);
  Create(FormMS1);
  Create(FormClusterFK);
  Create(FormTimeLine);
  Create(FormGFXlink);
  // The links are connected only after every window has been created, because they store pointers
  // into FormChart.
  ConnectSpectrumLink();
  ConnectHeatmapLink();
  ConnectFapShell();
}

void DestroyForms() {
  // The links are emptied before any window is deleted, so no link can reach a deleted window.
  Spectrum() = SpectrumLink{};
  Heatmap() = HeatmapLink{};
  FapShell() = FapShellLink{};
  auto& destroyers = Destroyers();
  // Destroyers run in reverse creation order, so each window outlives the windows created after
  // it.
  for (auto it = destroyers.rbegin(); it != destroyers.rend(); ++it) (*it)();
  // After this the list is empty, so a second call destroys nothing.
  destroyers.clear();
}
