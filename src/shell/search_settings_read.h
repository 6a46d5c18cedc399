// Reads the main window's controls into the plain settings values of the algorithms,
// each control with the reading its setting has always had.
#pragma once
#include "model/main_window.h"
#include "model/search_settings.h"
#include "ui/numbers.h"

class TFormMain;

SearchSettings ReadSearchSettings(const TFormMain& form);
// Strict reads of an edit that keep the error instead of raising it; a whole number
// outside its range is an error as well.
StrictInt ReadStrictInt(const ui::Edit& edit, const ui::WholeNumber& range);
StrictFloat ReadStrictFloat(const ui::Edit& edit);
// The parts of the window the loaders write to.
MainWindowParts MainWindowPartsOf(TFormMain& form);
// Makes CurrentSearchSettings and MainWindow follow FormMain.
void InstallMainWindowHooks();
