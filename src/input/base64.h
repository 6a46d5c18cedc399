// Standard Base64 decoding of the peak data of mzXML files.
#pragma once
#include <string>
#include <string_view>

// Decodes text into out (replacing its contents). Blanks and line breaks anywhere in the
// text are skipped, as peak data may be wrapped over several lines; '=' padding ends the
// data. False on any other character or a length that no Base64 text can have.
bool DecodeBase64(std::string_view text, std::string& out);
