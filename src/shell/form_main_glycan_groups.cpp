// The glycan group list of the glycosylation page, read from the template file once at
// start-up; the templates of the selected group are read separately.
#include "input/glycan_templates.h"
#include "model/settings.h"
#include "shell/form_main.h"

void TFormMain::LoadGlycanTemplateGroups() {
  ListBoxGlycanGroups.Items.Clear();
  auto file = ReadDefinitionFile(DataDir, "glycan_templates.txt");
  if (!file) return;
  for (const std::string& name : ReadGlycanGroupNames(*file)) ListBoxGlycanGroups.Items.Add(name);
  if (ListBoxGlycanGroups.Items.Count() > 0) ListBoxGlycanGroups.SetItemIndex(0);
}
