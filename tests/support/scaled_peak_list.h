// A copy of an MGF peak list with every peak intensity multiplied by a factor: the same
// run written in other intensity units.
#pragma once
#include <cctype>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

inline void WriteScaledPeakList(const std::string& from, const std::string& to, double factor) {
  std::ifstream in(from);
  std::ofstream out(to);
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::istringstream fields(line);
    double mz = 0, intensity = 0;
    if (!line.empty() && std::isdigit(static_cast<unsigned char>(line[0])) && fields >> mz >> intensity) {
      std::string rest;
      std::getline(fields, rest);
      char text[96];
      std::snprintf(text, sizeof text, "%.6f %.6g", mz, intensity * factor);
      out << text << rest << "\n";
    } else {
      out << line << "\n";
    }
  }
}
