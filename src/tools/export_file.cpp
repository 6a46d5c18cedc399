/*
 * Open discards old text and begins the output, Flush hands full blocks over, and Commit writes
 * the rest and puts the file in place; until the next Open, Commit returns false.
 */
#include "tools/export_file.h"

bool ExportFile::Open(const std::string& path) {
  path_ = path;
  text_.clear();
  std::string reason;
  open_ = out_.Open(path, reason);
  if (!open_) ui::ReportUnwritableFile(path, reason);
  return open_;
}

void ExportFile::WriteOut() {
  out_.Write(text_);
  text_.clear();
}

bool ExportFile::Commit() {
  if (!open_) return false;
  // open_ is cleared before writing, so a second Commit returns false even when this one failed.
  open_ = false;
  WriteOut();
  std::string reason;
  if (out_.Commit(reason)) return true;
  ui::ReportUnwritableFile(path_, reason);
  return false;
}
