#include "ui/files.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <system_error>

#include "ui/host.h"
#include "ui/log.h"

namespace fs = std::filesystem;

namespace ui {

bool ReadWholeFile(const std::string& path, std::string& content) {
  // A folder opens as a stream whose end lies at the largest offset there is, and a pipe
  // has no end to seek: only a plain file is read.
  if (!FileExists(path)) return false;
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  in.seekg(0, std::ios::end);
  auto size = in.tellg();
  if (size < 0) return false;
  content.resize(static_cast<size_t>(size));
  in.seekg(0, std::ios::beg);
  in.read(content.data(), size);
  return static_cast<bool>(in) || in.eof();
}

bool WriteFileAtomic(const std::string& path, const std::string& content) {
  fs::path target(path);
  fs::path dir = target.has_parent_path() ? target.parent_path() : fs::path(".");
  static std::mt19937 rng{std::random_device{}()};
  fs::path tmp = dir / (target.filename().string() + ".tmp" + std::to_string(rng() % 1000000));
  {
    std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
    if (!out) return false;
    out.write(content.data(), static_cast<std::streamsize>(content.size()));
    out.flush();
    if (!out) {
      out.close();
      std::error_code ec;
      fs::remove(tmp, ec);
      return false;
    }
  }
  std::error_code ec;
  fs::rename(tmp, target, ec);
  if (ec) {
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

}  // namespace ui
