// Text put into an XML document the program writes (SVG pictures, pepXML): markup
// characters escaped, and whatever XML 1.0 cannot carry dropped, so any text from a data
// file leaves the document well-formed.
#pragma once
#include <string>
#include <string_view>

namespace ui {

// UTF-8 text as character data or an attribute value: & < > " ' become entities, tab,
// LF and CR character references (an attribute keeps them that way); other control
// characters, U+FFFE, U+FFFF and bytes that are not well-formed UTF-8 are dropped.
std::string XmlEscape(std::string_view text);

// The text with each character XML 1.0 cannot carry (control characters but tab, LF and
// CR; U+FFFE, U+FFFF; each byte that is not well-formed UTF-8) replaced by `replacement`,
// for a library that escapes markup itself.
std::string XmlCharacters(std::string_view text, std::string_view replacement);

}  // namespace ui
