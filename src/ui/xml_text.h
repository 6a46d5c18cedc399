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

}  // namespace ui
