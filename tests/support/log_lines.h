// Reading the program's log in tests.
#pragma once
#include <cctype>
#include <string>

#include "shell/form_debug.h"

// Log lines that begin with a time of day ("HH:MM:SS - ") followed by `text`.
inline int TimedLogLines(const std::string& text) {
  int n = 0;
  for (const std::string& line : FormDebug->Minfo.Lines.Items()) {
    const bool timed = line.size() >= 11 && std::isdigit(static_cast<unsigned char>(line[0])) && line[2] == ':' &&
                       line[5] == ':' && line.compare(8, 3, " - ") == 0;
    n += timed && line.compare(11, text.size(), text) == 0;
  }
  return n;
}
