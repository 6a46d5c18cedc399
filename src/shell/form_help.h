// The window "Help": numbered help texts from help.txt in the data folder.
//
// help.txt: a line "#" starts an entry, the next line is its number, the lines after it
// are its text up to and including a line "*". Lines are compared as they stand ("# "
// starts nothing); lines outside an entry are free for comments; a number may be used by
// several entries, which then all show. A number line that is not a number makes an entry
// no call asks for.
#pragma once
#include "ui/controls.h"

class TFormHelp : public ui::Form {
 public:
  TFormHelp();

  ui::RichEdit REHelp{this, "REHelp"};

  // Shows the text of every entry numbered MyEntry, in file order, and shows the window;
  // without help.txt the box stays empty and the window is not shown.
  void LoadHelp(int MyEntry);
};

extern TFormHelp* FormHelp;
