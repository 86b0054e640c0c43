/*
 * Checks where the layout regions put their items, each test in one headless frame. The rectangles
 * from allocate and the sizes from end_region are recorded in the frame and checked after it. Each
 * test pushes its own ItemSpacing, so its numbers do not depend on the default style, and pops it
 * before the frame ends.
 */
#include "ui/layout.hpp"

#include <gtest/gtest.h>

#include "ui/headless.hpp"

namespace ui {
namespace {

using test::Headless;

TEST(Layout, RowCentresItemsVerticallyAndKeepsSpacing) {
  Headless h;
  ImRect a, b;
  ImVec2 size;
  h.frame([&] {
    ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, {8, 6});
    ImGui::SetCursorScreenPos({100, 50});
    begin_row(h.ctx, 38);
    a = allocate(h.ctx, {30, 30});
    add_space(h.ctx, 14);
    b = allocate(h.ctx, {10, 20});
    size = end_region(h.ctx);
    ImGui::PopStyleVar();
  });
  // The row is 38 high, so the 30-high item is centred at 50 + (38 − 30) / 2 = 54, and the 20-high
  // one at 50 + 9 = 59.
  EXPECT_EQ(a.Min, ImVec2(100, 54));
  // 8 of spacing after the item, then the 14 of space.
  EXPECT_EQ(b.Min, ImVec2(100 + 30 + 8 + 14, 59));
  // The row keeps its given height of 38, not the height of its tallest item.
  EXPECT_EQ(size.y, 38);
}

TEST(Layout, RightToLeftRunStartsAtTheRightEdge) {
  Headless h;
  ImRect first, second;
  h.frame([&] {
    ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, {6, 6});
    ImGui::SetCursorScreenPos({0, 0});
    begin_region(h.ctx, {Flow::LeftToRight, false, true, 500, 38});
    allocate(h.ctx, {100, 10});
    begin_right_to_left(h.ctx);
    first = allocate(h.ctx, {31, 31});
    second = allocate(h.ctx, {20, 10});
    end_region(h.ctx);
    end_region(h.ctx);
    ImGui::PopStyleVar();
  });
  // The right-to-left run starts at the region's right edge, 500, and the 100-wide item on the
  // left does not move it.
  EXPECT_EQ(first.Max.x, 500);
  // The second item's right edge is the first item's left edge minus the spacing: 500 − 31 − 6 =
  // 463.
  EXPECT_EQ(second.Max.x, 500 - 31 - 6);
  EXPECT_FLOAT_EQ(second.Min.y, (38 - 10) * 0.5f);
}

TEST(Layout, WrappingRowContinuesOnANewLine) {
  Headless h;
  std::vector<ImRect> items;
  ImVec2 size;
  h.frame([&] {
    ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, {2, 2});
    ImGui::SetCursorScreenPos({0, 0});
    begin_region(h.ctx, {Flow::LeftToRight, true, true, 100, 30});
    for (int i = 0; i < 4; ++i) items.push_back(allocate(h.ctx, {30, 30}));
    size = end_region(h.ctx);
    ImGui::PopStyleVar();
  });
  // Items are placed at x 0, 32 and 64. A fourth would end at 96 + 30 = 126, past the width of
  // 100, so it wraps to y 30 + 2.
  EXPECT_EQ(items[2].Min, ImVec2(64, 0));
  EXPECT_EQ(items[3].Min, ImVec2(0, 32));
  EXPECT_EQ(size, ImVec2(100, 62));
}

TEST(Layout, ColumnCentresHorizontallyAndGrowsWithItsItems) {
  Headless h;
  ImRect icon;
  ImVec2 size;
  h.frame([&] {
    ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, {8, 6});
    ImGui::SetCursorScreenPos({0, 0});
    begin_region(h.ctx, {Flow::TopDown, false, true, 200, -1});
    add_space(h.ctx, 28);
    icon = allocate(h.ctx, {34, 34});
    size = end_region(h.ctx);
    ImGui::PopStyleVar();
  });
  // The icon is centred in the 200-wide column at (200 − 34) / 2 = 83. It sits right at 28 because
  // no item spacing follows a space.
  EXPECT_EQ(icon.Min, ImVec2(83, 28));
  EXPECT_EQ(size, ImVec2(200, 28 + 34));
}

TEST(Layout, FrameBoxAddsItsMarginsAroundTheContent) {
  Headless h;
  ImRect outer, inner;
  h.frame([&] {
    ImGui::SetCursorScreenPos({10, 10});
    begin_frame_box(h.ctx, FrameStyle{IM_COL32(255, 255, 255, 255), 0, 0, 0, Margin{12, 12, 7, 7}}, 300);
    inner = allocate(h.ctx, {50, 30});
    outer = end_frame_box(h.ctx);
  });
  // The content starts inside the margins, at 10 + 12 across and 10 + 7 down.
  EXPECT_EQ(inner.Min, ImVec2(22, 17));
  EXPECT_EQ(outer.Min, ImVec2(10, 10));
  // The box's width is the 300 passed to it, so it ends at x 310. Its bottom is the content's
  // bottom plus the lower margin: 17 + 30 + 7 = 54.
  EXPECT_EQ(outer.Max, ImVec2(310, 17 + 30 + 7));
}

TEST(Layout, FrameBoxesOutOfSightPaintNothing) {
  Headless h;
  int vertices = 0;
  h.frame([&] {
    ImGui::SetCursorScreenPos({10, 10});
    const FrameStyle style{IM_COL32(255, 255, 255, 255), 1, IM_COL32(0, 0, 0, 255), 6, Margin::all(8),
                           Shadow{{0, 6}, 20, 0, IM_COL32(0, 0, 0, 50)}};
    const int before = ImGui::GetWindowDrawList()->VtxBuffer.Size;
    begin_frame_box(h.ctx, style, 300);
    // This box starts inside the window, so it must paint. The 20 boxes after it start more than
    // 5000 points down and must add no vertices, shadows included.
    allocate(h.ctx, {50, 5000});  // content that reaches far below the window
    end_frame_box(h.ctx);
    const int in_sight = ImGui::GetWindowDrawList()->VtxBuffer.Size - before;
    for (int i = 0; i < 20; ++i) {
      begin_frame_box(h.ctx, style, 300);
      allocate(h.ctx, {50, 30});
      end_frame_box(h.ctx);
    }
    vertices = ImGui::GetWindowDrawList()->VtxBuffer.Size - before - in_sight;
    EXPECT_GT(in_sight, 0);
  });
  EXPECT_EQ(vertices, 0);
}

}  // namespace
}  // namespace ui
