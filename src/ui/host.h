// The one door to the outside world: message boxes, file and colour dialogs, the
// clipboard, printing, web pages, keep-awake, memory figures and the message pump of long loops.
// The desktop front end implements it with Qt; tests use TestHost.
#pragma once
#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace ui {

class Form;

enum class MsgType { Warning, Error, Information, Confirmation, Custom };

enum MsgButton : unsigned {
  mbNone = 0,
  mbYes = 1 << 0,
  mbNo = 1 << 1,
  mbOK = 1 << 2,
  mbCancel = 1 << 3,
  mbAbort = 1 << 4,
  mbRetry = 1 << 5,
  mbIgnore = 1 << 6,
  mbAll = 1 << 7,
  mbNoToAll = 1 << 8,
  mbYesToAll = 1 << 9,
};
using MsgButtons = unsigned;

struct FileDialogRequest {
  bool save = false;
  bool multiSelect = false;
  std::string title;
  std::string filter;       // "MGF files|*.mgf|All files|*.*"
  std::string initialDir;
  std::string fileName;
  std::string defaultExt;
};

// A font as the font dialog offers it.
struct FontChoice {
  std::string name;
  int sizePt = 0;
};

struct MemoryFigures {
  uint64_t processBytes = 0;
  uint64_t totalPhysBytes = 0;
  uint64_t availPhysBytes = 0;
};

class Host {
 public:
  virtual ~Host() = default;
  virtual void ShowMessage(const std::string& text) = 0;
  // Returns the button pressed; closing the box counts as mbCancel. Enter presses
  // `defaultButton` (one of `buttons`); with mbNone the host picks the usual one.
  virtual MsgButton MessageDlg(const std::string& text, MsgType type, MsgButtons buttons,
                               MsgButton defaultButton = mbNone) = 0;
  // Chosen files; empty when the user cancelled.
  virtual std::vector<std::string> FileDialog(const FileDialogRequest& request) = 0;
  virtual std::optional<uint32_t> ColorDialog(uint32_t initial) = 0;
  // The font chosen; nullopt when cancelled (or where the host has no such dialog).
  virtual std::optional<FontChoice> FontDialog(const FontChoice&) { return std::nullopt; }
  // A line of text asked from the user; nullopt when cancelled.
  virtual std::optional<std::string> InputQuery(const std::string& caption, const std::string& prompt,
                                                const std::string& initial) = 0;
  virtual void SetClipboardText(const std::string& text) = 0;
  // An HTML fragment with its plain-text form, for programs that paste either.
  virtual void SetClipboardHtml(const std::string& html, const std::string& text) = 0;
  virtual std::string ClipboardText() = 0;
  // An image already encoded (PNG or SVG bytes) with its MIME type.
  virtual void SetClipboardImage(const std::string& bytes, const std::string& mimeType) = 0;
  virtual void OpenUrl(const std::string& url) = 0;
  // Prints a plain text, one line per line, on the current printer under the job name
  // `title`; false when nothing was printed (no printer, or the user gave up).
  virtual bool PrintText(const std::string& /*title*/, const std::string& /*text*/) { return false; }
  // The printer dialog: the choice becomes the current printer for the next print; false
  // when cancelled.
  virtual bool PrinterSetup() { return false; }
  virtual void SetKeepAwake(bool on) = 0;
  virtual MemoryFigures Memory() = 0;
  virtual void ProcessMessages() = 0;
  // Runs the messages of a window just shown as a dialog (Form::ShowModal) until it is
  // hidden. A host without windows returns at once.
  virtual void RunModal(Form& /*dialog*/) {}
  virtual int ScreenWidth() = 0;
  virtual int ScreenHeight() = 0;
};

Host& host();
void SetHost(Host* h);  // the host is not owned

// Raised when a test forgot to queue a dialog's answer; Dispatch lets it through.
class UnansweredDialog : public std::logic_error {
 public:
  using std::logic_error::logic_error;
};

// Answers from queues a test fills, and records every message shown.
class TestHost : public Host {
 public:
  std::vector<std::string> messages;            // ShowMessage and MessageDlg texts, in order
  std::deque<MsgButton> answers;                // for MessageDlg; mbNone presses Enter
  std::deque<std::vector<std::string>> files;   // for FileDialog; an empty vector cancels
  std::deque<std::optional<uint32_t>> colors;
  std::deque<std::optional<FontChoice>> fonts;
  std::deque<std::optional<std::string>> inputs;
  std::vector<FileDialogRequest> fileRequests;
  std::string clipboard;
  std::string clipboardImage;
  std::string clipboardHtml;
  std::vector<std::string> openedUrls;
  std::vector<std::string> printed;    // every text printed, in order
  std::deque<bool> printerSetups;      // for PrinterSetup; false cancels
  bool keepAwake = false;
  int processMessagesCalls = 0;
  // What the user does while a long loop lets window messages run: each pump runs the
  // first queued action.
  std::deque<std::function<void()>> pumpActions;
  // What the user does in a window shown as a dialog: its loop runs the queued actions in
  // turn until the window is hidden, and fails the test when it runs out first.
  std::deque<std::function<void()>> modalActions;
  std::vector<std::string> modalWindows;  // captions of the dialogs shown, in order
  int screenWidth = 1920;
  int screenHeight = 1080;
  MemoryFigures memory;  // what Memory() reports

  void ShowMessage(const std::string& text) override;
  // An answer of mbNone is the question's default button, and fails a question without one.
  MsgButton MessageDlg(const std::string& text, MsgType type, MsgButtons buttons,
                       MsgButton defaultButton = mbNone) override;
  std::vector<std::string> FileDialog(const FileDialogRequest& request) override;
  std::optional<uint32_t> ColorDialog(uint32_t initial) override;
  std::optional<FontChoice> FontDialog(const FontChoice& initial) override;
  std::optional<std::string> InputQuery(const std::string& caption, const std::string& prompt,
                                        const std::string& initial) override;
  void SetClipboardText(const std::string& text) override { clipboard = text; }
  void SetClipboardHtml(const std::string& html, const std::string& text) override {
    clipboardHtml = html;
    clipboard = text;
  }
  std::string ClipboardText() override { return clipboard; }
  void SetClipboardImage(const std::string& bytes, const std::string&) override { clipboardImage = bytes; }
  void OpenUrl(const std::string& url) override { openedUrls.push_back(url); }
  bool PrintText(const std::string&, const std::string& text) override {
    printed.push_back(text);
    return true;
  }
  bool PrinterSetup() override;
  void SetKeepAwake(bool on) override { keepAwake = on; }
  MemoryFigures Memory() override { return memory; }
  void ProcessMessages() override;
  void RunModal(Form& dialog) override;
  int ScreenWidth() override { return screenWidth; }
  int ScreenHeight() override { return screenHeight; }

  bool Shown(const std::string& text) const;  // was this exact message shown?
};

// Installs a TestHost for the lifetime of the object.
class ScopedTestHost {
 public:
  ScopedTestHost();
  ~ScopedTestHost();
  TestHost* operator->() { return &host_; }
  TestHost& operator*() { return host_; }

 private:
  TestHost host_;
  Host* previous_;
};

}  // namespace ui
