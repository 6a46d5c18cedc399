#include "input/definition_file.h"

#include <cctype>
#include <cfloat>
#include <cmath>
#include <filesystem>
#include <system_error>

#include "ui/files.h"
#include "ui/log.h"
#include "ui/numbers.h"

std::optional<DefinitionFile> ReadDefinitionFile(const std::string& dir, const std::string& name) {
  const std::string path = ui::FindFileNoCase(dir, name);
  std::string content;
  if (!ui::FileExists(path) || !ui::ReadWholeFile(path, content)) return std::nullopt;

  return DefinitionFileFromText(name, content);
}

DefinitionFile DefinitionFileFromText(const std::string& name, const std::string& content) {
  DefinitionFile file;
  file.name = name;
  // Editors on the desktop may put a UTF-8 byte order mark before the first line; left in
  // place it would hide a first "@" or "<XL>" line and lose that record.
  size_t start = content.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0;
  while (start < content.size()) {
    size_t end = content.find('\n', start);
    if (end == std::string::npos) end = content.size();
    std::string line = content.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    file.lines.push_back(std::move(line));
    start = end + 1;
  }
  return file;
}

std::string WorkingFolder() {
  std::error_code ec;
  return std::filesystem::current_path(ec).string();
}

void ReportSkipped(const DefinitionFile& file, int lineNo, const std::string& reason) {
  ReportProblem(file, lineNo, reason + "; line skipped");
}

void ReportProblem(const DefinitionFile& file, int lineNo, const std::string& problem) {
  ui::LogInfo(file.name + ", line " + std::to_string(lineNo) + ": " + problem);
}

std::optional<float> ReadMass(std::string_view text) {
  double value = 0;
  if (!ui::TryStrToFloat(text, value) || !std::isfinite(value) || std::fabs(value) > FLT_MAX) return std::nullopt;
  return static_cast<float>(value);
}

std::optional<int32_t> ReadCount(std::string_view text) {
  int64_t value = 0;
  if (!ui::TryStrToInt(text, value) || value < INT32_MIN || value > INT32_MAX) return std::nullopt;
  return static_cast<int32_t>(value);
}

bool IsCommentOrShort(std::string_view line, size_t minLength) {
  return line.size() < minLength || (!line.empty() && line.front() == '#');
}

bool IsResiduePattern(std::string_view text) {
  if (text.empty()) return false;
  for (char c : text) {
    if (std::isalpha(static_cast<unsigned char>(c)) || c == '*' || c == '?' || c == '[' || c == ']') continue;
    return false;
  }
  return true;
}
