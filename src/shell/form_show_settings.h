// The window "Current search settings": a plain-text report of what a search started now
// would use, to read, print or save. It reads the main window and changes nothing.
#pragma once
#include "ui/controls.h"

class TFormShowSettings : public ui::Form {
 public:
  TFormShowSettings();

  ui::MainMenu MainMenu1{this, "MainMenu1"};
  ui::MenuItem Print1{&MainMenu1, "Print1", "Print"};
  ui::MenuItem PrintSettings1{&Print1, "PrintSettings1", "Print"};
  ui::MenuItem Printersetup1{&Print1, "Printersetup1", "Printer setup"};
  ui::MenuItem Save1{&MainMenu1, "Save1", "Save"};
  ui::MenuItem Saveas1{&Save1, "Saveas1", "Save as..."};
  ui::Memo MShowSettings{this, "MShowSettings"};
  ui::PrintDialog PrintDialog{this, "PrintDialog"};
  ui::SaveDialog SaveDialog{this, "SaveDialog"};

  // Empties the report and writes it again from the main window's controls and the lists.
  void UpdateMyReport();
  void PrintSettings1Click();
  void Printersetup1Click();
  void Saveas1Click();
};

extern TFormShowSettings* FormShowSettings;
