// The main window's buttons that start a tool, open a window or open a definition file
// in the editor: the "E" buttons of the settings pages, the manual glycan searches, the
// bottom bar's wizard and logo, and the developer tools of the "Engine room".
#include <algorithm>

#include "denovo/block_library.h"
#include "model/globals.h"
#include "review/form_overscan.h"
#include "shell/forms.h"
#include "shell/glyco_searches.h"
#include "shell/pending_shell_calls.h"
#include "shell/startup_steps.h"
#include "ui/busy.h"
#include "ui/host.h"
#include "ui/numbers.h"

namespace {

// The editor is shown first, then asked to open its file.
void OpenInEditor(void (TFormEditor::*edit)()) {
  FormEditor->Show();
  (FormEditor->*edit)();
}

void ShowResultPage(int pageIndex) {
  ui::PageControl& pages = FormOverscan->PCResults;
  const auto all = pages.Pages();
  if (pageIndex < static_cast<int>(all.size())) pages.SetActivePage(all[static_cast<size_t>(pageIndex)]);
  FormOverscan->Show();
}

}  // namespace

void TFormMain::WireCommands() {
  Button31.SetHint("Edit Proteases");
  Button32.SetHint("Edit Modifications");
  Button33.SetHint("Edit Crosslinkers");
  Button14.SetHint("Edit glycan groups");
  Button60.SetHint("Edit ETD glycans");
  Button31.OnClick = [this] { Button31Click(); };
  Button32.OnClick = [this] { Button32Click(); };
  Button33.OnClick = [this] { Button33Click(); };
  Button22.OnClick = [this] { Button22Click(); };
  Button60.OnClick = [this] { Button60Click(); };
  Button14.OnClick = [this] { Button14Click(); };
  Button10.OnClick = [this] { Button10Click(); };
  Button29.OnClick = [this] { Button29Click(); };
  BFreeGlycansManualStart.OnClick = [this] { BFreeGlycansManualStartClick(); };
  Button34.OnClick = [this] { Button34Click(); };
  AdvOfficeImage1.OnClick = [this] { AdvOfficeImage1Click(); };
  Button26.OnClick = [this] { Button26Click(); };
  Button37.OnClick = [this] { Button37Click(); };
  Button5.OnClick = [this] { Button5Click(); };
  Button7.OnClick = [this] { Button7Click(); };
  Button4.OnClick = [this] { Button4Click(); };
  BhighlightRes.OnClick = [this] { BhighlightResClick(); };
  RbXallProteins.OnClick = [this] { RbXallProteinsClick(); };
  RbXManual.OnClick = [this] { RbXManualClick(); };
}

// --- Definition files in the editor ---

void TFormMain::Button31Click() { OpenInEditor(&TFormEditor::EditProteases); }

// The grid is read again at once: what the user saves in the editor shows at the next reload.
void TFormMain::Button32Click() {
  OpenInEditor(&TFormEditor::EditModifications);
  SgModifications.ClearRows(1, SgModifications.RowCount() - 1);
  SgModifications.SetRowCount(1);
  LoadModifications();
}

void TFormMain::Button33Click() { OpenInEditor(&TFormEditor::EditCrossLinkers); }
void TFormMain::Button22Click() { OpenInEditor(&TFormEditor::EditGlycanModifications); }
void TFormMain::Button60Click() { OpenInEditor(&TFormEditor::EditETDGlycans); }
void TFormMain::Button14Click() { OpenInEditor(&TFormEditor::EditGlycans); }
void TFormMain::Button10Click() { OpenInEditor(&TFormEditor::EditReleasedGlycanModifiers); }

// --- Glycan searches started by hand ---

void TFormMain::Button29Click() {
  if (ui::RefusedWhileBusy()) return;
  ui::BusyScope busy;  // the glyco searches let messages run
  if (ScanResults.size() < 6)
    ui::host().ShowMessage("Confucius say: One must carry out standard search before pressing this button");
  const GlycoSettings settings = ReadGlycoSettings(*this);
  InitGlycoSearch(settings);
  FreeGlycanSearch(settings);
  GlycoSearch(settings);
  ProfilePopulateListboxes();
  ShowResultPage(3);
}

void TFormMain::BFreeGlycansManualStartClick() {
  if (ui::RefusedWhileBusy()) return;
  ui::BusyScope busy;  // the glyco searches let messages run
  const GlycoSettings settings = ReadGlycoSettings(*this);
  InitGlycoSearch(settings);
  FreeGlycanSearch(settings);
  ShowResultPage(4);
}

// --- Bottom bar and cross-link protein choice ---

void TFormMain::Button34Click() { FormRunWizard->Show(); }
void TFormMain::AdvOfficeImage1Click() { AboutVoskel1Click(); }
void TFormMain::RbXallProteinsClick() { FormXlimit->SelectAll(); }
void TFormMain::RbXManualClick() { FormXlimit->Show(); }

// --- "Engine room" ---

void TFormMain::Button26Click() { CheckHighScoringCrosslinks(); }
void TFormMain::Button37Click() {
  if (ui::RefusedWhileBusy()) return;
  FormDMIonFist->IonFistAllPeptides();
}
void TFormMain::Button5Click() { ReportResidueLabelling(); }
void TFormMain::Button7Click() { CreateDeNovoBlocks(); }
void TFormMain::Button4Click() {}

void TFormMain::BhighlightResClick() {
  if (CurrentProtein < 1 || static_cast<size_t>(CurrentProtein) >= Proteins.size()) return;
  const int64_t length = static_cast<int64_t>(Proteins[static_cast<size_t>(CurrentProtein)].Sequence.size());
  if (length == 0) return;
  HighlightResidue = static_cast<int32_t>(std::clamp<int64_t>(ui::ValInt(EresID.Text()), 1, length));
  FormProteinSequence->SelectResidues(HighlightResidue - 1, 1, ui::clBlue);
}
