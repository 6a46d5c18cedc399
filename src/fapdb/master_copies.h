// The two master copies of the database folder (database/mastercopy.abs for spectral
// databases, database/YiffMaster.abs for FAP templates), which every new database and
// template file is copied from. Both database windows keep them out of every write and
// never work on them; both ask before a database or template file is replaced; and a
// master copy is judged by the window's schema check before anything is made of it.
#pragma once
#include <functional>
#include <string>

#include "db/database.h"
#include "ui/files.h"

extern const char* const kMasterCopyHint;  // "Hint! You cannot work directly on the master-copy"

// Whether `path` is one of the master copies of `databaseFolder`, reached by any name: its
// final path (links followed, letter case ignored) or a file name of a master copy.
bool IsMasterCopy(const std::string& databaseFolder, const std::string& path);

// Whether `path` may be written: true when there is no such file or the user confirms
// that it is replaced.
bool MayReplaceFile(const std::string& path);

// Why an open database is not what its window works on, "" when it is (the windows'
// schema checks).
using SchemaCheck = std::function<std::string(db::Database&)>;

// A new file begun as a copy of a master copy, under a temporary name beside its target:
// the copy is judged by the schema check before anything else is done, so a missing or
// damaged master copy leaves the target as it was. Whatever is written into TempPath()
// goes in place by PutInPlace; a file never put in place is removed.
class MasterCopyFile {
 public:
  // Raises ui::InputError "Cannot copy <master> to <target>: <reason>" when the copy
  // cannot be made, and "The master copy <master> is not <kind>: <fault>" when the
  // check refuses it (`kind`: "a database of identified scans", "a template database").
  MasterCopyFile(const std::string& master, std::string target, const SchemaCheck& check, const std::string& kind);
  const std::string& TempPath() const { return out_.TempPath(); }
  // Closes `holder` (the window's database, which the new file may replace) and renames
  // the file into place. When that fails, `reopen` runs if `holder` was open, and
  // ui::InputError "Cannot write <target>: <reason>" is raised.
  void PutInPlace(db::Database& holder, const std::function<void()>& reopen);

 private:
  std::string target_;
  ui::OutputFile out_;
};
