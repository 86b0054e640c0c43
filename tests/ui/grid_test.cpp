#include "ui/grid.hpp"

#include <gtest/gtest.h>

#include <map>
#include <utility>
#include <vector>

#include "ui/headless.hpp"
#include "ui/layout.hpp"

namespace ui {
namespace {

// A 2 × 2 grid whose columns are 100 and 70 wide, with its cells' places.
struct TwoByTwo {
  std::vector<ImRect> cells;
  ImVec2 size;

  void draw(Context& ctx, ImGuiID id) {
    cells.clear();
    ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, {8, 6});
    begin_grid(ctx, id);
    const float widths[2][2] = {{100, 20}, {50, 70}};
    for (const auto& row : widths) {
      for (float w : row) {
        begin_grid_cell(ctx);
        cells.push_back(allocate(ctx, {w, 20}));
        end_grid_cell(ctx);
      }
      end_grid_row(ctx);
    }
    size = end_grid(ctx);
    ImGui::PopStyleVar();
  }

  void expect_settled() const {
    // Column 0 is 100 wide, column 1 starts after it and the spacing.
    EXPECT_EQ(cells[1].Min.x, 108);
    EXPECT_EQ(cells[3].Min.x, 108);
    EXPECT_EQ(cells[2].Min.y, 28 + 6 + 4);  // the second row, centred in its 28
    EXPECT_EQ(size.x, 100 + 8 + 70);
    EXPECT_EQ(size.y, 28 + 6 + 28);
  }
};

TEST(Grid, ColumnsTakeTheirWidestCellFromTheNextFrameOn) {
  test::Headless h;
  TwoByTwo grid;
  const auto draw = [&] {
    ImGui::SetCursorScreenPos({0, 0});
    grid.draw(h.ctx, 42);
  };
  h.frame(draw);
  EXPECT_TRUE(h.ctx.repaint_requested());
  h.frame(draw);
  grid.expect_settled();
  h.frame(draw);
  EXPECT_FALSE(h.ctx.repaint_requested());
}

// A grid drawn again after frames without it (scrolled out of a lazy
// column, say) lays out by its widths in its first frame back.
TEST(Grid, AGridDrawnAgainComesBackWithItsWidthsAtOnce) {
  test::Headless h;
  TwoByTwo grid, other;
  h.frame([&] { grid.draw(h.ctx, 42); });
  h.frame([&] { grid.draw(h.ctx, 42); });
  for (int i = 0; i < 5; ++i) h.frame([&] { other.draw(h.ctx, 7); });
  h.frame([&] {
    ImGui::SetCursorScreenPos({0, 0});
    grid.draw(h.ctx, 42);
  });
  grid.expect_settled();
  EXPECT_FALSE(h.ctx.repaint_requested());
}

// A measured grid keeps its widths and nothing else: many grids add no
// widget states of their own.
TEST(Grid, AMeasuredGridKeepsOnlyItsWidths) {
  test::Headless h;
  TwoByTwo grid;
  EXPECT_TRUE(kept_column_widths(h.ctx, 1).empty());
  h.frame([&] { grid.draw(h.ctx, 1); });
  const std::size_t states = h.ctx.widget_state_count();
  h.frame([&] {
    for (ImGuiID id = 2; id <= 100; ++id) grid.draw(h.ctx, id);
  });
  h.frame([] {});
  EXPECT_EQ(h.ctx.widget_state_count(), states);
  for (ImGuiID id : {1u, 50u, 100u}) {
    const std::span<const float> kept = kept_column_widths(h.ctx, id);
    EXPECT_EQ(std::vector<float>(kept.begin(), kept.end()), (std::vector<float>{100, 70})) << "grid " << id;
  }
  EXPECT_TRUE(kept_column_widths(h.ctx, 101).empty());
}

// Widths kept for many grids whose columns come and go stay each grid's own.
TEST(Grid, GridsThatChangeTheirColumnsKeepTheirOwnWidths) {
  test::Headless h;
  const auto draw = [&](ImGuiID id, int columns) {
    begin_grid(h.ctx, id);
    for (int c = 0; c < columns; ++c) {
      begin_grid_cell(h.ctx);
      allocate(h.ctx, {static_cast<float>(100 + id + c), 20});
      end_grid_cell(h.ctx);
    }
    end_grid_row(h.ctx);
    end_grid(h.ctx);
  };
  // Each round every grid gains a column, then the odd ones lose all but one.
  for (int columns = 1; columns <= 12; ++columns) {
    h.frame([&] {
      for (ImGuiID id = 1; id <= 300; ++id) draw(id, columns);
    });
    h.frame([&] {
      for (ImGuiID id = 1; id <= 300; id += 2) draw(id, 1);
    });
  }
  for (ImGuiID id : {1u, 2u, 299u, 300u}) {
    const std::span<const float> kept = kept_column_widths(h.ctx, id);
    std::vector<float> expected;
    for (int c = 0; c < (id % 2 == 1 ? 1 : 12); ++c) expected.push_back(static_cast<float>(100 + id + c));
    EXPECT_EQ(std::vector<float>(kept.begin(), kept.end()), expected) << "grid " << id;
  }
}

// A grid of 300 rows and 12 columns whose cells differ in width and some
// rows in height, drawn at `origin` inside a clip area: where each cell it
// laid out went, and the grid's size.
struct LargeGrid {
  static constexpr std::size_t kRows = 300, kColumns = 12;
  std::map<std::pair<std::size_t, std::size_t>, ImRect> cells;
  ImVec2 size;
  GridCells due;

