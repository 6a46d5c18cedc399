#include "model/colour.h"

#include <algorithm>

#include "ui/numbers.h"

namespace {

int Channel(ui::Color c, int shift) { return static_cast<int>((c >> shift) & 0xFF); }

// Floor division by 256 (arithmetic shift rounds towards minus infinity).
int FloorDiv256(int x) { return x >= 0 ? x / 256 : -((-x + 255) / 256); }

}  // namespace

ui::Color BlendColors(ui::Color colour1, ui::Color colour2, int percent) {
  const int p = percent & 0xFF;
  // p up to 255 would give up to 650; wrapping that into a byte would turn 101 percent
  // into almost nothing, so the opacity is held at its full value instead.
  const int b = static_cast<int>(std::min<int64_t>(ui::Round(p * 2.55), 255));
  ui::Color out = 0;
  for (int shift : {0, 8, 16}) {
    const int ch1 = Channel(colour1, shift), ch2 = Channel(colour2, shift);
    const int ch = ch2 + FloorDiv256(b * (ch1 - ch2));
    out |= static_cast<ui::Color>(ch) << shift;
  }
  return out;
}
