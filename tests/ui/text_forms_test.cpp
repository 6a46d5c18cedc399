// Colours as file text, and text made safe for XML.
#include <gtest/gtest.h>

#include "ui/color_names.h"
#include "ui/xml_text.h"

namespace {

// Each case is checked both ways, colour to text and text back to colour. A colour without a name
// is written as '$' and eight upper-case hex digits, so 0x00123456 gives "$00123456". clNone has
// no name and is written as "$1FFFFFFF".
TEST(ColorNamesTest, NamedColoursByNameOthersAsHex) {
  const struct {
    ui::Color color;
    const char* text;
  } cases[] = {{ui::clBlack, "clBlack"},  {ui::clMaroon, "clMaroon"},   {ui::clGreen, "clGreen"},
               {ui::clOlive, "clOlive"},  {ui::clNavy, "clNavy"},       {ui::clPurple, "clPurple"},
               {ui::clTeal, "clTeal"},    {ui::clGray, "clGray"},       {ui::clSilver, "clSilver"},
               {ui::clRed, "clRed"},      {ui::clLime, "clLime"},       {ui::clYellow, "clYellow"},
               {ui::clBlue, "clBlue"},    {ui::clFuchsia, "clFuchsia"}, {ui::clAqua, "clAqua"},
               {ui::clWhite, "clWhite"},  {0x00123456, "$00123456"},    {0x00ABCDEF, "$00ABCDEF"},
               {ui::clNone, "$1FFFFFFF"}, {0xFFFFFFFF, "$FFFFFFFF"}};
  for (const auto& c : cases) {
    EXPECT_EQ(ui::ColorToText(c.color), c.text);
    EXPECT_EQ(ui::TextToColor(c.text), c.color) << c.text;
  }
}

// Names match in any case and hex may be shorter than eight digits: "$ff" reads as 255. Each
// string in the loop gives nullopt: empty text, an unknown name, a bare '$', nine digits, a
// non-hex digit, no '$', a leading space or a sign.
TEST(ColorNamesTest, ReadsNamesInAnyCaseAndShortHexButNothingElse) {
  EXPECT_EQ(ui::TextToColor("CLRED"), ui::clRed);
  EXPECT_EQ(ui::TextToColor("$ff"), 0xFFu);
  for (const char* bad : {"", "clPink", "$", "$123456789", "$12G4", "123", " clRed", "$-1"})
    EXPECT_EQ(ui::TextToColor(bad), std::nullopt) << bad;
}

// The five markup characters become entities, and tab, LF and CR become numeric references. Other
// control bytes are dropped. The NUL case is built with an explicit length of 9 so the embedded
// NUL stays in the string. Valid multi-byte UTF-8 passes unchanged, while stray, cut, overlong,
// surrogate and noncharacter sequences are dropped.
TEST(XmlEscapeTest, EscapesMarkupAndDropsWhatXmlCannotCarry) {
  const struct {
    std::string in, out;
  } cases[] = {
      {"plain", "plain"},
      {"a&b<c>d\"e'f", "a&amp;b&lt;c&gt;d&quot;e&apos;f"},
      {"tab\tlf\ncr\r", "tab&#9;lf&#10;cr&#13;"},
      {std::string("nul\0bell\x07", 9), "nulbell"},
      {"caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80", "caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80"},
      {"stray\xFF\x80 cut\xC3", "stray cut"},
      {"overlong\xC0\xAF surrogate\xED\xA0\x80", "overlong surrogate"},
      {"nonchar\xEF\xBF\xBE\xEF\xBF\xBF", "nonchar"},
  };
  for (const auto& c : cases) EXPECT_EQ(ui::XmlEscape(c.in), c.out) << c.in;
}

}  // namespace
