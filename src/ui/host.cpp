/*
 * Keeps one process-wide current Host behind host(). It starts as a console host, SetHost replaces
 * it, and a null pointer brings the console host back. TestHost answers each dialog from the queue
 * the test filled and records what was asked. When a queue runs dry it throws UnansweredDialog, so
 * a forgotten answer fails loudly instead of hanging. ScopedTestHost installs a TestHost on
 * construction and puts the previous host back on destruction.
 */
#include "ui/host.h"

#include "ui/controls.h"

#include <algorithm>
#include <cstdio>

namespace ui {

namespace {

// Before a real host is installed (and in tools without a window) messages go to stderr
// and every question is answered with its safest button.
class ConsoleHost : public Host {
 public:
  void ShowMessage(const std::string& text) override { std::fprintf(stderr, "%s\n", text.c_str()); }
  // Cancel wins whenever it is offered, then No, else OK: Yes|No gets mbNo, Yes|No|Cancel gets
  // mbCancel, and defaultButton is ignored.
  MsgButton MessageDlg(const std::string& text, MsgType, MsgButtons buttons, MsgButton) override {
    std::fprintf(stderr, "%s\n", text.c_str());
    if (buttons & mbCancel) return mbCancel;
    if (buttons & mbNo) return mbNo;
    return mbOK;
  }
  std::vector<std::string> FileDialog(const FileDialogRequest&) override { return {}; }
  std::optional<uint32_t> ColorDialog(uint32_t) override { return std::nullopt; }
  std::optional<std::string> InputQuery(const std::string&, const std::string&, const std::string&) override {
    return std::nullopt;
  }
  void SetClipboardText(const std::string& text) override { clip_ = text; }
  // Only the plain-text form is kept, so ClipboardText returns it and the HTML is dropped.
  void SetClipboardHtml(const std::string&, const std::string& text) override { clip_ = text; }
  std::string ClipboardText() override { return clip_; }
  void SetClipboardImage(const std::string&, const std::string&) override {}
  void OpenUrl(const std::string&) override {}
  void SetKeepAwake(bool) override {}
  MemoryFigures Memory() override { return {}; }
  void ProcessMessages() override {}
  int ScreenWidth() override { return 1920; }
  int ScreenHeight() override { return 1080; }

 private:
  std::string clip_;
};

ConsoleHost consoleHost;
Host* current = &consoleHost;

}  // namespace

Host& host() { return *current; }
// Null falls back to the console host, so host() never dereferences a null pointer.
void SetHost(Host* h) { current = h ? h : &consoleHost; }

void TestHost::ShowMessage(const std::string& text) { messages.push_back(text); }

MsgButton TestHost::MessageDlg(const std::string& text, MsgType, MsgButtons, MsgButton defaultButton) {
  messages.push_back(text);
  // The text is recorded before the throw, so messages still shows the unanswered question.
  if (answers.empty()) throw UnansweredDialog("TestHost: no answer queued for \"" + text + "\"");
  MsgButton b = answers.front();
  answers.pop_front();
  if (b == mbNone && defaultButton == mbNone)
    throw UnansweredDialog("TestHost: Enter pressed at \"" + text + "\", which has no default button");
  // mbNone stands for Enter and yields the default; a queued answer is not checked against the
  // buttons offered.
  return b == mbNone ? defaultButton : b;
}

std::vector<std::string> TestHost::FileDialog(const FileDialogRequest& request) {
  fileRequests.push_back(request);
  if (files.empty()) throw UnansweredDialog("TestHost: no file answer queued for \"" + request.title + "\"");
  auto f = files.front();
  files.pop_front();
  return f;
}

std::optional<uint32_t> TestHost::ColorDialog(uint32_t) {
  if (colors.empty()) throw UnansweredDialog("TestHost: no colour answer queued");
  auto c = colors.front();
  colors.pop_front();
  return c;
}

std::optional<FontChoice> TestHost::FontDialog(const FontChoice&) {
  if (fonts.empty()) throw UnansweredDialog("TestHost: no font answer queued");
  auto f = fonts.front();
  fonts.pop_front();
  return f;
}

std::optional<std::string> TestHost::InputQuery(const std::string& caption, const std::string&,
                                                const std::string&) {
  if (inputs.empty()) throw UnansweredDialog("TestHost: no input queued for \"" + caption + "\"");
  auto s = inputs.front();
  inputs.pop_front();
  return s;
}

bool TestHost::PrinterSetup() {
  if (printerSetups.empty()) throw UnansweredDialog("TestHost: no printer dialog answer queued");
  const bool chosen = printerSetups.front();
  printerSetups.pop_front();
  return chosen;
}

void TestHost::ProcessMessages() {
  ++processMessagesCalls;
  if (pumpActions.empty()) return;
  // The action is moved out and popped before it runs, so an action that pumps again runs the next
  // action rather than itself.
  auto action = std::move(pumpActions.front());
  pumpActions.pop_front();
  action();
}

void TestHost::RunModal(Form& dialog) {
  modalWindows.push_back(dialog.Caption());
  // Visible is checked before each action, so a dialog already hidden runs none, and the queued
  // actions must end by hiding it.
  while (dialog.Visible()) {
    if (modalActions.empty())
      throw UnansweredDialog("TestHost: no action queued for the dialog \"" + dialog.Caption() + "\"");
    auto action = std::move(modalActions.front());
    modalActions.pop_front();
    action();
  }
}

bool TestHost::Shown(const std::string& text) const {
  return std::find(messages.begin(), messages.end(), text) != messages.end();
}

// The previous host is read before installing, so nested scopes restore in reverse order of
// creation.
ScopedTestHost::ScopedTestHost() : previous_(&host()) { SetHost(&host_); }
ScopedTestHost::~ScopedTestHost() { SetHost(previous_); }

}  // namespace ui
