/*
 * Helpers shared by the definition-file readers: locating a file and splitting it into lines,
 * strict parsing of masses and counts, and per-file problem logging with a cap. ReadDefinitionFile
 * finds the path without regard to case, reads it and hands the text to DefinitionFileFromText;
 * readers then report unusable lines through ReportSkipped or ReportProblem, which count against
 * the file's mutable reported field.
 */
#include "input/definition_file.h"

#include <cctype>
#include <cfloat>
#include <cmath>
#include <filesystem>
#include <system_error>

#include "input/line_text.h"
#include "ui/files.h"
#include "ui/log.h"
#include "ui/numbers.h"

std::optional<DefinitionFile> ReadDefinitionFile(const std::string& dir, const std::string& name) {
  const std::string path = ui::FindFileNoCase(dir, name);
  std::error_code ec;
  // The error_code overload throws nothing; a filesystem error counts as no file.
  if (!std::filesystem::exists(path, ec)) return std::nullopt;
  std::string content, reason;
  if (!ReadTextFile(path, content, reason)) {
    ui::Log("Error: " + path + " could not be read: " + reason);
    return std::nullopt;
  }
  // A blank file is only logged; it is still returned, holding no usable line.
  if (TrimView(content).empty()) ui::Log("Error: " + path + " is empty");
  return DefinitionFileFromText(name, content);
}

DefinitionFile DefinitionFileFromText(const std::string& name, const std::string& content) {
  DefinitionFile file;
  file.name = name;
  // Editors on the desktop may put a UTF-8 byte order mark before the first line; left in
  // place it would hide a first "@" or "<XL>" line and lose that record.
  std::string_view text = content;
  if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
  ForEachLine(text, true, [&](std::string_view line) { file.lines.emplace_back(line); });
  return file;
}

std::string WorkingFolder() {
  std::error_code ec;
  // On error the error_code overload returns an empty path, so an empty string.
  return std::filesystem::current_path(ec).string();
}

void ReportSkipped(const DefinitionFile& file, int lineNo, const std::string& reason) {
  ReportProblem(file, lineNo, reason + "; line skipped");
}

void ReportProblem(const DefinitionFile& file, int lineNo, const std::string& problem) {
  // reported is mutable so a const file can count; report kShown + 1 logs only the notice, and
  // every later one logs nothing.
  ++file.reported;
  if (file.reported == BadLineLog::kShown + 1)
    ui::LogInfo(file.name + ": more than " + std::to_string(BadLineLog::kShown) + " bad lines; the rest are not shown");
  if (file.reported > BadLineLog::kShown) return;
  ui::LogInfo(file.name + ", line " + std::to_string(lineNo) + ": " + problem);
}

void RepeatedNames::Note(const DefinitionFile& file, int lineNo, const std::string& what) {
  // try_emplace keeps the first line number of a name, so every repeat points back to where it
  // first appeared.
  const auto [first, isNew] = firstLine_.try_emplace(what, lineNo);
  if (!isNew)
    ReportProblem(file, lineNo,
                  ClipForLog(what) + " is given before, on line " + std::to_string(first->second) + "; both are kept");
}

std::optional<float> ReadMass(std::string_view text) {
  double value = 0;
  // Checked in double before narrowing to float; NaN and infinities are refused and exactly ±1e6
  // passes.
  if (!ui::TryStrToFloat(text, value) || !std::isfinite(value) || std::fabs(value) > kMaxDefinitionMass)
    return std::nullopt;
  return static_cast<float>(value);
}

std::string MassFault(std::string_view what, std::string_view text) {
  double value = 0;
  // Parses again only to tell which of ReadMass's two refusals applied.
  const bool number = ui::TryStrToFloat(text, value) && std::isfinite(value);
  return std::string(what) + " \"" + ClipForLog(text) + "\" " + (number ? "is beyond ±1000000" : "is not a number");
}

std::optional<int32_t> ReadCount(std::string_view text) {
  int64_t value = 0;
  // Parsed as 64-bit first, so a value beyond the 32-bit range is refused rather than wrapped.
  if (!ui::TryStrToInt(text, value) || value < INT32_MIN || value > INT32_MAX) return std::nullopt;
  return static_cast<int32_t>(value);
}

bool IsCommentOrShort(std::string_view line, size_t minLength) {
  // An empty line is short whenever minLength is above zero; the emptiness test guards front().
  return line.size() < minLength || (!line.empty() && line.front() == '#');
}

bool IsResiduePattern(std::string_view text) {
  if (text.empty()) return false;
  for (char c : text) {
    // The unsigned char cast keeps isalpha defined for bytes above 127.
    if (std::isalpha(static_cast<unsigned char>(c)) || c == '*' || c == '?' || c == '[' || c == ']') continue;
    return false;
  }
  return true;
}
