// Line handling shared by the protein readers: files split into lines (LF or CR LF),
// lines trimmed of blanks and control characters, ASCII upper case.
#pragma once
#include <string>
#include <string_view>
#include <vector>

// The lines of a text; a final line without a line end counts, a trailing CR is dropped.
std::vector<std::string_view> SplitLines(std::string_view text);

// The text without leading and trailing characters of code 32 or below.
std::string_view TrimView(std::string_view text);

// Letters a..z raised in place; every other byte stays as it is.
void ToUpperAscii(std::string& text);
