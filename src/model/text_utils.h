// Text splitting and cleaning for the file readers.
//
// Splitting drops empty pieces: consecutive separators give no empty entries, so an empty
// column shifts every later field one place to the left. A piece is kept as collected,
// blanks included, unless it consists only of blanks and control characters (code <= 32).
#pragma once
#include <string>
#include <string_view>
#include <vector>

// The characters 'A'..'Z' of the text, in order.
std::string OnlyUppercaseLetters(std::string_view text);

std::vector<std::string> SplitAtChar(std::string_view line, char separator);
std::vector<std::string> SplitAtTabs(std::string_view line);
// The shared tab splitter by its helper name; the same as SplitAtTabs.
inline std::vector<std::string> SplitTabs(std::string_view line) { return SplitAtTabs(line); }

// Occurrences of the one-character string `character` in the text; the last position of
// the text is never counted. Any other length of `character` counts nothing.
int CountChar(std::string_view character, std::string_view text);

// The text without blanks (code 32); other white space stays.
std::string RemoveBlanks(std::string_view text);
