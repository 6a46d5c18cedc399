// The window "FormBrowser": the web pages the program points to (the protein-database
// lookups). No browser engine runs inside the program: the view hands the page to the
// desktop's web browser and names the page it sent there.
#pragma once
#include <string>

#include "ui/controls.h"

class TFormBrowser : public ui::Form {
 public:
  TFormBrowser();

  ui::Panel PTop{this, "PTop", ui::Align::Top, 33};
  ui::Edit Eaddress{&PTop, "Eaddress", ""};
  ui::Button Button1{&PTop, "Button1", "Go!"};
  ui::Panel WebBrowser{this, "WebBrowser", ui::Align::Client};
  ui::Label LPage{&WebBrowser, "LPage", ""};

  // Opens the address in Eaddress; an empty address opens nothing.
  void Button1Click();
  // What a lookup does: the address into Eaddress, opened, and the window shown.
  void ShowPage(const std::string& address);
};

extern TFormBrowser* FormBrowser;
