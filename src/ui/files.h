// File helpers shared by every reader and writer: whole-file reads, writes that never
// leave a half file behind, and data-folder names matched without regard to case.
#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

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

// A file being saved. It is written to a temporary file beside the file the name leads to
// (a symbolic link is followed to the file it points to) and renamed over that file by
// Commit, once the writes, the close and the size all check out; until then, and on any
// failure, the old file stays as it was. The new file keeps the old one's permission bits.
// Left without Commit, the temporary file is removed.
class OutputFile {
 public:
  OutputFile() = default;
  ~OutputFile();
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  bool Open(const std::string& path, std::string& reason);
  // False once any write failed; Commit then gives the reason.
  bool Write(std::string_view bytes);
  // For a library that writes the file by name: it rewrites the temporary file, which
  // must be closed again before CommitWrittenByName.
  const std::string& TempPath() const { return temp_; }
  bool Commit(std::string& reason);
  bool CommitWrittenByName(std::string& reason);

 private:
  bool Finish(std::string& reason);
  void Discard();

  std::string target_, temp_;
  int fd_ = -1;
  uint64_t written_ = 0;
  int error_ = 0;
};

// The steps by which a commit reaches the disk, in their order: the temporary file synced,
// renamed over the target, the folder synced. A test may watch them; a non-zero answer
// is taken as that step's error number instead of doing it. An empty hook ends watching.
enum class DiskStep { SyncFile, Rename, SyncFolder };
using DiskStepHook = std::function<int(DiskStep step, const std::string& path)>;
void SetDiskStepHook(DiskStepHook hook);

// False for anything but a readable plain file (a folder, a pipe, a missing name).
bool ReadWholeFile(const std::string& path, std::string& content);
// The same, with the reason when it fails ("it is a folder", "no read permission", ...).
bool ReadWholeFile(const std::string& path, std::string& content, std::string& reason);
// Writes the content through an OutputFile. On failure the reason is also kept for
// ReportUnwritableFile.
bool WriteFileAtomic(const std::string& path, const std::string& content);
// The same, with the reason when it fails ("File too large", "it is a folder", ...).
bool WriteFileAtomic(const std::string& path, const std::string& content, std::string& reason);
// What a writer says when its file could not be written: a log line and a message box,
// "Could not write the file <path>: <reason>"; without a reason given, the reason of the
// last failed write of this thread.
void ReportUnwritableFile(const std::string& path);
void ReportUnwritableFile(const std::string& path, const std::string& reason);
// Notes why a write failed, for a writer whose caller reports it later.
void NoteWriteFault(const std::string& reason);
bool FileExists(const std::string& path);
// Empty for a plain file; else what the name is instead ("it does not exist", "it is a
// folder", "it is a pipe (FIFO)", ...).
std::string PlainFileFault(const std::string& path);
bool DirectoryExists(const std::string& path);
// Joins a folder and a name with the platform's separator.
std::string JoinPath(const std::string& dir, const std::string& name);
// The path of `name` inside `dir`, matching the name without regard to letter case;
// the plain joined path when no entry matches (so a caller's "not found" names it).
std::string FindFileNoCase(const std::string& dir, const std::string& name);
// The absolute path with links resolved as far as the path exists; the name itself when
// that fails.
std::string ResolvedPath(const std::string& path);
// Whether two names lead to the same file, their absolute forms compared without regard
// to letter case (as a case-blind file system would): the guard of a file that must not
// be overwritten.
bool SamePathIgnoringCase(const std::string& a, const std::string& b);
// Whether two names lead to one file as the file system decides: one file on the disk when
// both exist (links followed; letter case only where the file system ignores it), else the
// same absolute path once links are resolved. "run.abs" and "RUN.abs" are two files here.
bool SameFile(const std::string& a, const std::string& b);
// The name with the extension (".VSR") appended, unless it already ends in it, in any
// letter case: a save dialog's "run" and "run.vsr" both give one extension.
std::string WithExtension(const std::string& name, const std::string& extension);

}  // namespace ui
