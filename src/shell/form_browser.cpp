/*
 * Holds the single browser window: ShowPage writes an address into the edit field and goes through
 * the same open step as the Go button, then shows the window.
 */
#include "shell/form_browser.h"

#include "shell/form_main.h"
#include "ui/host.h"

TFormBrowser* FormBrowser = nullptr;

TFormBrowser::TFormBrowser() : ui::Form("FormBrowser", "FormBrowser", 640, 200) {
  Eaddress.Alignment = ui::Align::Client;
  Button1.Alignment = ui::Align::Right;
  CenterOnShowOver = FormMain;
  Button1.OnClick = [this] { Button1Click(); };
}

void TFormBrowser::Button1Click() {
  const std::string address = Eaddress.Text();
  if (address.empty()) return;
  ui::host().OpenUrl(address);
  LPage.SetCaption("Opened in your web browser: " + address);
}

void TFormBrowser::ShowPage(const std::string& address) {
  Eaddress.SetText(address);
  Button1Click();
  Show();
}
