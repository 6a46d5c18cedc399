// The published identifications of the real albumin run: the linear ones as scan number to
// the plain peptide sequence (I read as L, as a search cannot tell them apart), the
// cross-linked ones as residue pairs.
#pragma once
#include <algorithm>
#include <fstream>
#include <map>
#include <set>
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

// The residue pairs (smaller first) of the target cross-link PSMs, placed by finding each
// peptide in `sequence`; PSMs whose peptides are not found there are left out.
inline std::set<std::pair<int, int>> PublishedCrosslinkSites(const std::string& csvPath, const std::string& sequence) {
  std::ifstream csv(csvPath);
  std::string line;
  std::getline(csv, line);
  std::set<std::pair<int, int>> sites;
  auto plain = [](const std::string& p) {
    std::string r;
    for (char c : p)
      if (c >= 'A' && c <= 'Z') r += c;
    return r;
  };
  while (std::getline(csv, line)) {
    std::vector<std::string> f;
    std::stringstream fields(line);
    for (std::string cell; std::getline(fields, cell, ',');) f.push_back(cell);
    if (f.size() < 8 || f[1].empty() || f[6] != "False" || f[7] != "False") continue;
    const size_t a = sequence.find(plain(f[0])), b = sequence.find(plain(f[1]));
    if (a == std::string::npos || b == std::string::npos) continue;
    const int ra = static_cast<int>(a) + std::stoi(f[2]), rb = static_cast<int>(b) + std::stoi(f[3]);
    sites.insert({std::min(ra, rb), std::max(ra, rb)});
  }
  return sites;
}
