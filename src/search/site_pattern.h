// The residue patterns of modification and glycan definitions, as the expansions test a
// site: "*" stands for any run of characters, "?" for any one character, a bracket list
// such as "[ST]" for one character of the list; letters compare without regard to case.
#pragma once
#include <string_view>

// The stretch of `sequence` that starts at residue `position` (1-based) and is as long as
// the pattern consumes, a bracket list counting as one residue (shorter at the end of the
// sequence), matches `pattern` as a whole. An unclosed "[" is an ordinary character.
bool SitePatternMatches(std::string_view sequence, int position, std::string_view pattern);
