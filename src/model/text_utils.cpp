/*
 * Small string helpers that keep only capital letters, count one character, drop spaces, and split
 * a line on one separator. Splitting throws away any piece made only of blanks and control
 * characters. Each helper reads a string_view and returns a new string, vector or count.
 */
#include "model/text_utils.h"

namespace {

bool IsBlankOrControl(char c) { return static_cast<unsigned char>(c) <= 32; }

bool HasContent(std::string_view piece) {
  for (char c : piece)
    if (!IsBlankOrControl(c)) return true;
  return false;
}

}  // namespace

std::string OnlyUppercaseLetters(std::string_view text) {
  std::string out;
  for (char c : text)
    if (c >= 'A' && c <= 'Z') out += c;
  return out;
}

std::vector<std::string> SplitAtChar(std::string_view line, char separator) {
  std::vector<std::string> pieces;
  size_t start = 0;
  // The loop runs one step past the end so the last piece is closed at i == size. For example,
  // "a\t\tb" yields "a", then an empty piece that is dropped, then "b".
  for (size_t i = 0; i <= line.size(); ++i) {
    if (i < line.size() && line[i] != separator) continue;
    std::string_view piece = line.substr(start, i - start);
    if (HasContent(piece)) pieces.emplace_back(piece);
    start = i + 1;
  }
  return pieces;
}

std::vector<std::string> SplitAtTabs(std::string_view line) { return SplitAtChar(line, '\t'); }

int CountChar(std::string_view character, std::string_view text) {
  if (character.size() != 1 || text.empty()) return 0;
  int n = 0;
  for (size_t i = 0; i + 1 < text.size(); ++i)
    if (text[i] == character[0]) ++n;
  return n;
}

std::string RemoveBlanks(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text)
    if (c != ' ') out += c;
  return out;
}
