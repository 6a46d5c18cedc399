/*
 * Recognises the master copies, asks before a file is overwritten, and builds new files from a
 * master copy. MasterCopyFile copies the master into a temporary output beside the target, opens
 * that copy read-only and runs the caller's schema check on it. PutInPlace then closes the holder
 * database and renames the copy into place, reopening the holder when the rename fails.
 */
#include "fapdb/master_copies.h"

#include <cctype>
#include <filesystem>
#include <utility>

#include "input/fasta_writers.h"
#include "ui/dispatch.h"
#include "ui/files.h"
#include "ui/host.h"

namespace fs = std::filesystem;

const char* const kMasterCopyHint = "Hint! You cannot work directly on the master-copy";

namespace {

const char* const kMasterNames[] = {"mastercopy.abs", "yiffmaster.abs"};

// The cast to unsigned char keeps bytes above 127 from reaching std::tolower as negative values,
// which it does not accept; only the ASCII letters change under the default locale.
std::string Lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

}  // namespace

// Two tests per master name: the bare file name, so "C:/any/YiffMaster.abs" matches from any
// folder, and the resolved path against the master file found in the folder.
bool IsMasterCopy(const std::string& databaseFolder, const std::string& path) {
  const std::string name = Lower(fs::path(path).filename().string());
  for (const char* master : kMasterNames) {
    if (name == master) return true;
    // A link or another spelling of the folder leads to the same file; the folder may
    // hold the master under any letter case.
    if (ui::SamePathIgnoringCase(path, ui::FindFileNoCase(databaseFolder, master))) return true;
  }
  return false;
}

bool MayReplaceFile(const std::string& path) {
  std::error_code ec;
  // The error_code overload throws nothing: when existence cannot be determined it returns false,
  // so the write is allowed without asking.
  if (!fs::exists(path, ec)) return true;
  return ui::host().MessageDlg("File " + path + " already exists. Ok to overwrite ?", ui::MsgType::Confirmation,
                               ui::mbOK | ui::mbCancel) == ui::mbOK;
}

MasterCopyFile::MasterCopyFile(const std::string& master, std::string target, const SchemaCheck& check,
                               const std::string& kind)
    : target_(std::move(target)) {
  std::string reason;
  // The second step runs only when the first succeeds; either failure fills `reason` for the same
  // error text.
  if (!out_.Open(target_, reason) || !CopyFileInto(master, out_, reason))
    throw ui::InputError("Cannot copy " + master + " to " + target_ + ": " + reason);
  // The copy is judged, not the master: what is checked is what goes in place.
  db::Database copy;
  copy.SetFileName(out_.TempPath());
  const std::string fault = copy.OpenReadOnly() ? check(copy) : "it could not be opened as a database";
  copy.Close();
  if (!fault.empty()) throw ui::InputError("The master copy " + master + " is not " + kind + ": " + fault);
}

void MasterCopyFile::PutInPlace(db::Database& holder, const std::function<void()>& reopen) {
  // The holder is closed before the commit because the target may be the very file it holds. It is
  // reopened only if it was open before, and the state is recorded before Close.
  const bool wasOpen = holder.Connected();
  holder.Close();
  std::string reason;
  if (out_.CommitWrittenByName(reason)) return;
  if (wasOpen) reopen();
  throw ui::InputError("Cannot write " + target_ + ": " + reason);
}
