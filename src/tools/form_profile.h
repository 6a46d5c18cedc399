// The window "Glyco profiling". So far it holds what choosing data files writes: the two
// lists of file names the profiles are drawn from.
#pragma once
#include "ui/controls.h"

class TFormProfile : public ui::Form {
 public:
  TFormProfile() : ui::Form("FormProfile", "Glyco profiling", 800, 600) {}

  ui::ListBox FileListA{this, "FileListA"};
  ui::ListBox FileListB{this, "FileListB"};
};

extern TFormProfile* FormProfile;
