// The checkout the benchmark was built from: the shipped definition files lie in its data
// folder. Fixed at configure time, so it holds whatever folder the benchmark runs in.
#pragma once
#include <filesystem>

inline std::filesystem::path RepositoryRoot() { return std::filesystem::path(VOSKEL_SOURCE_DIR); }
