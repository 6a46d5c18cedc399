// The program-wide log. Lines go to the system-messages window once it exists; lines
// written before that (start-up runs before the window is created) are kept and
// handed over when the window attaches, so nothing is lost.
#pragma once
#include <functional>
#include <string>

namespace ui {

void Log(const std::string& line);
// Time of day + " - Status: " + text, and the other markers of the log's conventions.
void LogStatus(const std::string& text);
void LogInfo(const std::string& text);
// The time of day as log lines begin with it: "HH:MM:SS".
std::string TimeText();

// The window that shows the log attaches here; pending lines are replayed at once.
void AttachLogSink(std::function<void(const std::string&)> sink);
void DetachLogSink();

}  // namespace ui
