// The published linear identifications of the real albumin run: scan number to the plain
// peptide sequence (I read as L, as a search cannot tell them apart).
#pragma once
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

// I and L weigh the same: a search can tell them apart only by the protein.
inline std::string SameMass(std::string s) {
  for (char& c : s)
    if (c == 'I') c = 'L';
  return s;
}

// The linear target PSMs of the identification table: no second peptide, not a decoy.
inline std::map<std::string, std::string> PublishedLinearPsms(const std::string& csvPath) {
  std::ifstream csv(csvPath);
  std::string line;
  std::getline(csv, line);
  std::map<std::string, std::string> published;
  while (std::getline(csv, line)) {
    std::vector<std::string> f;
    std::stringstream fields(line);
    for (std::string cell; std::getline(fields, cell, ',');) f.push_back(cell);
    if (f.size() < 17 || !f[1].empty() || f[6] != "False") continue;
    std::string plain;
    for (char c : f[0])
      if (c >= 'A' && c <= 'Z') plain += c;
    published[f[16].substr(f[16].rfind('=') + 1)] = SameMass(plain);
  }
  return published;
}
