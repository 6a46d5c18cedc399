// Where a window opens when nothing gives it a place of its own: cascaded from the last
// window so placed, fully on the screen, and clear of the controls that must stay in view
// (the main window's START). Screen pixels. The front end asks this for every such window,
// so each new window follows the same rule.
#pragma once
#include <optional>
#include <vector>

namespace ui {

struct ScreenRect {
  int left = 0, top = 0, width = 0, height = 0;
  int Right() const { return left + width; }
  int Bottom() const { return top + height; }
  bool Intersects(const ScreenRect& o) const {
    return left < o.Right() && o.left < Right() && top < o.Bottom() && o.top < Bottom();
  }
  bool operator==(const ScreenRect&) const = default;
};

// A window opens without a place of its own when nothing set one: no position at creation
// (Left and Top both 0) and not centred on showing.
bool OpensWithoutPosition(int left, int top, bool centerOnShow);

class WindowCascade {
 public:
  static constexpr int kStep = 30;  // about a title bar: each window shows the one below

  // The rectangle (frame included) of a window of the given size: kStep right of and
  // below the last one placed, the first kStep from `origin` (the main window's corner).
  // A window that would leave the screen starts the cascade again from `origin`, and is
  // moved onto the screen (made smaller when the screen is smaller). Then it is moved off
  // each rectangle of `keepClear` to the side that keeps most of it, made smaller where
  // that side has not room enough.
  ScreenRect Place(int width, int height, const ScreenRect& screen, const ScreenRect& origin,
                   const std::vector<ScreenRect>& keepClear);
  // The next window starts from the origin again.
  void Restart() { last_.reset(); }

 private:
  std::optional<ScreenRect> last_;
};

}  // namespace ui
