// File helpers shared by every reader and writer: whole-file reads, writes that never
// leave a half file behind, and data-folder names matched without regard to case.
#pragma once
#include <string>

namespace ui {

// False for anything but a readable plain file (a folder, a pipe, a missing name).
bool ReadWholeFile(const std::string& path, std::string& content);
// Writes to a temporary file in the same folder and renames it into place.
bool WriteFileAtomic(const std::string& path, const std::string& content);
// What a writer says when its file could not be written: a log line and a message box.
void ReportUnwritableFile(const std::string& path);
bool FileExists(const std::string& path);
bool DirectoryExists(const std::string& path);
// Joins a folder and a name with the platform's separator.
std::string JoinPath(const std::string& dir, const std::string& name);
// The path of `name` inside `dir`, matching the name without regard to letter case;
// the plain joined path when no entry matches (so a caller's "not found" names it).
std::string FindFileNoCase(const std::string& dir, const std::string& name);

}  // namespace ui
