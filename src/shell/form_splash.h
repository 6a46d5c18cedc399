// The about window: the program's name, its version as the main window's title bar
// shows it, and what the program is for.
#pragma once
#include <string>

#include "ui/controls.h"

inline constexpr const char* kProgramName = "Voskel";
inline constexpr const char* kVersionText = "version 22.08";

class TFormSplash : public ui::Form {
 public:
  TFormSplash() : ui::Form("FormSplash", "About Voskel", 380, 120) {}

  ui::Label LProgram{this, "LProgram", kProgramName};
  ui::Label LVersion{this, "LVersion", kVersionText};
  ui::Label LPurpose{this, "LPurpose",
                     "Identifies peptides, proteins, modifications and cross-links in tandem mass spectra."};
};

extern TFormSplash* FormSplash;
