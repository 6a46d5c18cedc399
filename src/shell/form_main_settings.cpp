// The main window's settings pages: design states that the declarations cannot carry,
// and the handlers of controls that react to each other. Check boxes report every change
// of state as a click, so a handler that changes another box runs that box's handler too.
#include <algorithm>
#include <cstdint>
#include <string>

#include "model/settings.h"
#include "shell/form_main.h"
#include "review/form_overscan.h"
#include "shell/pending_forms.h"
#include "shell/setting_ranges.h"
#include "ui/grid.h"
#include "ui/host.h"
#include "ui/log.h"
#include "ui/numbers.h"

void TFormMain::WireSettingsPages() {
  SgModifications.SetHeaders(
      {"#", "Include", "Fixed mod", "Name", "Mass", "Target residue(s)", "Terminal preference", "Chemistry", "Priority"});
  SgXlinkers.SetHeaders({"#", "Selected", "Name", "Delta mass", "Residues (A)", "Residues (B)", "Amine reactivity",
                         "cleavable", "as modification (A)", "as modification (B)"});
  for (ui::StringGrid* grid : {&SgProteinDomains, &SgDefMod, &SgDefGlyco, &SgDefXlinks, &SgModifications})
    grid->Editing = true;
  // Headers readable in full, and room for the longest definition names.
  for (ui::StringGrid* grid : {&SgModifications, &SgXlinkers})
    for (int c = 0; c < grid->ColCount(); ++c)
      grid->SetColWidth(c, std::max(grid->DefaultColWidth, ui::StringGrid::TextWidthPx(grid->Cells(c, 0)) + 16));
  SgModifications.SetColWidth(SgModifications.ColumnByHeader("Name"), 260);
  SgXlinkers.SetColWidth(SgXlinkers.ColumnByHeader("Name"), 140);

  // Lists keep a readable height when a page flows its rows into columns.
  ListBoxProteases.Height = 160;
  ListBoxGlycanGroups.Height = 70;
  CheckListETDGlycans.Height = 70;
  LbGlycanModifiers.Height = 60;
  LbGlycanModifications.Height = 90;
  GroupBoxGlycopeptides.Height = 470;
  GroupBoxReleasedGlycans.Height = 150;

  CbNuSens.SetVisible(false);
  Button25.SetVisible(false);
  Button25.SetEnabled(false);

  CbNonSpecificDigest.OnClick = [this] { CbNonSpecificDigestClick(); };
  CbTopDown.OnClick = [this] { CbTopDownClick(); };
  CbTNT.OnClick = [this] { CbTNTClick(); };
  CbL1Yiff.OnClick = [this] { CbL1YiffClick(); };
  CbYIFFBest.OnClick = [this] { CbYIFFBestClick(); };
  CbMinYIFF1Score.OnClick = [this] { CbMinYIFF1ScoreClick(); };
  CbYiffemAll.OnClick = [this] { CbYiffemAllClick(); };
  CbCID.OnClick = [this] { CbCIDClick(); };
  CbETD.OnClick = [this] { CbETDClick(); };
  CbAllowOverhead.OnClick = [this] { CbAllowOverheadClick(); };

  // The sub-page counts as shown only when the user can see it: its own tab becoming
  // active inside the parameters page, or the parameters page opening on it. Start-up
  // selects it while another main page is in front, which is no visit.
  AdvTabSheet1.OnShow = [this] {
    if (PageControlMain.ActivePage() == &TabSheetParameters) AdvTabSheet1Show();
  };
  TabSheetParameters.OnShow = [this] {
    if (PCSearchParameters.ActivePage() == &AdvTabSheet1) AdvTabSheet1Show();
  };
}

void TFormMain::CbNonSpecificDigestClick() {
  CbSemiDigest.SetChecked(false);
  ListBoxProteases.SetEnabled(!CbNonSpecificDigest.Checked());
  ListBoxProteases.ClearSelection();
}

void TFormMain::CbTopDownClick() {
  RbForwardAll.SetChecked(true);
  CbL1Yiff.SetChecked(false);
}

void TFormMain::CbTNTClick() {
  const bool three = CbTNT.Checked();
  // The result list window carries its own copy of the switch; it may not exist yet.
  if (FormOverscan) FormOverscan->CbProteinC.SetChecked(three);

  if (three) {
    const int64_t missed = ui::ReadWhole(Eskip, setting_range::As(setting_range::kCount, ui::WholeNumber::Text::Leading));
    if (missed < 3)
      ui::host().ShowMessage("Hint: You have selected only " + ui::IntToStr(missed) +
                             " missed cleavages for digest. This may be too few for double cross-links. "
                             "Consider increasing this value to 3");
  }
  ShowThirdPeptideColumns(three);
}

void TFormMain::ShowThirdPeptideColumns(bool show) {
  if (!FormOverscan) return;
  ui::StringGrid* grid = &FormOverscan->stringgridCrossLinked;
  for (const char* header : {"Protein C", "Peptide C", "Peptide C mass", "X-res CA", "X-res CB", "C above cutoff"}) {
    const int col = grid->ColumnByHeader(header);
    if (col >= 0) grid->SetColWidth(col, show ? 50 : 0);
  }
}

void TFormMain::CbL1YiffClick() {
  const bool on = CbL1Yiff.Checked();
  CbYIFFBest.SetEnabled(on);
  CbMinYIFF1Score.SetEnabled(on);
  EForwardYIFF.SetEnabled(on);
  EMinYIFF1Score.SetEnabled(on);
}

void TFormMain::CbYIFFBestClick() { CbYiffemAll.SetChecked(false); }

void TFormMain::CbMinYIFF1ScoreClick() { CbYiffemAll.SetChecked(false); }

void TFormMain::CbYiffemAllClick() {
  CbYIFFBest.SetChecked(false);
  CbMinYIFF1Score.SetChecked(false);
}

void TFormMain::CbCIDClick() {
  for (ui::CheckBox* box : {&CbBions, &CbYions, &CbAions}) box->SetChecked(CbCID.Checked());
}

void TFormMain::CbETDClick() {
  for (ui::CheckBox* box : {&CbCIons, &CbCmions, &CbCmmions, &CbZions, &CbZmions, &Cbzmmions})
    box->SetChecked(CbETD.Checked());
}

void TFormMain::CbAllowOverheadClick() {
  if (!CbAllowOverhead.Checked()) {
    MaxFragmentCharge = MaxPrecursorCharge;
    return;
  }
  // A bad overhead is the user's to correct: the strict read names the edit.
  const int64_t overhead = ui::ReadInt(EZoverhead);
  MaxFragmentCharge = ChargeWithOverhead(MaxPrecursorCharge, overhead);
  ui::LogInfo("Max charge of " + ui::IntToStr(MaxPrecursorCharge) + " alowed overhead of " +
              ui::IntToStr(MaxFragmentCharge - MaxPrecursorCharge));
}

void TFormMain::AdvTabSheet1Show() { SettingsTabVisited = true; }
