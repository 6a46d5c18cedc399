// The main window's menu entries that open the program's windows, hide them again, and
// save or load the instrument inclusion list. Every window exists from start-up, so
// opening one shows it with the content it had and brings it to the front.
#include "input/inclusion_list.h"
#include "review/form_overscan.h"
#include "shell/forms.h"
#include "shell/pending_shell_calls.h"
#include "ui/busy.h"

namespace {

// Open only shows the window. Callers that need fresh content call that form's fill method right
// after, as the crosslink, graphics, fragment-group and iTRAQ entries do.
void Open(ui::Form* form) { form->Show(); }

}  // namespace

// Deconvolutedscans1 toggles its own check mark when clicked.
void TFormMain::WireMenus() {
  Deconvolutedscans1.AutoCheck = true;
  SacescanstonewMGF1.OnClick = [this] { SacescanstonewMGF1Click(); };
  Loadinclusionlist1.OnClick = [this] { Loadinclusionlist1Click(); };
  Resultstoinclusionlist1.OnClick = [this] { Resultstoinclusionlist1Click(); };
  Precursoroverview1.OnClick = [this] { Precursoroverview1Click(); };
  Identifiedproteins1.OnClick = [this] { Identifiedproteins1Click(); };
  Uservalidatedproteins1.OnClick = [this] { Uservalidatedproteins1Click(); };
  Identifiedpeptides1.OnClick = [this] { Identifiedpeptides1Click(); };
  heoreticalpeptides1.OnClick = [this] { heoreticalpeptides1Click(); };
  MSlevel1.OnClick = [this] { MSlevel1Click(); };
  Resultdatabase1.OnClick = [this] { Resultdatabase1Click(); };
  Annotatedscan1.OnClick = [this] { Annotatedscan1Click(); };
  Annotatedsequence1.OnClick = [this] { Annotatedsequence1Click(); };
  Fragmentmatrix1.OnClick = [this] { Fragmentmatrix1Click(); };
  Masserrors1.OnClick = [this] { Masserrors1Click(); };
  Resulttimeline1.OnClick = [this] { Resulttimeline1Click(); };
  Cleanupwindows1.OnClick = [this] { Cleanupwindows1Click(); };
  Proteincomposition1.OnClick = [this] { Proteincomposition1Click(); };
  Checksearchsettings1.OnClick = [this] { Checksearchsettings1Click(); };
  Crosslinkheatmaps1.OnClick = [this] { Crosslinkheatmaps1Click(); };
  CrosslinkProxomitymap1.OnClick = [this] { CrosslinkProxomitymap1Click(); };
  DrawXlinks1.OnClick = [this] { DrawXlinks1Click(); };
  GlycoProfiling1.OnClick = [this] { GlycoProfiling1Click(); };
  HDXlab1.OnClick = [this] { HDXlab1Click(); };
  Ionfist1.OnClick = [this] { Ionfist1Click(); };
  Findapeptide1.OnClick = [this] { Findapeptide1Click(); };
  Annotatefragmentgroups1.OnClick = [this] { Annotatefragmentgroups1Click(); };
  Annotatereporterions1.OnClick = [this] { Annotatereporterions1Click(); };
  Precursorscorrection1.OnClick = [this] { Precursorscorrection1Click(); };
  Comparefiles1.OnClick = [this] { Comparefiles1Click(); };
  Deconvolute1.OnClick = [this] { Deconvolute1Click(); };
  Combinescans1.OnClick = [this] { Combinescans1Click(); };
  ScanPairing1.OnClick = [this] { ScanPairing1Click(); };
  // These four entries are hidden and get no click handler.
  for (ui::MenuItem* idle : {&Maldi1, &Xeye1, &Yiff1, &Notepad1}) idle->SetVisible(false);
  Fapmatrix1.OnClick = [this] { Fapmatrix1Click(); };
  Denovo1.OnClick = [this] { Denovo1Click(); };
  ClusterFK1.OnClick = [this] { ClusterFK1Click(); };
  ItraQ1.OnClick = [this] { ItraQ1Click(); };
}

// --- "Load/Save files" ---

void TFormMain::SacescanstonewMGF1Click() { FSaveScans->ShowModal(); }

// The busy check runs before the dialog, so none opens while a task runs. The data-file dialog is
// reused here, so it starts in whatever folder it was last given.
void TFormMain::Loadinclusionlist1Click() {
  // Every load is filtered by the list: not while one runs.
  if (ui::RefusedWhileBusy() || !OpenMGFDialog.Execute() || OpenMGFDialog.FileName.empty()) return;
  ImportInclusionList(OpenMGFDialog.FileName);
}

