/*
 * Loads the label definitions, shows the picked label's mass and reporter ions, and tags scans
 * with that label. Picking a list item makes that label the only active one and ticks Include in
 * search. TagScans uses the list's current item as an index into ItraqLabels, so it relies on
 * PopulateItraQ having filled both in the same order.
 */
#include "tools/form_itraq.h"

#include "input/itraq_file.h"
#include "model/globals.h"
#include "model/settings.h"
#include "shell/form_editor.h"
#include "tools/itraq_tagging.h"
#include "ui/host.h"
#include "ui/numbers.h"

TFormItraq::TFormItraq() : ui::Form("FormItraq", "ITRAQ", 420, 360) {
  GroupBoxLabel.Alignment = ui::Align::Left;
  GroupBoxLabel.Width = 200;
  LbItraQ.Alignment = ui::Align::Client;
  MItraQ.Alignment = ui::Align::Client;
  MItraQ.ReadOnly = true;
  LbItraQ.OnClick = [this] { LbItraQClick(); };
  BEditItraQ.OnClick = [this] { BEditItraQClick(); };
}

void TFormItraq::PopulateItraQ() {
  // Both lists are emptied first, so a missing file leaves no stale labels behind.
  ItraqLabels.clear();
  LbItraQ.Items.Clear();
  const auto file = ReadDefinitionFile(WorkingFolder(), "Itraq.txt");
  if (!file) {
    ui::host().ShowMessage("Error: iTRAQ label file Itraq.txt not found in " + WorkingFolder());
    return;
  }
  ReadItraqFile(*file);
  for (const TItraQ& label : ItraqLabels) LbItraQ.Items.Add(label.name);
}

void TFormItraq::LbItraQClick() {
  const int chosen = LbItraQ.ItemIndex();
  if (chosen < 0 || static_cast<size_t>(chosen) >= ItraqLabels.size()) return;
  // Clears every other label, so at most one is active.
  for (TItraQ& label : ItraqLabels) label.Active = false;
  const TItraQ& label = ItraqLabels[static_cast<size_t>(chosen)];
  ItraqLabels[static_cast<size_t>(chosen)].Active = true;
  MItraQ.Lines.Clear();
  MItraQ.Lines.Add("Mass: " + ui::FormatFloat("#.###", label.mass));
  MItraQ.Lines.Add("");
  MItraQ.Lines.Add("Reporter ions: ");
  for (float mz : label.RI) MItraQ.Lines.Add(ui::FormatFloat("#.###", mz));
  // Picking a label also ticks Include in search.
  CbItraQ.SetChecked(true);
}

void TFormItraq::BEditItraQClick() {
  FormEditor->Show();
  FormEditor->EditItraQ();
}

void TFormItraq::TagScans() {
  const int chosen = LbItraQ.ItemIndex();
  if (chosen < 0 || static_cast<size_t>(chosen) >= ItraqLabels.size()) return;
  // Passes the state of the Only box as it is when tagging runs.
  TagScansWithLabel(ItraqLabels[static_cast<size_t>(chosen)], ToleranceDa, CbItraQOnly.Checked());
}
