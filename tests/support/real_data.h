// Where the real (experimental) data sets lie: in the folder VOSKEL_REAL_DATA names when it is
// set (and only there, so a run can point it at a folder that does not exist), else beside the
// checkout, or beside the main checkout for a work tree one level further down. Empty when
// absent, so a test can skip. Call it from a test or from its fixture: the run without the
// data (cmake/without_real_data.cmake) picks out the tests that read it by those calls.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

inline std::string RealDataFolder(const std::string& name) {
  std::vector<std::filesystem::path> places;
  if (const char* set = std::getenv("VOSKEL_REAL_DATA"); set != nullptr && *set != '\0')
    places.push_back(std::filesystem::path(set) / name);
  else
    for (const char* up : {"/../shared/data/real/", "/../../shared/data/real/"})
      places.push_back(std::filesystem::path(std::string(VOSKEL_SOURCE_DIR) + up + name));
  for (const std::filesystem::path& dir : places)
    if (std::filesystem::is_directory(dir)) return std::filesystem::weakly_canonical(dir).string();
  return {};
}
