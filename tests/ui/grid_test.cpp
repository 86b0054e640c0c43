#include "ui/grid.hpp"

#include <gtest/gtest.h>

#include "ui/headless.hpp"
#include "ui/layout.hpp"

namespace ui {
namespace {

TEST(Grid, ColumnsTakeTheirWidestCellFromTheNextFrameOn) {
  test::Headless h;
  std::vector<ImRect> cells;
  ImVec2 size;
  const auto draw = [&] {
    cells.clear();
    ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, {8, 6});
    ImGui::SetCursorScreenPos({0, 0});
    begin_grid(h.ctx, 42);
    const float widths[2][2] = {{100, 20}, {50, 70}};
    for (const auto& row : widths) {
      for (float w : row) {
        begin_grid_cell(h.ctx);
        cells.push_back(allocate(h.ctx, {w, 20}));
        end_grid_cell(h.ctx);
      }
      end_grid_row(h.ctx);
    }
    size = end_grid(h.ctx);
    ImGui::PopStyleVar();
  };
  h.frame(draw);
  EXPECT_TRUE(h.ctx.repaint_requested());
  h.frame(draw);
  // Column 0 is 100 wide, column 1 starts after it and the spacing.
  EXPECT_EQ(cells[1].Min.x, 108);
  EXPECT_EQ(cells[3].Min.x, 108);
  EXPECT_EQ(cells[2].Min.y, 28 + 6 + 4);  // the second row, centred in its 28
  EXPECT_EQ(size.x, 100 + 8 + 70);
  EXPECT_EQ(size.y, 28 + 6 + 28);
}

}  // namespace
}  // namespace ui