  static ImVec2 cell_size(std::size_t row, std::size_t column, int grown) {
    const auto w = static_cast<float>(40 + (row * 7 + column * 13) % 50 + (column == 3 ? grown : 0));
    return {w, row % 17 == 0 ? 45.0f : 20.5f};
  }

  // `key` 0 draws it whole, as a grid without a key.
  void draw(Context& ctx, ImGuiID id, std::uint64_t key, ImVec2 origin, int grown = 0) {
    cells.clear();
    ImGui::PushClipRect({100, 100}, {500, 400}, true);
    ImGui::SetCursorScreenPos(origin);
    if (key != 0) {
      due = begin_grid(ctx, id, key, kRows);
    } else {
      begin_grid(ctx, id);
      due = {0, kRows};
    }
    for (std::size_t r = due.first_row; r < due.end_row; ++r) {
      for (std::size_t c = due.first_column; c < std::min(due.end_column, kColumns); ++c) {
        begin_grid_cell(ctx);
        cells[{r, c}] = allocate(ctx, cell_size(r, c, grown));
        end_grid_cell(ctx);
      }
      end_grid_row(ctx);
    }
    size = end_grid(ctx);
    ImGui::PopClipRect();
  }
};

// Once measured under its key, a grid lays out only the cells that reach
// into the clip area, each where laying out all of them puts it.
TEST(Grid, AKeyedGridLaysOutWhatCanBeSeenWhereTheWholeLayoutPutsIt) {
  test::Headless h({1180, 780});
  LargeGrid whole, seen;
  const ImRect clip({100, 100}, {500, 400});
  // Scrolled down and sideways by amounts that are no whole rows.
  const ImVec2 origins[] = {{100, 100}, {100, -2000.25f}, {-305.5f, -4321}, {-300, -9000}, {100, 300}};
  for (const ImVec2 origin : origins) {
    SCOPED_TRACE(testing::Message() << "at " << origin);
    for (int i = 0; i < 3; ++i) {
      h.frame([&] {
        whole.draw(h.ctx, 1, 0, origin);
        seen.draw(h.ctx, 2, 77, origin);
      });
    }
    EXPECT_EQ(seen.size, whole.size);
    EXPECT_LT(seen.cells.size(), whole.cells.size() / 4);
    for (const auto& [cell, rect] : whole.cells) {
      const auto it = seen.cells.find(cell);
      if (it == seen.cells.end()) {
        EXPECT_FALSE(clip.Overlaps(rect)) << "cell " << cell.first << ", " << cell.second << " not laid out";
        continue;
      }
      EXPECT_EQ(it->second.Min, rect.Min) << "cell " << cell.first << ", " << cell.second;
    }
  }
  EXPECT_FALSE(h.ctx.repaint_requested());
}

// A grid measured anew when its cells change under another key, or when a
// cell outgrows its column under the same one.
TEST(Grid, AKeyedGridIsMeasuredAnewWhenItsCellsChange) {
  test::Headless h({1180, 780});
  LargeGrid whole, seen;
  const ImVec2 origin{-50, -3000};
  const auto frames = [&](std::uint64_t key, int grown) {
    for (int i = 0; i < 3; ++i) {
      h.frame([&] {
        whole.draw(h.ctx, 1, 0, origin, grown);
        seen.draw(h.ctx, 2, key, origin, grown);
      });
    }
  };
  frames(5, 0);
  const float settled_width = seen.size.x;
  const struct {
    std::uint64_t key;
    int grown;
  } cases[] = {{6, 30}, {6, 90}, {7, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "key " << c.key << ", column 3 grown by " << c.grown);
    frames(c.key, c.grown);
    EXPECT_EQ(seen.size, whole.size);
    EXPECT_LT(seen.cells.size(), whole.cells.size() / 4);
    for (const auto& [cell, rect] : seen.cells) EXPECT_EQ(rect.Min, whole.cells.at(cell).Min);
  }
  EXPECT_EQ(seen.size.x, settled_width);
}

// A grid out of sight keeps its measurement while others are drawn and
// edited; a grid drawn under a new key gives up its old one.
TEST(Grid, AKeyedGridKeepsItsMeasurementWhileOthersAreDrawn) {
  test::Headless h({1180, 780});
  LargeGrid large, small;
  const ImVec2 origin{-50, -3000};
  const auto frame = [&](ImGuiID id, std::uint64_t key, LargeGrid& grid) {
    h.frame([&] { grid.draw(h.ctx, id, key, origin); });
  };
  frame(1, 77, large);
  const std::size_t whole = large.cells.size();
  for (std::uint64_t key = 100; key < 110; ++key) frame(2, key, small);
  frame(1, 77, large);
  EXPECT_LT(large.cells.size(), whole / 4) << "measured whole again after other grids were drawn";

  frame(1, 78, large);
  frame(1, 77, large);
  EXPECT_EQ(large.cells.size(), whole) << "the measurement under the old key stayed";
}

}  // namespace
}  // namespace ui
