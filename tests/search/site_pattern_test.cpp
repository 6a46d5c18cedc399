#include "search/site_pattern.h"

#include <gtest/gtest.h>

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
  for (const auto& c : cases)
    EXPECT_EQ(SitePatternMatches(c.sequence, c.position, c.pattern), c.matches)
        << c.pattern << " at " << c.position << " of " << c.sequence;
}

}  // namespace
