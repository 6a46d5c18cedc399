// The program-wide log. Lines go to the system-messages window once it exists; lines
// written before that (start-up runs before the window is created) are kept and
// handed over when the window attaches. The log keeps a run's first lines and its latest
// (LogBound), so a search of hours cannot fill the memory with it.
#pragma once
#include <functional>
#include <string>

#include "ui/strings.h"

namespace ui {

void Log(const std::string& line);
// Time of day + " - Status: " + text, and the other markers of the log's conventions.
void LogStatus(const std::string& text);
void LogInfo(const std::string& text);
void LogError(const std::string& text);
// The time of day as log lines begin with it: "HH:MM:SS".
std::string TimeText();

// What the log keeps: the first 20,000 lines (an ordinary search writes fewer: a
// cross-link search of a 4,350-protein proteome some 17,500) and the latest 10,000 (hours
// of progress lines), within 3 + 2 MiB of text; a line is cut at 8 KiB.
LineBound LogBound();

// The window that shows the log attaches here; pending lines are replayed at once.
void AttachLogSink(std::function<void(const std::string&)> sink);
void DetachLogSink();

}  // namespace ui
