// Residue headers of the cross-link maps and lists: a residue letter, one blank and the
// 1-based residue number ("K 12"). One reader serves the heat map, the hunt list and the
// structure window, so that a number read in one is the number written by another.
#pragma once
#include <string>

// "K 12" for letter K at residue 12.
std::string ResidueHeader(char letter, int residue);
// The number formed by every digit after the letter and its blank: "K 12000" is 12000.
// 0 when the text holds no such number (an empty header, the corner " 0").
int HeaderResidueNumber(const std::string& header);
// The whole text from the third character on as a whole number, sign allowed ("X -3"):
// the strict read of the structure's own numbers. False when it is not one.
bool ReadHeaderResidueNumber(const std::string& header, int& number);
