#include "search/site_pattern.h"

#include <cctype>
#include <cstddef>

namespace {

char Upper(char c) { return static_cast<char>(std::toupper(static_cast<unsigned char>(c))); }

// Index of the "]" closing a bracket list that opens at `at`; npos when there is none.
size_t ClosingBracket(std::string_view pattern, size_t at) {
  if (pattern[at] != '[') return std::string_view::npos;
  return pattern.find(']', at + 1);
}

// The residues the pattern stands for when "*" counts as one.
size_t ConsumedLength(std::string_view pattern) {
  size_t n = 0;
  for (size_t i = 0; i < pattern.size(); ++i, ++n) {
    const size_t close = ClosingBracket(pattern, i);
    if (close != std::string_view::npos) i = close;
  }
  return n;
}

// Does the single-character token at pattern[at] match c? `next` is the index after it.
bool TokenMatches(std::string_view pattern, size_t at, char c, size_t& next) {
  const size_t close = ClosingBracket(pattern, at);
  if (close != std::string_view::npos) {
    next = close + 1;
    for (size_t i = at + 1; i < close; ++i)
      if (Upper(pattern[i]) == Upper(c)) return true;
    return false;
  }
  next = at + 1;
  return pattern[at] == '?' || Upper(pattern[at]) == Upper(c);
}

bool WildcardMatches(std::string_view text, std::string_view pattern) {
  size_t t = 0, p = 0;
  size_t starPattern = std::string_view::npos, starText = 0;
  while (t < text.size()) {
    if (p < pattern.size() && pattern[p] == '*') {
      starPattern = ++p;
      starText = t;
      continue;
    }
    size_t next = 0;
    if (p < pattern.size() && TokenMatches(pattern, p, text[t], next)) {
      p = next;
      ++t;
      continue;
    }
    if (starPattern == std::string_view::npos) return false;
    p = starPattern;
    t = ++starText;
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  return p == pattern.size();
}

}  // namespace

bool SitePatternMatches(std::string_view sequence, int position, std::string_view pattern) {
  if (position < 1) return false;
  const size_t from = static_cast<size_t>(position) - 1;
  const std::string_view stretch =
      from < sequence.size() ? sequence.substr(from, ConsumedLength(pattern)) : std::string_view();
  return WildcardMatches(stretch, pattern);
}

SiteMatcher::SiteMatcher(std::string_view pattern) : pattern_(pattern) {
  const bool bracketList = pattern.size() >= 2 && pattern.front() == '[' && ClosingBracket(pattern, 0) == pattern.size() - 1;
  single_ = bracketList || (pattern.size() == 1 && pattern[0] != '*');
  if (!single_) return;
  // Each residue as the one-residue stretch the general test would read.
  for (int c = 0; c < 256; ++c) {
    const char residue = static_cast<char>(c);
    takes_[static_cast<size_t>(c)] = WildcardMatches(std::string_view(&residue, 1), pattern);
  }
}
