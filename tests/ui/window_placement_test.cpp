#include "ui/window_placement.hpp"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

namespace ui {
namespace {

constexpr int kMinWidth = 760, kMinHeight = 480;

std::string text(const std::optional<WindowGeometry>& g) {
  if (!g) return "none";
  return std::to_string(g->x) + "," + std::to_string(g->y) + " " + std::to_string(g->width) + "x" +
         std::to_string(g->height);
}

// What the store's record becomes on these screens: the line as the store
// reads it, held to the toolkit, then to the screens.
std::string placed(const std::string& line, const std::vector<ScreenArea>& screens) {
  const std::optional<WindowGeometry> usable =
      usable_geometry(StoreContents::parse(line + "\n").window, kMinWidth, kMinHeight);
  if (!usable) return "none";
  return text(fit_to_screens(*usable, kMinWidth, kMinHeight, screens));
}

TEST(WindowPlacement, ARecordIsHeldToTheToolkitAndTheScreen) {
  const std::vector<ScreenArea> one = {{0, 0, 1600, 1000}};
  const std::vector<ScreenArea> two = {{0, 0, 1600, 1000}, {1600, 0, 1280, 1024}};
  struct Case {
    const char* line;
    const std::vector<ScreenArea>& screens;
    const char* expected;
  };
  const Case cases[] = {
      {"window 100 50 1000 700", one, "100,50 1000x700"},          // as it was left
      {"window 0 0 2147483647 2147483647", one, "0,0 1600x1000"},  // the screen at most
      {"window 0 0 65536 65536", one, "0,0 1600x1000"},
      {"window -2147483648 -2147483648 1000 700", one, "0,0 1000x700"},  // back on the screen
      {"window 2147483647 2147483647 1000 700", one, "600,300 1000x700"},
      {"window 1500 900 1000 700", one, "600,300 1000x700"},   // reaching out of it
      {"window 10 10 100 100", one, "10,10 760x480"},          // the minimum at least
      {"window 1700 100 1000 700", two, "1700,100 1000x700"},  // on the second screen
      {"window 2000 100 5000 5000", two, "1600,0 1280x1024"},
      {"window 0 0 0 700", one, "none"},  // unusable: ignored
      {"window 0 0 800 -5", one, "none"},
      {"window 0 0 99999999999 700", one, "none"},
      {"window 1 2", one, "none"},
  };
  for (const Case& c : cases) EXPECT_EQ(placed(c.line, c.screens), c.expected) << c.line;
}

TEST(WindowPlacement, TheToolkitsLimitsHoldWithoutScreens) {
  const auto g = usable_geometry(WindowGeometry{INT_MIN, INT_MAX, INT_MAX, 65536, true}, kMinWidth, kMinHeight);
  ASSERT_TRUE(g);
  EXPECT_EQ(text(fit_to_screens(*g, kMinWidth, kMinHeight, {})),
            text(WindowGeometry{-kMaxWindowSide, kMaxWindowSide, kMaxWindowSide, kMaxWindowSide, true}));
  // A screen smaller than the minimum still gets a window of the minimum.
  const std::vector<ScreenArea> small = {{0, 0, 640, 400}};
  EXPECT_EQ(text(fit_to_screens(*g, kMinWidth, kMinHeight, small)), "0,0 760x480");
  // Without a position only the size is held.
  const WindowGeometry unplaced{0, 0, 5000, 300, false};
  const WindowGeometry fitted = fit_to_screens(unplaced, kMinWidth, kMinHeight, small);
  EXPECT_FALSE(fitted.has_position);
  EXPECT_EQ(fitted.width, 760);
  EXPECT_EQ(fitted.height, 480);
}

}  // namespace
}  // namespace ui
