/*
 * Tests the pixel-snapping helpers and the separator built on them. From the cases, snap_line
 * floors a coordinate (10.9 gives 10, -0.2 gives -1), while snap_edge and snap_rect round to the
 * nearest whole pixel (10.5 gives 11). The separator test starts the line at offsets between pixel
 * rows and checks that the drawn row is always centred on a pixel centre.
 */
#include "ui/separator.hpp"

#include <gtest/gtest.h>

#include <cmath>

#include "ui/draw_probe.hpp"
#include "ui/headless.hpp"
#include "ui/layout.hpp"

namespace ui {
namespace {

using test::Headless;

TEST(PixelSnap, LinesStartAtTheirPixelEdgesAtTheNearestBorder) {
  struct Case {
    float v, line, edge;
  };
  const Case cases[] = {{10.0f, 10.0f, 10.0f}, {10.3f, 10.0f, 10.0f}, {10.5f, 10.0f, 11.0f},
                        {10.9f, 10.0f, 11.0f}, {-0.2f, -1.0f, 0.0f}};
  Headless h;
  h.frame([&] {
    for (const Case& c : cases) {
      EXPECT_FLOAT_EQ(snap_line(c.v), c.line) << c.v;
      EXPECT_FLOAT_EQ(snap_edge(c.v), c.edge) << c.v;
    }
    const ImRect r = snap_rect({{1.4f, 2.6f}, {30.5f, 40.2f}});
    EXPECT_EQ(r.Min, ImVec2(1, 3));
    EXPECT_EQ(r.Max, ImVec2(31, 40));
  });
}

// At a cursor between pixel rows the separator still covers one row: its
// line is centred on a pixel centre, not on a pixel border.
TEST(Separator, OneCrispPixelRowAtAnyPlace) {
  for (const float start : {100.0f, 100.25f, 100.5f, 100.8f}) {
    Headless h;
    h.ctx.style().separator_color = IM_COL32(1, 2, 3, 255);
    h.frame([&] {
      begin_region(h.ctx, {Flow::TopDown, false, false, 300, -1});
      // The space is measured from the region's first cursor, so the separator begins exactly at
      // `start`.
      add_space(h.ctx, start - ImGui::GetCursorScreenPos().y);
      separator(h.ctx);
      end_region(h.ctx);
    });
    const ImRect line = test::color_bounds(IM_COL32(1, 2, 3, 255));
    ASSERT_LT(line.Min.y, line.Max.y) << start;
    const float centre = line.GetCenter().y;
    // A centre at .5 means a whole pixel row is covered, for example 100..101 centred at 100.5.
    EXPECT_FLOAT_EQ(centre - std::floor(centre), 0.5f) << start;
  }
}

}  // namespace
}  // namespace ui
