// Windows opened without a place of their own: cascaded, on the screen, clear of START.
#include "ui/window_placement.h"

#include <gtest/gtest.h>

namespace {

using ui::ScreenRect;
using ui::WindowCascade;

// Rectangles are left, top, width and height, with Right() and Bottom() derived from them.
constexpr ScreenRect kScreen{0, 0, 1920, 1040};
constexpr ScreenRect kMain{0, 0, 1300, 720};
// START spans left 20 to 140 and top 680 to 710, inside the main window's lower-left.
constexpr ScreenRect kStart{20, 680, 120, 30};  // the main window's START

// The check is inclusive, so a window may touch the screen's edges.
bool OnScreen(const ScreenRect& r, const ScreenRect& screen) {
  return r.left >= screen.left && r.top >= screen.top && r.Right() <= screen.Right() && r.Bottom() <= screen.Bottom();
}

// Each Place steps 30 right and down from the main window's corner whatever the window's size:
// (30,30), (60,60), (90,90). Restart makes the next Place land at the first spot again.
TEST(WindowCascade, WindowsOpenedInTurnStepDownAndRight) {
  WindowCascade cascade;
  const ScreenRect a = cascade.Place(400, 300, kScreen, kMain, {});
  const ScreenRect b = cascade.Place(500, 200, kScreen, kMain, {});
  const ScreenRect c = cascade.Place(300, 300, kScreen, kMain, {});
  EXPECT_EQ(a, (ScreenRect{30, 30, 400, 300}));
  EXPECT_EQ(b, (ScreenRect{60, 60, 500, 200}));
  EXPECT_EQ(c, (ScreenRect{90, 90, 300, 300}));
  cascade.Restart();
  EXPECT_EQ(cascade.Place(400, 300, kScreen, kMain, {}), a);
}

// A stepped spot that would overrun is pushed back inside. In the first case, 1800+30+400 = 2230
// passes 1920, so left becomes 1920-400 = 1520 while top stays 100+30 = 130. A window larger than
// the screen is cut down to the screen's size.
TEST(WindowCascade, EveryWindowLiesFullyOnTheScreen) {
  struct Case {
    const char* what;
    ScreenRect screen, origin;
    int width, height;
    ScreenRect expected;
  };
  const Case cases[] = {
      {"origin near the right edge", kScreen, {1800, 100, 100, 100}, 400, 300, {1520, 130, 400, 300}},
      {"origin near the bottom", kScreen, {100, 1000, 100, 100}, 400, 300, {130, 740, 400, 300}},
      {"wider and taller than the screen", {0, 0, 800, 600}, kMain, 1300, 900, {0, 0, 800, 600}},
      {"a screen that does not start at 0", {1920, 0, 1280, 1024}, {1900, 0, 100, 100}, 400, 300,
       {1930, 30, 400, 300}},
  };
  for (const Case& c : cases) {
    WindowCascade cascade;
    const ScreenRect r = cascade.Place(c.width, c.height, c.screen, c.origin, {});
    EXPECT_EQ(r, c.expected) << c.what;
    EXPECT_TRUE(OnScreen(r, c.screen)) << c.what;
  }
}

// A 600-tall window can sit no lower than top 440 (1040-600). After 40 steps the cascade must have
// started over near the top instead of pinning every window at 440.
TEST(WindowCascade, ACascadeRunningOffTheScreenStartsAgain) {
  WindowCascade cascade;
  ScreenRect last;
  for (int k = 0; k < 40; ++k) {
    last = cascade.Place(900, 600, kScreen, kMain, {});
    ASSERT_TRUE(OnScreen(last, kScreen)) << k;
  }
  EXPECT_LT(last.top, 440) << "it came back up rather than sticking to the bottom edge";
}

TEST(WindowCascade, NoWindowHidesStart) {
  // Windows large enough to reach START from the cascade's place.
  WindowCascade cascade;
  for (int k = 0; k < 30; ++k) {
    // Each window is 10 wider than the last, but there is room beside START, so its width never
    // shrinks.
    const ScreenRect r = cascade.Place(700 + 10 * k, 700, kScreen, kMain, {kStart});
    EXPECT_FALSE(r.Intersects(kStart)) << k;
    EXPECT_TRUE(OnScreen(r, kScreen)) << k;
    EXPECT_EQ(r.width, 700 + 10 * k) << "room enough beside START: the window keeps its size";
  }
  // A window of the whole screen's height keeps most of itself above or below START, and
  // the left or right of it when that keeps more.
  WindowCascade tall;
  const ScreenRect r = tall.Place(1900, 1040, kScreen, kMain, {kStart});
  EXPECT_FALSE(r.Intersects(kStart));
  EXPECT_TRUE(OnScreen(r, kScreen));
  // Above START keeps 1900 × 680 and below keeps 1900 × 330. Left keeps only 20 × 1040, while
  // right keeps (1920-140) × 1040 = 1780 × 1040, the largest.
  EXPECT_EQ(r.width * r.height, 1780 * 1040) << "right of START keeps the most";
}

// Only position (0,0) without centring counts as having no position. Any nonzero coordinate or the
// centring flag keeps a window out of the cascade.
TEST(WindowCascade, OnlyWindowsWithoutAPositionOrCentringAreCascaded) {
  EXPECT_TRUE(ui::OpensWithoutPosition(0, 0, false));
  EXPECT_FALSE(ui::OpensWithoutPosition(25, 625, false));
  EXPECT_FALSE(ui::OpensWithoutPosition(0, 10, false));
  EXPECT_FALSE(ui::OpensWithoutPosition(0, 0, true));
}

}  // namespace
