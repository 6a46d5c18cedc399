/*
 * Reads and saves files on POSIX. InputFile checks the name's kind with stat before opening, opens
 * without blocking, checks the kind again with fstat, and then reads in loops until end of file.
 * OutputFile::Open follows links to the real target and makes an exclusive temporary file beside
 * it. Write keeps the first error. Commit (or CommitWrittenByName, when a library wrote the file)
 * checks the temporary file, syncs it and closes it, and then Finish renames it over the target
 * and syncs the folder. A failed save's reason goes into a per-thread variable that
 * ReportUnwritableFile reads, and a test hook can stand in for any of the three disk steps.
 */
#include "ui/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <system_error>

#include "ui/host.h"
#include "ui/log.h"

namespace fs = std::filesystem;

namespace ui {

namespace {

// Why a file of this kind is no plain file, or null when it is one.
const char* KindFault(mode_t mode) {
  if (S_ISREG(mode)) return nullptr;
  if (S_ISDIR(mode)) return "it is a folder";
  if (S_ISFIFO(mode)) return "it is a pipe (FIFO)";
  if (S_ISCHR(mode) || S_ISBLK(mode)) return "it is a device";
  if (S_ISSOCK(mode)) return "it is a socket";
  return "it is not a plain file";
}

std::string OpenFault(int error) {
  // ENOTDIR means some part of the path is not a folder, and it is reported the same way as a
  // missing name.
  if (error == ENOENT || error == ENOTDIR) return "it does not exist";
  if (error == EACCES || error == EPERM) return "no read permission";
  // Any other error number is shown as the C library's own text for it.
  return std::strerror(error);
}

}  // namespace

InputFile::~InputFile() {
  if (fd_ >= 0) ::close(fd_);
}

bool InputFile::Open(const std::string& path, std::string& reason) {
  struct stat st {};
  // stat follows symbolic links, so a link to a plain file is accepted here.
  if (::stat(path.c_str(), &st) != 0) {
    reason = OpenFault(errno);
    return false;
  }
  if (const char* fault = KindFault(st.st_mode)) {
    reason = fault;
    return false;
  }
  // Non-blocking, in case the name was swapped for a pipe since the look above.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    reason = OpenFault(errno);
    return false;
  }
  // The name may have changed between stat and open, so the open descriptor is checked again. Its
  // kind's own text is given when it has one, otherwise the generic one.
  if (::fstat(fd, &st) != 0 || KindFault(st.st_mode)) {
    reason = KindFault(st.st_mode) ? KindFault(st.st_mode) : "it is not a plain file";
    ::close(fd);
    return false;
  }
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  ::posix_fadvise(fd, 0, 0, POSIX_FADV_SEQUENTIAL);
  // An earlier file is closed only after the new one has passed every check, so a failed Open
  // leaves the object exactly as it was.
  if (fd_ >= 0) ::close(fd_);
  fd_ = fd;
  // The size comes from fstat of the descriptor actually opened.
  size_ = static_cast<uint64_t>(st.st_size);
  failed_ = false;
  return true;
}

// Keeps reading until `bytes` bytes have arrived, read returns 0 (end of file), or an error
// occurs. EINTR is retried and does not count as a failure. For example, with 10 bytes wanted and
// reads of 6 and then 0, the result is 6 and Failed() stays false.
size_t InputFile::Read(char* into, size_t bytes) {
  size_t got = 0;
  while (fd_ >= 0 && got < bytes) {
    const ssize_t n = ::read(fd_, into + got, bytes - got);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) failed_ = true;
    if (n <= 0) break;
    got += static_cast<size_t>(n);
  }
  return got;
}

bool ReadWholeFile(const std::string& path, std::string& content) {
  std::string reason;
  return ReadWholeFile(path, content, reason);
}

bool ReadWholeFile(const std::string& path, std::string& content, std::string& reason) {
  InputFile in;
  if (!in.Open(path, reason)) return false;
  // The buffer is sized from the length at open time. If the file has shrunk since then, fewer
  // bytes arrive, and the resize below trims the buffer.
  std::string text(static_cast<size_t>(in.Size()), '\0');
  size_t got = in.Read(text.data(), text.size());
  // A file that grew since it was opened is read to its end.
  for (char more[1 << 16]; got == text.size() && !in.Failed();) {
    const size_t n = in.Read(more, sizeof more);
    if (n == 0) break;
    text.append(more, n);
    got += n;
  }
  if (in.Failed()) {
    reason = "a read error occurred";
    return false;
  }
  // The buffer is cut to the bytes actually read.
  text.resize(got);
  content = std::move(text);
  return true;
}

