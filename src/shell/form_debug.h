// The window "System messages": the program-wide log. Every part of the program appends
// lines to its memo; the user can read, save and copy them.
#pragma once
#include "ui/controls.h"

class TFormDebug : public ui::Form {
 public:
  TFormDebug();
  ~TFormDebug() override;

  ui::Memo Minfo{this, "Minfo", "Minfo"};
  ui::Panel PBottom{this, "PBottom", ui::Align::Bottom, 33};
  ui::Button Button1{&PBottom, "Button1", "S"};  // save
  ui::Button Button2{&PBottom, "Button2", "C"};  // copy
  ui::SaveDialog Dsave{this, "Dsave"};

  void Button1Click();
  void Button2Click();
  void MinfoKeyDown(ui::KeyEvent& key);
};

extern TFormDebug* FormDebug;
