/*
 * Writes and reads the "letter blank number" residue headers: a lenient digit read and a strict
 * signed read of the same text.
 */
#include "crosslink/residue_header.h"

#include <cstdint>
#include <limits>

#include "ui/numbers.h"

std::string ResidueHeader(char letter, int residue) { return std::string(1, letter) + " " + std::to_string(residue); }

int HeaderResidueNumber(const std::string& header) {
  // Nine digits at most: a longer run cannot be a residue and would overflow.
  int number = 0;
  // Starts past the letter and blank and stops at the first non-digit, so "K 12a" reads 12 and "X
  // -3" reads 0.
  for (size_t i = 2; i < header.size() && i < 11 && header[i] >= '0' && header[i] <= '9'; ++i)
    number = number * 10 + (header[i] - '0');
  return number;
}

bool ReadHeaderResidueNumber(const std::string& header, int& number) {
  int64_t n = 0;
  // A header under three characters has no number, and a value outside int range is refused rather
  // than narrowed.
  if (header.size() < 3 || !ui::TryStrToInt(std::string_view(header).substr(2), n) ||
      n < std::numeric_limits<int>::min() || n > std::numeric_limits<int>::max())
    return false;
  number = static_cast<int>(n);
  return true;
}
