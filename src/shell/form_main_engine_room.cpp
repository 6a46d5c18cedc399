// The main window's "Engine room" page: developer tools.
#include "model/new_fragmentation.h"
#include "model/unique_peptides.h"
#include "shell/form_main.h"

void TFormMain::WireEngineRoom() {
  BNewFragment.OnClick = [this] { BNewFragmentClick(); };
  Button42.OnClick = [this] { Button42Click(); };
}

void TFormMain::Button42Click() { AnnotateUniquePeptides(); }

void TFormMain::BNewFragmentClick() { NewFragmentation(MSFragment); }
