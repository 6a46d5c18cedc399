// The desktop's door to the outside: ui::Host with Qt dialogs, the system clipboard and
// the Qt event loop. Needs a QApplication.
#pragma once
#include "ui/host.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

class QPrinter;

namespace desktop {

class QtHost : public ui::Host {
 public:
  void ShowMessage(const std::string& text) override;
  // Escape or the window's close button answer mbCancel, whatever the buttons.
  ui::MsgButton MessageDlg(const std::string& text, ui::MsgType type, ui::MsgButtons buttons,
                           ui::MsgButton defaultButton = ui::mbNone) override;
  std::vector<std::string> FileDialog(const ui::FileDialogRequest& request) override;
  std::optional<uint32_t> ColorDialog(uint32_t initial) override;
  std::optional<ui::FontChoice> FontDialog(const ui::FontChoice& initial) override;
  std::optional<std::string> InputQuery(const std::string& caption, const std::string& prompt,
                                        const std::string& initial) override;
  void SetClipboardText(const std::string& text) override;
  void SetClipboardHtml(const std::string& html, const std::string& text) override;
  std::string ClipboardText() override;
  // PNG bytes go to the clipboard as an image; SVG bytes as SVG and as a drawn image.
  void SetClipboardImage(const std::string& bytes, const std::string& mimeType) override;
  void OpenUrl(const std::string& url) override;
  // Through Qt's print support; where no printer is installed (and the printer dialog chose
  // no file) the user names a PDF file the text is printed into.
  bool PrintText(const std::string& title, const std::string& text) override;
  bool PrinterSetup() override;
  // Linux desktops offer no portable request to stay awake; the flag is only kept.
  void SetKeepAwake(bool on) override { keepAwake_ = on; }
  bool KeepAwake() const { return keepAwake_; }
  QtHost();
  ~QtHost() override;
  // From /proc/self/status (VmRSS) and /proc/meminfo (MemTotal, MemAvailable).
  ui::MemoryFigures Memory() override;
  void ProcessMessages() override;
  // Lets the dialog's window, application-modal, take the user's input until it is hidden.
  void RunModal(ui::Form& dialog) override;
  int ScreenWidth() override;
  int ScreenHeight() override;

 private:
  QPrinter& Printer();  // made at the first print, kept for the next
  bool keepAwake_ = false;
  std::unique_ptr<QPrinter> printer_;
};

// Prints the text as a PDF file, saved as every file is (beside it first, synced, renamed
// into place); false, with the reason, when it could not be written. Leaves the printer
// printing to `path`.
bool PrintTextToPdf(QPrinter& printer, const std::string& title, const std::string& text, const std::string& path,
                    std::string& reason);

// Reads the figures from the two /proc files' contents; separate so it can be checked.
ui::MemoryFigures ParseMemoryFigures(const std::string& selfStatus, const std::string& memInfo);

}  // namespace desktop
