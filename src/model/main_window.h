// The parts of the main window that loading and long loops write to: the progress bar
// and activity label, and the lists the definition files fill. The shell publishes them
// when it makes the window; every pointer is null while no main window exists. Settings
// are never read from here (see search_settings.h).
#pragma once
#include "ui/controls.h"
#include "ui/grid.h"

struct MainWindowParts {
  ui::ProgressBar* progress = nullptr;             // PgProgress
  ui::Label* activity = nullptr;                   // Lprogress
  ui::ProgressBar* currentProtein = nullptr;       // PbCurrentProtein
  ui::ListBox* proteases = nullptr;                // ListBoxProteases
  ui::StringGrid* modifications = nullptr;         // SgModifications
  ui::StringGrid* organisms = nullptr;             // SgOrganisms
  ui::StringGrid* crosslinkers = nullptr;          // SgXlinkers
  ui::ListBox* etdGlycans = nullptr;               // CheckListETDGlycans
  ui::ListBox* glycanModifications = nullptr;      // LbGlycanModifications
  ui::ListBox* glycanModifiers = nullptr;          // LbGlycanModifiers
  ui::SaveDialog* saveDialog = nullptr;            // SaveDialog1
};

MainWindowParts MainWindow();
void SetMainWindowSource(MainWindowParts (*source)());

// The progress bar's range and position; nothing without a main window.
void SetProgressMax(int maximum);
void SetProgressPosition(int position);
bool HasMainWindow();
