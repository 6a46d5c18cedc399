#include "search/site_pattern.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace {

struct PatternCase {
  const char* sequence;
  int position;
  const char* pattern;
  bool matches;
};

TEST(SitePattern, MatchesTheStretchThePatternConsumes) {
  const PatternCase cases[] = {
      {"ASDSK", 2, "S", true},
      {"ASDSK", 3, "S", false},
      {"ASDSK", 2, "s", true},        // letters without regard to case
      {"asdsk", 2, "S", true},
      {"ASDTK", 2, "[ST]", true},     // a bracket list is one residue
      {"ASDTK", 4, "[ST]", true},
      {"ASDTK", 3, "[ST]", false},
      {"ASDTK", 4, "[st]", true},
      {"ASDTK", 1, "?", true},
      {"ASDTK", 5, "*", true},
      {"ANGTK", 2, "N?T", true},
      {"ANGSK", 2, "N?[ST]", true},
      {"ANGAK", 2, "N?[ST]", false},
      {"AKGK", 2, "GK", false},
      {"AGKGK", 2, "GK", true},
      {"AGKGK", 4, "GK", true},
      {"AGKGK", 5, "K?", false},      // shorter at the end: "K" is not "K?"
      {"AGKGK", 5, "K*", true},
      {"AK[K", 3, "[", true},          // an unclosed bracket is a character
      {"AK", 3, "K", false},
      {"AK", 0, "*", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(SitePatternMatches(c.sequence, c.position, c.pattern), c.matches)
        << c.pattern << " at " << c.position << " of " << c.sequence;
    EXPECT_EQ(SiteMatcher(c.pattern).Matches(c.sequence, c.position), c.matches)
        << "read once: " << c.pattern << " at " << c.position << " of " << c.sequence;
  }
}

// The pattern read once answers as the general test for any pattern, residue and position,
// those of one residue (taken from a table) and the others alike.
TEST(SitePattern, ReadOnceAgreesWithTheGeneralTest) {
  const std::string pieces[] = {"M", "m", "?", "*", "[", "]", "[ST]", "[sTy]", "[]", "[*?]", "N?[ST]", "[ST", "S]",
                                "K*", "GK", "[K]x", "", std::string(1, '\0')};
  const std::string letters = "ACDEFGHIKLMNPQRSTVWYacdmsty[]*?x";
  std::mt19937 random(11);
  for (const std::string& pattern : pieces) {
    const SiteMatcher matcher(pattern);
    for (int n = 0; n < 40; ++n) {
      std::string sequence;
      for (size_t i = random() % 8; i > 0; --i) sequence += letters[random() % letters.size()];
      if (n == 0) sequence = std::string("A\0\xffS", 4);
      for (int position = -1; position <= static_cast<int>(sequence.size()) + 1; ++position)
        EXPECT_EQ(matcher.Matches(sequence, position), SitePatternMatches(sequence, position, pattern))
            << pattern << " at " << position << " of " << sequence;
    }
  }
}

}  // namespace
