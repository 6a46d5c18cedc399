/*
 * Picks a protein's short label from its header: the word after a "GN=" that opens the header or
 * follows a blank, else the last non-empty '|' field of the first word, else the first word after
 * leading blanks, then cuts it to maxChars.
 */
#include "model/protein_label.h"

namespace {

bool Blank(char c) { return c == ' ' || c == '\t'; }

// The word starting at `from`, up to the next blank.
std::string WordAt(const std::string& text, size_t from) {
  size_t end = from;
  while (end < text.size() && !Blank(text[end])) ++end;
  return text.substr(from, end - from);
}

std::string GeneName(const std::string& name) {
  // Skips a "GN=" inside another word, such as "XGN=", and searches on from the next character.
  for (size_t at = name.find("GN="); at != std::string::npos; at = name.find("GN=", at + 1))
    if (at == 0 || Blank(name[at - 1])) return WordAt(name, at + 3);
  return {};
}

// The last non-empty '|' field of the header's first word: the entry name, or the accession.
std::string DatabaseName(const std::string& name) {
  const std::string first = WordAt(name, 0);
  if (first.find('|') == std::string::npos) return {};
  size_t end = first.size();
  // Walks back past empty fields: for "sp|P02768|" the field after the last bar is empty, so
  // "P02768" is returned.
  while (end > 0) {
    const size_t bar = first.rfind('|', end - 1);
    const size_t begin = bar == std::string::npos ? 0 : bar + 1;
    if (end > begin) return first.substr(begin, end - begin);
    if (bar == std::string::npos) break;
    end = bar;
  }
  return {};
}

}  // namespace

std::string ProteinLabel(const std::string& name, size_t maxChars) {
  std::string label = GeneName(name);
  if (label.empty()) label = DatabaseName(name);
  if (label.empty()) {
    size_t start = 0;
    while (start < name.size() && Blank(name[start])) ++start;
    label = WordAt(name, start);
  }
  // With maxChars 16, a 20-character label becomes its first 13 characters plus "...". Below 4 the
  // label is left uncut.
  if (maxChars >= 4 && label.size() > maxChars) label = label.substr(0, maxChars - 3) + "...";
  return label;
}
