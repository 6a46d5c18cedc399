// Colours as text, the way files of the program store them: one of the sixteen basic
// named colours ("clBlack", "clMaroon", ...) or "$" and eight upper-case hexadecimal
// digits of the 0x00BBGGRR value. One table for every writer and reader.
#pragma once
#include <optional>
#include <string>
#include <string_view>

#include "ui/controls.h"

namespace ui {

std::string ColorToText(Color color);
// The name matched without regard to letter case, or "$" and one to eight hexadecimal
// digits; nullopt for anything else.
std::optional<Color> TextToColor(std::string_view text);

}  // namespace ui
