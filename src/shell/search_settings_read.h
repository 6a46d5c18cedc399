// Reads the main window's controls into the plain settings values of the algorithms,
// each control with the reading its setting has always had.
#pragma once
#include "model/main_window.h"
#include "model/search_settings.h"

class TFormMain;

SearchSettings ReadSearchSettings(const TFormMain& form);
// The parts of the window the loaders write to.
MainWindowParts MainWindowPartsOf(TFormMain& form);
// Makes CurrentSearchSettings and MainWindow follow FormMain.
void InstallMainWindowHooks();
