/*
 * Builds the log window: its memo receives every log line through a sink registered in the
 * constructor and removed in the destructor, and its two buttons save the memo's lines to a chosen
 * file or copy them to the clipboard.
 */
#include "shell/form_debug.h"

#include "ui/host.h"
#include "ui/log.h"

TFormDebug* FormDebug = nullptr;

TFormDebug::TFormDebug() : ui::Form("FormDebug", "System messages", 560, 291) {
  Minfo.Alignment = ui::Align::Client;
  Minfo.ReadOnly = true;
  Minfo.Lines.Bound(ui::LogBound());
  Button1.Alignment = ui::Align::Right;
  Button2.Alignment = ui::Align::Right;
  SetColor(0xC8E7F0);
  AlphaBlendValue = 240;
  CenterOnShow = true;
  Button1.OnClick = [this] { Button1Click(); };
  Button2.OnClick = [this] { Button2Click(); };
  Minfo.OnKeyDown = [this](ui::KeyEvent& k) { MinfoKeyDown(k); };
  // From now on every log line lands here, the ones written before first.
  ui::AttachLogSink([this](const std::string& line) { Minfo.Lines.Add(line); });
}

// The sink captures this window, so it has to go when the window does.
TFormDebug::~TFormDebug() { ui::DetachLogSink(); }

void TFormDebug::Button1Click() {
  // A cancelled dialog writes nothing.
  if (!Dsave.Execute()) return;
  if (!Minfo.Lines.SaveToFile(Dsave.FileName))
    ui::host().ShowMessage("Could not write " + Dsave.FileName);
}

void TFormDebug::Button2Click() {
  Minfo.SelectAll();
  ui::host().SetClipboardText(Minfo.Lines.Text());
  ui::host().ShowMessage("Lines copied to clipboard");
}

void TFormDebug::MinfoKeyDown(ui::KeyEvent& key) {
  if (key.ctrl && key.key == 'A') {
    Minfo.SelectAll();
    key.handled = true;
  }
}
