// File helpers shared by every reader and writer: whole-file reads, writes that never
// leave a half file behind, and data-folder names matched without regard to case.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

namespace ui {

// A plain file open for reading. Open checks what the name is before it opens anything and
// refuses a folder, a pipe, a device or a socket, so a reader never waits on a writer that
// does not come; the reason it gives reads after "could not be read: ".
class InputFile {
 public:
  InputFile() = default;
  ~InputFile();
  InputFile(const InputFile&) = delete;
  InputFile& operator=(const InputFile&) = delete;

  bool Open(const std::string& path, std::string& reason);
  // Up to `bytes` bytes; fewer only at the end of the file (or on a read error: Failed()).
  size_t Read(char* into, size_t bytes);
  // The length when opened.
  uint64_t Size() const { return size_; }
  bool Failed() const { return failed_; }

 private:
  int fd_ = -1;
  uint64_t size_ = 0;
  bool failed_ = false;
};

// False for anything but a readable plain file (a folder, a pipe, a missing name).
bool ReadWholeFile(const std::string& path, std::string& content);
// The same, with the reason when it fails ("it is a folder", "no read permission", ...).
bool ReadWholeFile(const std::string& path, std::string& content, std::string& reason);
// Writes to a temporary file in the same folder and renames it into place.
bool WriteFileAtomic(const std::string& path, const std::string& content);
// The same, with the reason when it fails ("No such file or directory", ...).
bool WriteFileAtomic(const std::string& path, const std::string& content, std::string& reason);
// What a writer says when its file could not be written: a log line and a message box.
void ReportUnwritableFile(const std::string& path);
bool FileExists(const std::string& path);
bool DirectoryExists(const std::string& path);
// Joins a folder and a name with the platform's separator.
std::string JoinPath(const std::string& dir, const std::string& name);
// The path of `name` inside `dir`, matching the name without regard to letter case;
// the plain joined path when no entry matches (so a caller's "not found" names it).
std::string FindFileNoCase(const std::string& dir, const std::string& name);
// The name with the extension (".VSR") appended, unless it already ends in it, in any
// letter case: a save dialog's "run" and "run.vsr" both give one extension.
std::string WithExtension(const std::string& name, const std::string& extension);

}  // namespace ui
