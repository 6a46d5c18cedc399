// The residue patterns of modification and glycan definitions, as the expansions test a
// site: "*" stands for any run of characters, "?" for any one character, a bracket list
// such as "[ST]" for one character of the list; letters compare without regard to case.
#pragma once
#include <array>
#include <string>
#include <string_view>

// The stretch of `sequence` that starts at residue `position` (1-based) and is as long as
// the pattern consumes, a bracket list counting as one residue (shorter at the end of the
// sequence), matches `pattern` as a whole. An unclosed "[" is an ordinary character.
bool SitePatternMatches(std::string_view sequence, int position, std::string_view pattern);

// The same test with the pattern read once: a pattern of one residue (a letter, "?" or a
// bracket list) becomes a table of the residues it takes, so the expansions' test of every
// residue of every peptide is a lookup. Other patterns take SitePatternMatches.
class SiteMatcher {
 public:
  explicit SiteMatcher(std::string_view pattern);
  bool Matches(std::string_view sequence, int position) const {
    if (!single_) return SitePatternMatches(sequence, position, pattern_);
    return position >= 1 && static_cast<size_t>(position) <= sequence.size() &&
           takes_[static_cast<unsigned char>(sequence[static_cast<size_t>(position) - 1])];
  }

 private:
  std::string pattern_;
  bool single_ = false;
  std::array<bool, 256> takes_{};
};
