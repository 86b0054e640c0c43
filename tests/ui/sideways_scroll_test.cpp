/*
 * Tests horizontal scrolling strips: each one shows content 1000 wide in a 400-wide region and
 * reads wheel notches from MouseWheelH while the mouse is over it. kept_sideways_scroll gives the
 * stored offset only for a strip that was scrolled and still overflows, and nullopt otherwise. A
 * new offset takes effect on the frame after the wheel, which is why each test draws once more
 * before reading `left`.
 */
#include "ui/sideways_scroll.hpp"

#include <gtest/gtest.h>

#include "ui/headless.hpp"
#include "ui/layout.hpp"

namespace ui {
namespace {

// A strip 400 wide at the window's top left, whose content is `content`
// wide; `left` is where the content starts.
struct Strip {
  float content = 1000;
  float left = 0;

  void draw(Context& ctx, ImGuiID id) {
    ImGui::SetCursorScreenPos({0, 0});
    begin_region(ctx, {Flow::TopDown, false, false, 400, -1});
    begin_sideways_scroll(ctx, id);
    // The content's left edge is minus the current offset.
    left = allocate(ctx, {content, 20}).Min.x;
    end_sideways_scroll(ctx);
    end_region(ctx);
  }
};

void wheel(test::Headless& h, float notches, const std::function<void()>& draw) {
  // Set before the frame so that this frame's input carries the notches.
  h.ctx.io().MouseWheelH = notches;
  h.frame(draw);
}

TEST(SidewaysScroll, OnlyAScrolledStripKeepsItsOffset) {
  test::Headless h;
  Strip strip;
  const auto draw = [&] { strip.draw(h.ctx, 5); };
  h.mouse.pos = {200, 10};
  h.settle(draw);
  EXPECT_EQ(kept_sideways_scroll(h.ctx, 5), std::nullopt);  // never scrolled
  wheel(h, -2, draw);
  // Each notch moves 48 points, so -2 notches give 96, and the next frame is asked to show it.
  ASSERT_EQ(kept_sideways_scroll(h.ctx, 5), 96.0f);
  EXPECT_TRUE(h.ctx.repaint_requested());
  h.frame(draw);
  EXPECT_EQ(strip.left, -96);
  // +5 notches would go 240 points back, past the left edge, so the offset is dropped rather than
  // kept at zero.
  wheel(h, 5, draw);  // back past the left edge
  EXPECT_EQ(kept_sideways_scroll(h.ctx, 5), std::nullopt);
  h.frame(draw);
  EXPECT_EQ(strip.left, 0);
}

TEST(SidewaysScroll, AStripShownAgainStartsWhereItWasScrolled) {
  test::Headless h;
  Strip strip, other;
  h.mouse.pos = {200, 10};
  h.settle([&] { strip.draw(h.ctx, 5); });
  wheel(h, -3, [&] { strip.draw(h.ctx, 5); });
  // Moved away, so that strip 6 receives no wheel input.
  h.mouse.pos = {-1000, -1000};
  for (int i = 0; i < 4; ++i) h.frame([&] { other.draw(h.ctx, 6); });
  EXPECT_EQ(kept_sideways_scroll(h.ctx, 6), std::nullopt);
  h.frame([&] { strip.draw(h.ctx, 5); });
  // Offset of 3 × 48 = 144, kept across four frames in which strip 5 was not drawn.
  EXPECT_EQ(strip.left, -144);
  EXPECT_FALSE(h.ctx.repaint_requested());
}

TEST(SidewaysScroll, AStripWhoseContentNoLongerOverflowsKeepsNothing) {
  test::Headless h;
  Strip strip;
  const auto draw = [&] { strip.draw(h.ctx, 5); };
  h.mouse.pos = {200, 10};
  h.settle(draw);
  wheel(h, -1, draw);
  ASSERT_EQ(kept_sideways_scroll(h.ctx, 5), 48.0f);
  // 300 fits inside 400, so nothing is left to scroll and the kept offset goes.
  strip.content = 300;
  h.frame(draw);
  EXPECT_EQ(kept_sideways_scroll(h.ctx, 5), std::nullopt);
  strip.content = 1000;
  h.frame(draw);
  EXPECT_EQ(strip.left, 0);
}

// Many strips that were never scrolled add no widget states of their own.
TEST(SidewaysScroll, StripsNeverScrolledAddNoStates) {
  test::Headless h;
  Strip strip;
  h.frame([&] { strip.draw(h.ctx, 1); });
  const std::size_t states = h.ctx.widget_state_count();
  h.frame([&] {
    // 99 more strips that are never scrolled.
    for (ImGuiID id = 2; id <= 100; ++id) strip.draw(h.ctx, id);
  });
  EXPECT_EQ(h.ctx.widget_state_count(), states);
}

}  // namespace
}  // namespace ui
