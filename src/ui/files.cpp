#include "ui/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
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
  if (error == ENOENT || error == ENOTDIR) return "it does not exist";
  if (error == EACCES || error == EPERM) return "no read permission";
  return std::strerror(error);
}

}  // namespace

InputFile::~InputFile() {
  if (fd_ >= 0) ::close(fd_);
}

bool InputFile::Open(const std::string& path, std::string& reason) {
  struct stat st {};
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
  if (::fstat(fd, &st) != 0 || KindFault(st.st_mode)) {
    reason = KindFault(st.st_mode) ? KindFault(st.st_mode) : "it is not a plain file";
    ::close(fd);
    return false;
  }
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  ::posix_fadvise(fd, 0, 0, POSIX_FADV_SEQUENTIAL);
  if (fd_ >= 0) ::close(fd_);
  fd_ = fd;
  size_ = static_cast<uint64_t>(st.st_size);
  failed_ = false;
  return true;
}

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
  text.resize(got);
  content = std::move(text);
  return true;
}

bool WriteFileAtomic(const std::string& path, const std::string& content) {
  std::string reason;
  return WriteFileAtomic(path, content, reason);
}

bool WriteFileAtomic(const std::string& path, const std::string& content, std::string& reason) {
  fs::path target(path);
  fs::path dir = target.has_parent_path() ? target.parent_path() : fs::path(".");
  static std::mt19937 rng{std::random_device{}()};
  fs::path tmp = dir / (target.filename().string() + ".tmp" + std::to_string(rng() % 1000000));
  {
    errno = 0;
    std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
    if (!out) {
      reason = errno ? std::strerror(errno) : "it could not be created";
      return false;
    }
    out.write(content.data(), static_cast<std::streamsize>(content.size()));
    out.flush();
    if (!out) {
      reason = errno ? std::strerror(errno) : "the write failed";
      out.close();
      std::error_code ec;
      fs::remove(tmp, ec);
      return false;
    }
  }
  std::error_code ec;
  fs::rename(tmp, target, ec);
  if (ec) {
    reason = ec.message();
    fs::remove(tmp, ec);
    return false;
  }
  return true;
}

void ReportUnwritableFile(const std::string& path) {
  Log("Error: could not write " + path);
  host().ShowMessage("Could not write the file " + path);
}

bool FileExists(const std::string& path) {
  std::error_code ec;
  return fs::is_regular_file(path, ec);
}

bool DirectoryExists(const std::string& path) {
  std::error_code ec;
  return fs::is_directory(path, ec);
}

std::string JoinPath(const std::string& dir, const std::string& name) {
  if (dir.empty()) return name;
  return (fs::path(dir) / name).string();
}

static std::string Lower(std::string s) {
  for (auto& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

std::string FindFileNoCase(const std::string& dir, const std::string& name) {
  std::string exact = JoinPath(dir, name);
  if (FileExists(exact)) return exact;
  std::error_code ec;
  const std::string wanted = Lower(name);
  for (fs::directory_iterator it(dir.empty() ? "." : dir, ec), end; !ec && it != end; it.increment(ec)) {
    if (Lower(it->path().filename().string()) == wanted) return it->path().string();
  }
  return exact;
}

std::string WithExtension(const std::string& name, const std::string& extension) {
  if (name.size() >= extension.size() && Lower(name.substr(name.size() - extension.size())) == Lower(extension))
    return name;
  return name + extension;
}

}  // namespace ui
