#include "ui/window_placement.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <optional>

namespace ui {

namespace {

// The window moved (and shrunk where it must be) to lie inside the screen.
ScreenRect OntoScreen(ScreenRect r, const ScreenRect& screen) {
  r.width = std::min(r.width, screen.width);
  r.height = std::min(r.height, screen.height);
  r.left = std::clamp(r.left, screen.left, screen.Right() - r.width);
  r.top = std::clamp(r.top, screen.top, screen.Bottom() - r.height);
  return r;
}

bool Fits(const ScreenRect& r, const ScreenRect& screen) {
  return r.left >= screen.left && r.top >= screen.top && r.Right() <= screen.Right() && r.Bottom() <= screen.Bottom();
}

// The window beside `k` on one side, moved no further than it must and shrunk to the
// room that side leaves on the screen.
ScreenRect Beside(ScreenRect r, const ScreenRect& k, const ScreenRect& screen, int side) {
  switch (side) {
    case 0:  // above
      r.height = std::min(r.height, k.top - screen.top);
      r.top = std::min(r.top, k.top - r.height);
      break;
    case 1:  // below
      r.height = std::min(r.height, screen.Bottom() - k.Bottom());
      r.top = std::max(r.top, k.Bottom());
      break;
    case 2:  // left
      r.width = std::min(r.width, k.left - screen.left);
      r.left = std::min(r.left, k.left - r.width);
      break;
    default:  // right
      r.width = std::min(r.width, screen.Right() - k.Right());
      r.left = std::max(r.left, k.Right());
      break;
  }
  return r;
}

int64_t Area(const ScreenRect& r) { return static_cast<int64_t>(r.width) * r.height; }

ScreenRect OffKeepClear(const ScreenRect& r, const ScreenRect& k, const ScreenRect& screen) {
  if (!r.Intersects(k)) return r;
  std::optional<ScreenRect> best;
  for (int side = 0; side < 4; ++side) {
    const ScreenRect c = Beside(r, k, screen, side);
    if (c.width <= 0 || c.height <= 0) continue;
    const auto moved = [&r](const ScreenRect& x) { return std::abs(x.left - r.left) + std::abs(x.top - r.top); };
    // Most of the window kept first, then the shortest move; ties keep the side order.
    if (!best || Area(c) > Area(*best) || (Area(c) == Area(*best) && moved(c) < moved(*best))) best = c;
  }
  return best ? *best : r;
}

}  // namespace

bool OpensWithoutPosition(int left, int top, bool centerOnShow) { return left == 0 && top == 0 && !centerOnShow; }

ScreenRect WindowCascade::Place(int width, int height, const ScreenRect& screen, const ScreenRect& origin,
                                const std::vector<ScreenRect>& keepClear) {
  const ScreenRect first{origin.left + kStep, origin.top + kStep, width, height};
  ScreenRect r = first;
  if (last_) {
    r.left = last_->left + kStep;
    r.top = last_->top + kStep;
  }
  if (!Fits(r, screen)) r = first;
  r = OntoScreen(r, screen);
  for (const ScreenRect& k : keepClear) r = OffKeepClear(r, k, screen);
  last_ = r;
  return r;
}

}  // namespace ui