namespace {

// The reason for the last failed save on this thread. ReportUnwritableFile(path) reads it, and
// OutputFile::Open clears it.
thread_local std::string lastWriteFault;

// A file-size limit would otherwise end the program at the write that crosses it; ignored,
// that write fails with EFBIG and the save is reported like any other failed write.
void IgnoreFileSizeSignal() {
  // The static local makes the check run once per process. The signal is ignored only while it
  // still has its default disposition, so a handler installed elsewhere is left in place.
  static const bool done = [] {
    struct sigaction old {};
    if (::sigaction(SIGXFSZ, nullptr, &old) == 0 && old.sa_handler == SIG_DFL) ::signal(SIGXFSZ, SIG_IGN);
    return true;
  }();
  (void)done;
}

// Empty unless a test installs a hook through SetDiskStepHook.
DiskStepHook diskStepHook;

// The hook's answer for a step, 0 when no test watches.
int WatchedStep(DiskStep step, const std::string& path) { return diskStepHook ? diskStepHook(step, path) : 0; }

// The file a save really replaces: symbolic links followed, even to a file not there yet.
bool ResolveTarget(const std::string& path, std::string& target, std::string& reason) {
  // lstat fails for a name that is not there yet, and that name becomes the target as it stands.
  // After 40 links the chain is treated as a loop.
  fs::path p(path);
  for (int hops = 0; hops < 40; ++hops) {
    struct stat st {};
    if (::lstat(p.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) {
      target = p.string();
      return true;
    }
    std::error_code ec;
    const fs::path link = fs::read_symlink(p, ec);
    if (ec) {
      reason = ec.message();
      return false;
    }
    // A relative link is resolved from its own folder. For example, "data/run.vsr" pointing to
    // "../x.vsr" becomes "data/../x.vsr".
    p = link.is_absolute() ? link : p.parent_path() / link;
  }
  reason = "too many levels of symbolic links";
  return false;
}

}  // namespace

OutputFile::~OutputFile() { Discard(); }

// Finish empties temp_ after the rename, so this call (and the destructor) removes only a
// temporary file that was never renamed.
void OutputFile::Discard() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  if (!temp_.empty()) ::unlink(temp_.c_str());
  temp_.clear();
}

// Each Open starts afresh: the previous temporary file is removed, the counters are reset, and the
// thread's last fault is cleared.
bool OutputFile::Open(const std::string& path, std::string& reason) {
  IgnoreFileSizeSignal();
  lastWriteFault.clear();
  Discard();
  written_ = 0;
  error_ = 0;
  if (!ResolveTarget(path, target_, reason)) return false;
  const fs::path target(target_);
  // The file name is empty when the path ends in a separator, such as "out/".
  if (target.filename().empty()) {
    reason = "it is a folder";
    return false;
  }
  struct stat st {};
  const bool exists = ::stat(target_.c_str(), &st) == 0;
  if (exists && !S_ISREG(st.st_mode)) {
    reason = KindFault(st.st_mode);
    return false;
  }
  const fs::path dir = target.has_parent_path() ? target.parent_path() : fs::path(".");
  static std::mt19937 rng{std::random_device{}()};
  // The temporary name is the target's, cut where needed so that with its 11 more bytes it
  // still fits the folder's longest name.
  const long nameMax = ::pathconf(dir.c_str(), _PC_NAME_MAX);
  // The 11 bytes are the leading ".", the ".tmp" and up to 6 random digits. For example, a
  // NAME_MAX of 255 leaves 244 bytes of the target's name. If pathconf fails (returns -1) or
  // reports 11 or less, 255 is assumed instead.
  const size_t room = static_cast<size_t>(nameMax > 11 ? nameMax : 255) - 11;
  const std::string stem = target.filename().string().substr(0, room);
  for (int attempt = 0; attempt < 100 && fd_ < 0; ++attempt) {
    const std::string name = (dir / ("." + stem + ".tmp" + std::to_string(rng() % 1000000))).string();
    // O_EXCL means a file that already exists is never reused. An EEXIST result tries another
    // random name, up to 100 names in all.
    const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0 && errno == EEXIST) continue;
    if (fd < 0) {
      reason = std::strerror(errno);
      return false;
    }
    fd_ = fd;
    temp_ = name;
  }
  if (fd_ < 0) {
    reason = "no temporary file could be made beside it";
    return false;
  }
  // The old file's permission bits, including setuid, setgid and sticky, are copied. A new file
  // gets 0666 as modified by the umask.
  if (exists) ::fchmod(fd_, st.st_mode & 07777);
  return true;
}

