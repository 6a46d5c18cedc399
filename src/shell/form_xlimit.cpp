/*
 * Shows the loaded proteins in a multi-select list that mirrors their SelectedForCrosslink flags,
 * and writes the selection back to the flags after each change by the user. Every change made by
 * hand first switches the main window to manual selection through RbXManual. SelectAll and TopOnly
 * hand off directly to the protein-selection code; TopOnly passes the count read from EXranking.
 */
#include "shell/form_xlimit.h"

#include "crosslink/protein_selection.h"
#include "model/globals.h"
#include "shell/form_main.h"
#include "shell/setting_ranges.h"
#include "ui/busy.h"
#include "ui/numbers.h"

TFormXlimit::TFormXlimit() : ui::Form("FormXlimit", "Select proteins to include in cross-link search", 625, 412) {
  OnShow = [this] { FormShow(); };
  BIncludeAll.OnClick = [this] { BIncludeAllClick(); };
  BIncludeNone.OnClick = [this] { BIncludeNoneClick(); };
  ListBoxLimit.OnClick = [this] { ListBoxLimitClick(); };
  RbLimiting.OnClick = [this] { ChooseManual(); };
  RbIncluding.OnClick = [this] { ChooseManual(); };
}

void TFormXlimit::FormShow() {
  // The list is rebuilt on every show so it follows the current Proteins, with item i - 1 standing
  // for Proteins[i].
  ListBoxLimit.Items.Clear();
  for (size_t i = 1; i < Proteins.size(); ++i) ListBoxLimit.Items.Add(Proteins[i].Name);
  // Selections are set only after every item has been added, so each index exists.
  for (size_t i = 1; i < Proteins.size(); ++i)
    if (Proteins[i].SelectedForCrosslink) ListBoxLimit.SetSelected(static_cast<int>(i) - 1, true);
}

void TFormXlimit::BIncludeAllClick() {
  // While the program is busy the click changes nothing, neither the radio button nor the flags.
  if (ui::RefusedWhileBusy()) return;
  ChooseManual();
  ListBoxLimit.SelectAll();
  StoreSelection();
}

void TFormXlimit::BIncludeNoneClick() {
  if (ui::RefusedWhileBusy()) return;
  ChooseManual();
  ListBoxLimit.ClearSelection();
  StoreSelection();
}

void TFormXlimit::ListBoxLimitClick() {
  if (ui::RefusedWhileBusy()) return;
  ChooseManual();
  StoreSelection();
}

void TFormXlimit::SelectAll() { SelectAllProteinsForCrosslink(); }

void TFormXlimit::TopOnly() { SelectTopProteinsForCrosslink(ui::ReadWhole(FormMain->EXranking, setting_range::kCount)); }

void TFormXlimit::ChooseManual() {
  // Does nothing when FormMain is null.
  if (FormMain != nullptr) FormMain->RbXManual.SetChecked(true);
}

void TFormXlimit::StoreSelection() {
  // Only a list that still shows the loaded proteins speaks for them.
  if (static_cast<size_t>(ListBoxLimit.Items.Count()) + 1 != Proteins.size()) return;
  for (size_t i = 1; i < Proteins.size(); ++i)
    Proteins[i].SelectedForCrosslink = ListBoxLimit.Selected(static_cast<int>(i) - 1);
}
