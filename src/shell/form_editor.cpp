/*
 * Edits the program's definition files as plain text: each Edit method names one file of the data
 * folder, OpenDataFile loads it into the memo and remembers its path, and both the Save menu item
 * and closing the window write the memo back to that path through WriteCurrentFile.
 */
#include "shell/form_editor.h"

#include "model/settings.h"
#include "ui/files.h"
#include "ui/host.h"

TFormEditor* FormEditor = nullptr;

TFormEditor::TFormEditor() : ui::Form("FormEditor", "Editor", 700, 520) {
  Menu = &MainMenu1;
  Memo1.Alignment = ui::Align::Client;
  Memo1.WordWrap = false;
  Save1.OnClick = [this] { Save1Click(); };
  OnClose = [this] { FormClose(); };
}

void TFormEditor::EditProteases() { OpenDataFile("proteases.txt"); }
void TFormEditor::EditModifications() { OpenDataFile("modifications.txt"); }
void TFormEditor::EditCrossLinkers() { OpenDataFile("crosslinkers.txt"); }
void TFormEditor::EditContaminants() { OpenDataFile("contaminants.txt"); }
void TFormEditor::EditGlycans() { OpenDataFile("glycan_templates.txt"); }
void TFormEditor::EditETDGlycans() { OpenDataFile("ETD-glycans.txt"); }
void TFormEditor::EditGlycanModifications() { OpenDataFile("GlycanModifications.txt"); }
void TFormEditor::EditReleasedGlycanModifiers() { OpenDataFile("ReleasedGlycanModifiers.txt"); }
void TFormEditor::EditFragments() { OpenDataFile("fragments.txt"); }
void TFormEditor::EditItraQ() { OpenDataFile("Itraq.txt"); }

void TFormEditor::OpenDataFile(const std::string& name) {
  const std::string path = ui::FindFileNoCase(DataDir, name);
  // Checked before reading, so a file that does not exist gets the short message instead of a read
  // failure.
  if (!ui::FileExists(path)) {
    ui::host().ShowMessage("File not found.");
    return;
  }
  std::string content, reason;
  if (!ui::ReadWholeFile(path, content, reason)) {
    ui::host().ShowMessage("The file " + path + " could not be read: " + reason);
    return;
  }
  Memo1.Lines.SetText(content);
  // The path is recorded only after a successful read, so a failed open leaves the memo and the
  // previous save target as they were.
  CurrentEditorFile = path;
  SetCaption("Current file: " + path);
}

bool TFormEditor::WriteCurrentFile() {
  if (Memo1.Lines.SaveToFile(CurrentEditorFile)) return true;
  ui::ReportUnwritableFile(CurrentEditorFile);
  return false;
}

void TFormEditor::Save1Click() {
  if (CurrentEditorFile.empty()) {
    ui::host().ShowMessage("No file is open: open one with its \"E\" button first.");
    return;
  }
  // Success is reported here; a failure was already reported inside WriteCurrentFile.
  if (WriteCurrentFile()) ui::host().ShowMessage("Changes saved");
}

void TFormEditor::FormClose() {
  // Nothing was opened, so there is nothing to ask about.
  if (CurrentEditorFile.empty()) return;
  if (ui::host().MessageDlg("Save changes before exit ?", ui::MsgType::Confirmation, ui::mbOK | ui::mbCancel) !=
      ui::mbOK)
    return;
  if (WriteCurrentFile()) ui::host().ShowMessage("Changes saved ok!");
}
