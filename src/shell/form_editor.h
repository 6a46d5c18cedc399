// The window "Editor": a definition file of the data folder as plain text, to change and
// write back. Saving writes the file only; the lists already loaded stay as they are
// until the program starts again.
#pragma once
#include <string>

#include "ui/controls.h"

class TFormEditor : public ui::Form {
 public:
  TFormEditor();

  ui::MainMenu MainMenu1{this, "MainMenu1"};
  ui::MenuItem File1{&MainMenu1, "File1", "File"};
  ui::MenuItem Save1{&File1, "Save1", "Save"};
  ui::Memo Memo1{this, "Memo1"};

  // Full path of the file shown last; empty until a file was opened.
  std::string CurrentEditorFile;

  // Each opens its file of the data folder (found by name in any letter case); the caller
  // shows the window first. A missing file says "File not found." and changes nothing.
  void EditProteases();
  void EditModifications();
  void EditCrossLinkers();
  void EditContaminants();
  void EditGlycans();
  void EditETDGlycans();
  void EditGlycanModifications();
  void EditReleasedGlycanModifiers();
  void EditFragments();
  void EditItraQ();

  void Save1Click();
  // Closing asks whether to save the open file; the answer never keeps the window open.
  void FormClose();

 private:
  void OpenDataFile(const std::string& name);
  // Writes the lines (CR LF) through a temporary file; false, reported, when it failed.
  bool WriteCurrentFile();
};

extern TFormEditor* FormEditor;