// Unlike the import, the export is not refused while busy; a cancelled dialog or an empty name
// does nothing.
void TFormMain::Resultstoinclusionlist1Click() {
  if (!SaveDialog1.Execute() || SaveDialog1.FileName.empty()) return;
  ExportInclusionList(SaveDialog1.FileName);
}

// --- "Results" ---

void TFormMain::Precursoroverview1Click() { Open(FormPrecursors); }

// The protein list and the sequence window open together.
void TFormMain::Identifiedproteins1Click() {
  Open(FormProteins);
  Open(FormProteinSequence);
}

void TFormMain::Uservalidatedproteins1Click() { Open(FormOkProtein); }
void TFormMain::Identifiedpeptides1Click() { Open(FormOverscan); }
void TFormMain::heoreticalpeptides1Click() { Open(FormTheoreticalPeptides); }
void TFormMain::MSlevel1Click() { Open(FormMS1); }
// Shown, unlike in the first design: it is the only way to open or fill a database.
void TFormMain::Resultdatabase1Click() { Open(FormDB); }

// --- "Visuals" ---

void TFormMain::Annotatedscan1Click() { Open(FormChart); }
void TFormMain::Annotatedsequence1Click() { Open(FormPeptide); }
void TFormMain::Fragmentmatrix1Click() { Open(FormFragmentMatrix); }
void TFormMain::Masserrors1Click() { Open(FormMassError); }
void TFormMain::Resulttimeline1Click() { Open(FormTimeLine); }

// Hides the listed windows and FormFragmentMatrix, and frees FormChart's subscans. Any window not
// listed, such as the HDX or iTRAQ windows, stays open.
void TFormMain::Cleanupwindows1Click() {
  for (ui::Form* form : std::initializer_list<ui::Form*>{
           FormPrecursors, FormOverscan, FormProteins, FormChart, FormMassError, FormDB, FormPeptide, FormDebug,
           FormTheoreticalPeptides, FormProfile, FormBrowser, FormOkProtein, FormXchart, FormPDB, FormPairing})
    form->Hide();
  FormChart->DestroySubscans();
  FormFragmentMatrix->Hide();
}

// --- "Information" ---

void TFormMain::Proteincomposition1Click() { Open(FormPHistogram); }

// The report is refreshed after the window is shown, so it reflects the settings at the moment of
// the click.
void TFormMain::Checksearchsettings1Click() {
  Open(FormShowSettings);
  FormShowSettings->UpdateMyReport();
}

// --- "Specialized searches" ---

void TFormMain::Crosslinkheatmaps1Click() {
  // Shown first, then its list boxes are refilled from the current results.
  Open(FormCrossLinkHeatmap);
  FormCrossLinkHeatmap->PopulateListboxes();
}

void TFormMain::CrosslinkProxomitymap1Click() { Open(FormXchart); }

void TFormMain::DrawXlinks1Click() {
  // The drawing is rebuilt on every open, not only the first time.
  Open(FormGFXlink);
  FormGFXlink->PopulateGraphics();
}

void TFormMain::GlycoProfiling1Click() { Open(FormProfile); }
void TFormMain::HDXlab1Click() { Open(FormHDX); }

// --- "Datamining" ---

void TFormMain::Ionfist1Click() { Open(FormDMIonFist); }
void TFormMain::Findapeptide1Click() { Open(FormSequenceStalker); }

void TFormMain::Annotatefragmentgroups1Click() {
  // The fragment-group list is refilled on each open.
  Open(FormDMFragmentGroups);
  FormDMFragmentGroups->PopulateListbox();
}

void TFormMain::Annotatereporterions1Click() { Open(FormDMReporterIons); }
void TFormMain::Precursorscorrection1Click() { Open(FormDMPrecursorCorrection); }

// --- "Tools" ---

void TFormMain::Comparefiles1Click() { Open(FormCompare); }
void TFormMain::Deconvolute1Click() { Open(FormDeconvolute); }
void TFormMain::Combinescans1Click() { Open(FormCollapse); }
void TFormMain::ScanPairing1Click() { Open(FormPairing); }

// --- "<<" ---

void TFormMain::Fapmatrix1Click() { Open(FormVisualYIFF); }
void TFormMain::Denovo1Click() { Open(FormDenovo); }
void TFormMain::ClusterFK1Click() { Open(FormClusterFK); }

void TFormMain::ItraQ1Click() {
  // The iTRAQ window is filled after it opens, so its content matches the current data.
  Open(FormItraq);
  FormItraq->PopulateItraQ();
}
