// The settings pages' reactions to the user: the two decoy groups kept in step, proteases
// that offer the semi-specific digest, glycan lists that switch the glycan search on, and
// clicks in the modification and cross-linker grids that change what the search uses.
#include "model/globals.h"
#include "shell/form_main.h"
#include "ui/numbers.h"

void TFormMain::WireSettingReactions() {
  RbNoDecoys.OnClick = [this] { RbNoDecoysClick(); };
  RbNoDecoysF.OnClick = [this] { RbNoDecoysFClick(); };
  RbRevDecoys.OnClick = [this] { RbRevDecoysClick(); };
  RbRevdecoysF.OnClick = [this] { RbRevdecoysFClick(); };
  RbScramDecoys.OnClick = [this] { RbScramDecoysClick(); };
  RbScramDecoysF.OnClick = [this] { RbScramDecoysFClick(); };
  ListBoxProteases.OnClick = [this] { ListBoxProteasesClick(); };
  ListBoxGlycanGroups.OnClick = [this] { ListBoxGlycanGroupsClick(); };
  CheckListETDGlycans.OnClick = [this] { CheckListETDGlycansClick(); };
  CheckListETDGlycans.OnKeyDown = [this](ui::KeyEvent& key) { CheckListETDGlycansKeyDown(key); };
  EXranking.OnChange = [this] { EXrankingChange(); };
  Button12.SetHint("Clear selection");
  Button12.OnClick = [this] { Button12Click(); };
  // The cell-click handler flips the modification boxes itself.
  SgModifications.BoxesFlippedByCellClick = true;
  SgModifications.OnClickCell = [this](int col, int row) { SgModificationsClickCell(col, row); };
  SgXlinkers.OnCheckBoxClick = [this](int col, int row, bool state) { SgXlinkersCheckBoxClick(col, row, state); };
}

// Checking a radio button fires its click; the partner's click then finds its partner
// already checked, so the pair settles after one step.
void TFormMain::RbNoDecoysClick() { RbNoDecoysF.SetChecked(RbNoDecoys.Checked()); }
void TFormMain::RbNoDecoysFClick() { RbNoDecoys.SetChecked(RbNoDecoysF.Checked()); }
void TFormMain::RbRevDecoysClick() { RbRevdecoysF.SetChecked(RbRevDecoys.Checked()); }
void TFormMain::RbRevdecoysFClick() { RbRevDecoys.SetChecked(RbRevdecoysF.Checked()); }
void TFormMain::RbScramDecoysClick() { RbScramDecoysF.SetChecked(RbScramDecoys.Checked()); }
void TFormMain::RbScramDecoysFClick() { RbScramDecoys.SetChecked(RbScramDecoysF.Checked()); }

void TFormMain::ListBoxProteasesClick() {
  const int current = ListBoxProteases.ItemIndex();
  if (current == 1 || current == 2) {
    CbSemiDigest.SetEnabled(true);
    CbSemiDigest.SetChecked(true);
  } else {
    // A box the user cannot reach must not stay ticked for a protease that cannot use it.
    CbSemiDigest.SetEnabled(false);
    CbSemiDigest.SetChecked(false);
  }
}

void TFormMain::ListBoxGlycanGroupsClick() {
  CbAutoGlycanthrope.SetChecked(true);
  CbIncludeFragGlycans.SetChecked(true);
}

void TFormMain::CheckListETDGlycansClick() {
  CbAutoGlycanthrope.SetChecked(true);
  CbIncludeETDGlycans.SetChecked(true);
}

void TFormMain::CheckListETDGlycansKeyDown(ui::KeyEvent& key) {
  if (!key.ctrl || key.shift || key.alt) return;
  if (key.key == 'A') {
    CheckListETDGlycans.SelectAll();
    key.handled = true;
  } else if (key.key == 'N') {
    CheckListETDGlycans.ClearSelection();
    key.handled = true;
  }
}

void TFormMain::EXrankingChange() { RbXTopProteins.SetChecked(true); }

void TFormMain::SgModificationsClickCell(int col, int row) {
  if (row < SgModifications.FixedRows() || !SgModifications.HasCheckBox(col, row)) return;
  const int include = SgModifications.ColumnByHeader("Include");
  const int fixed = SgModifications.ColumnByHeader("Fixed mod");
  if (col != include && col != fixed) return;
  const bool now = !SgModifications.CheckBoxState(col, row);
  SgModifications.SetCheckBoxState(col, row, now);
  if (col == fixed) SgModifications.SetCell(SgModifications.ColumnByHeader("Priority"), row, now ? "0" : "1");
}

void TFormMain::Button12Click() {
  const int include = SgModifications.ColumnByHeader("Include");
  for (int row = SgModifications.FixedRows(); row < SgModifications.RowCount(); ++row)
    if (SgModifications.HasCheckBox(include, row)) SgModifications.SetCheckBoxState(include, row, false);
}

void TFormMain::SgXlinkersCheckBoxClick(int col, int row, bool state) {
  if (col != SgXlinkers.ColumnByHeader("Selected")) return;
  int64_t entry = 0;
  // A row whose number does not name a cross-linker changes nothing.
  if (!ui::TryStrToInt(SgXlinkers.Cells(SgXlinkers.ColumnByHeader("#"), row), entry)) return;
  if (entry < 1 || entry >= static_cast<int64_t>(Crosslinkers.size())) return;
  Crosslinkers[static_cast<size_t>(entry)].Selected = state;
}