// The first error is kept in error_, and later calls write nothing. A write that returns 0 is
// recorded as EIO so that the loop cannot spin.
bool OutputFile::Write(std::string_view bytes) {
  while (fd_ >= 0 && error_ == 0 && !bytes.empty()) {
    const ssize_t n = ::write(fd_, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      error_ = n < 0 ? errno : EIO;
      break;
    }
    written_ += static_cast<uint64_t>(n);
    bytes.remove_prefix(static_cast<size_t>(n));
  }
  return fd_ >= 0 && error_ == 0;
}

void SetDiskStepHook(DiskStepHook hook) { diskStepHook = std::move(hook); }

bool OutputFile::Finish(std::string& reason) {
  // A non-zero answer from the hook is used as the rename's error, and the rename is not done.
  const int renameError = WatchedStep(DiskStep::Rename, target_);
  if (renameError != 0 || ::rename(temp_.c_str(), target_.c_str()) != 0) {
    reason = std::strerror(renameError != 0 ? renameError : errno);
    Discard();
    return false;
  }
  // The temporary name now belongs to the target, so it is cleared and Discard will not unlink the
  // new file.
  temp_.clear();
  // The rename itself reaches the disk with its folder. The new file is in place by now, so
  // a folder that cannot sync does not make the save a failure.
  const fs::path target(target_);
  const std::string dirPath = target.has_parent_path() ? target.parent_path().string() : ".";
  // A hook answer skips the folder sync, but the save still counts as done.
  if (WatchedStep(DiskStep::SyncFolder, dirPath) != 0) return true;
  const int dir = ::open(dirPath.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir >= 0) {
    ::fsync(dir);
    ::close(dir);
  }
  return true;
}

namespace {

// The file's bytes on the disk before it is renamed over an old one: after a power loss the
// name holds the old file or the whole new one, never an empty file.
int SyncToDisk(int fd, const std::string& path) {
  // A non-zero answer from the hook is returned as the sync's error, and no sync is done.
  if (const int error = WatchedStep(DiskStep::SyncFile, path)) return error;
  while (::fsync(fd) != 0) {
    if (errno == EINTR) continue;
    // A file system that cannot sync (a pipe-like or special one) has nothing to lose.
    return errno == EINVAL || errno == EROFS ? 0 : errno;
  }
  return 0;
}

}  // namespace

// Checks three things before the rename: the size on disk must equal the bytes written, the sync
// must succeed, and the close must succeed. The first error found is the reason given.
bool OutputFile::Commit(std::string& reason) {
  if (fd_ < 0) {
    reason = "it was not opened";
    return false;
  }
  struct stat st {};
  if (error_ == 0 && (::fstat(fd_, &st) != 0 || static_cast<uint64_t>(st.st_size) != written_)) error_ = EIO;
  if (error_ == 0) error_ = SyncToDisk(fd_, temp_);
  const int fd = fd_;
  // fd_ is cleared before close so that Discard never closes the same descriptor a second time.
  fd_ = -1;
  if (::close(fd) != 0 && error_ == 0) error_ = errno;
  if (error_ != 0) {
    reason = std::strerror(error_);
    Discard();
    return false;
  }
  return Finish(reason);
}

