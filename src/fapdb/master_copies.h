// The two master copies of the database folder (database/mastercopy.abs for spectral
// databases, database/YiffMaster.abs for FAP templates), which every new database and
// template file is copied from. Both database windows keep them out of every write and
// never work on them; and both ask before a database or template file is replaced.
#pragma once
#include <string>

extern const char* const kMasterCopyHint;  // "Hint! You cannot work directly on the master-copy"

// Whether `path` is one of the master copies of `databaseFolder`, reached by any name: its
// final path (links followed, letter case ignored) or a file name of a master copy.
bool IsMasterCopy(const std::string& databaseFolder, const std::string& path);

// Whether `path` may be written: true when there is no such file or the user confirms
// that it is replaced.
bool MayReplaceFile(const std::string& path);
