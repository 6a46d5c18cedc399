// A text file written by the scan-set tools: the text is gathered in memory and handed to
// a ui::OutputFile a block at a time, so a failed write leaves no half file and the old
// file, if any, as it was. Failures are reported as every writer reports them (a log
// line and a message box naming the file and the reason).
#pragma once
#include <string>

#include "ui/files.h"

class ExportFile {
 public:
  // False, reported, when the file cannot be begun (no such folder, no permission).
  bool Open(const std::string& path);
  // The text not yet written; append to it.
  std::string& Text() { return text_; }
  // Writes the gathered text once it is large.
  void Flush() {
    if (text_.size() >= kBlockBytes) WriteOut();
  }
  // Writes the rest and puts the file in place; false, reported, when that failed.
  bool Commit();

 private:
  static constexpr size_t kBlockBytes = 1 << 20;
  void WriteOut();
  ui::OutputFile out_;
  std::string path_;
  std::string text_;
  bool open_ = false;
};