// The library wrote the temporary file by name, so this object's own descriptor is only closed. An
// empty file counts as nothing written, and the file is opened again read-only just to sync it.
bool OutputFile::CommitWrittenByName(std::string& reason) {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  struct stat st {};
  if (temp_.empty() || ::stat(temp_.c_str(), &st) != 0 || st.st_size == 0) {
    reason = "nothing was written";
    Discard();
    return false;
  }
  const int fd = ::open(temp_.c_str(), O_RDONLY | O_CLOEXEC);
  const int error = fd < 0 ? errno : SyncToDisk(fd, temp_);
  if (fd >= 0) ::close(fd);
  if (error != 0) {
    reason = std::strerror(error);
    Discard();
    return false;
  }
  return Finish(reason);
}

bool WriteFileAtomic(const std::string& path, const std::string& content) {
  std::string reason;
  return WriteFileAtomic(path, content, reason);
}

bool WriteFileAtomic(const std::string& path, const std::string& content, std::string& reason) {
  OutputFile out;
  // Write's result is ignored by the comma operator because a failed write leaves error_ set, and
  // Commit reports that reason.
  const bool ok = out.Open(path, reason) && (out.Write(content), out.Commit(reason));
  if (!ok) NoteWriteFault(reason);
  return ok;
}

void NoteWriteFault(const std::string& reason) { lastWriteFault = reason; }

void ReportUnwritableFile(const std::string& path) { ReportUnwritableFile(path, lastWriteFault); }

void ReportUnwritableFile(const std::string& path, const std::string& reason) {
  // An empty reason leaves out the ": " part of the message.
  const std::string why = reason.empty() ? std::string() : ": " + reason;
  Log("Error: could not write " + path + why);
  host().ShowMessage("Could not write the file " + path + why);
}

bool FileExists(const std::string& path) {
  std::error_code ec;
  // Follows links and is true only for a plain file. An error such as no permission counts as
  // false.
  return fs::is_regular_file(path, ec);
}

std::string PlainFileFault(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return OpenFault(errno);
  const char* fault = KindFault(st.st_mode);
  return fault ? fault : "";
}

bool DirectoryExists(const std::string& path) {
  std::error_code ec;
  return fs::is_directory(path, ec);
}

std::string JoinPath(const std::string& dir, const std::string& name) {
  // An empty folder leaves the name unchanged, so a relative name stays relative.
  if (dir.empty()) return name;
  return (fs::path(dir) / name).string();
}

static std::string Lower(std::string s) {
  for (auto& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

std::string ResolvedPath(const std::string& path) {
  std::error_code ec;
  // weakly_canonical resolves the part of the path that exists and appends the rest as given. Any
  // error returns the input unchanged.
  const fs::path full = fs::weakly_canonical(fs::absolute(path, ec), ec);
  return ec ? path : full.string();
}

bool SamePathIgnoringCase(const std::string& a, const std::string& b) {
  // Only ASCII letters are folded, byte by byte, using the C locale's tolower.
  return Lower(ResolvedPath(a)) == Lower(ResolvedPath(b));
}

bool SameFile(const std::string& a, const std::string& b) {
  std::error_code ec;
  // fs::equivalent needs both names to exist. If either is missing, or the comparison fails, the
  // resolved paths are compared exactly.
  if (fs::exists(a, ec) && fs::exists(b, ec)) {
    const bool same = fs::equivalent(a, b, ec);
    if (!ec) return same;
  }
  return ResolvedPath(a) == ResolvedPath(b);
}

std::string FindFileNoCase(const std::string& dir, const std::string& name) {
  std::string exact = JoinPath(dir, name);
  if (FileExists(exact)) return exact;
  std::error_code ec;
  const std::string wanted = Lower(name);
  // The first entry in the folder's iteration order that matches wins. An error while listing
  // stops the search and gives the plain joined path.
  for (fs::directory_iterator it(dir.empty() ? "." : dir, ec), end; !ec && it != end; it.increment(ec)) {
    if (Lower(it->path().filename().string()) == wanted) return it->path().string();
  }
  return exact;
}

std::string WithExtension(const std::string& name, const std::string& extension) {
  // For example, "run.VSR" with ".vsr" is returned as it is, and "run" becomes "run.vsr".
  if (name.size() >= extension.size() && Lower(name.substr(name.size() - extension.size())) == Lower(extension))
    return name;
  return name + extension;
}

}  // namespace ui
