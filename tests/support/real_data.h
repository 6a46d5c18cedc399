// Where the real (experimental) data sets lie: beside the checkout, or beside the main
// checkout for a work tree one level further down. Empty when absent, so a test can skip.
#pragma once

#include <filesystem>
#include <string>

inline std::string RealDataFolder(const std::string& name) {
  for (const char* up : {"/../shared/data/real/", "/../../shared/data/real/"}) {
    const std::filesystem::path dir = std::filesystem::path(std::string(VOSKEL_SOURCE_DIR) + up + name);
    if (std::filesystem::is_directory(dir)) return std::filesystem::weakly_canonical(dir).string();
  }
  return {};
}
