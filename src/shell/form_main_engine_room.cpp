// The main window's "Engine room" page: developer tools.
#include "model/new_fragmentation.h"
#include "shell/form_main.h"

void TFormMain::WireEngineRoom() { BNewFragment.OnClick = [this] { BNewFragmentClick(); }; }

void TFormMain::BNewFragmentClick() { NewFragmentation(MSFragment); }
