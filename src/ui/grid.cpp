#include "ui/grid.hpp"

#include <algorithm>
#include <vector>

#include "ui/layout.hpp"

namespace ui {

namespace {

struct GridState {
  std::vector<float> widths;       // from the last frame
  std::vector<float> next_widths;  // measured in this frame
  ImVec2 origin;
  float row_top = 0;
  float row_height = 0;
  float cell_x = 0;
  int column = 0;
  int rows = 0;
};

struct OpenGrid {
  ImGuiID id;
};

std::vector<OpenGrid>& open_grids(Context& ctx) { return ctx.widget_state<std::vector<OpenGrid>>(0); }
GridState& current(Context& ctx) { return ctx.widget_state<GridState>(open_grids(ctx).back().id); }

}  // namespace

void begin_grid(Context& ctx, ImGuiID id) {
  open_grids(ctx).push_back({id});
  GridState& g = ctx.widget_state<GridState>(id);
  g.next_widths.clear();
  // The grid is a column of rows in the enclosing layout.
  begin_region(ctx, {Flow::TopDown, false, false, -1, -1});
  g.origin = current_region(ctx)->rect.Min;
  g.row_top = g.origin.y;
  g.row_height = ctx.style().interact_size.y;
  g.cell_x = g.origin.x;
  g.column = 0;
  g.rows = 0;
}

void begin_grid_cell(Context& ctx) {
  GridState& g = current(ctx);
  const float min_width = ctx.style().interact_size.x;
  const float width = g.column < static_cast<int>(g.widths.size()) ? g.widths[g.column] : min_width;
  const float height = ctx.style().interact_size.y;
  begin_region_at(ctx, {Flow::LeftToRight, false, true, std::max(width, min_width), height}, {g.cell_x, g.row_top},
                  {std::max(width, min_width), height});
}

void end_grid_cell(Context& ctx) {
  LayoutFrame cell = std::move(ctx.layout_stack().back());
  ctx.layout_stack().pop_back();
  GridState& g = current(ctx);
  const float used = cell.any_item ? cell.used_max.x - cell.rect.Min.x : 0.0f;
  const float width = std::max(used, ctx.style().interact_size.x);
  if (g.column >= static_cast<int>(g.next_widths.size())) g.next_widths.resize(g.column + 1, 0.0f);
  g.next_widths[g.column] = std::max(g.next_widths[g.column], width);
  g.row_height = std::max(g.row_height, cell.line_height);
  const float column_width =
      std::max(g.column < static_cast<int>(g.widths.size()) ? g.widths[g.column] : 0.0f, width);
  g.cell_x += column_width + ImGui::GetStyle().ItemSpacing.x;
  ++g.column;
}

void end_grid_row(Context& ctx) {
  GridState& g = current(ctx);
  g.row_top += g.row_height + ImGui::GetStyle().ItemSpacing.y;
  g.row_height = ctx.style().interact_size.y;
  g.cell_x = g.origin.x;
  g.column = 0;
  ++g.rows;
}

ImVec2 end_grid(Context& ctx) {
  GridState& g = current(ctx);
  if (g.next_widths != g.widths) {
    g.widths = g.next_widths;
    ctx.request_repaint();  // the columns take their measured widths
  }
  float width = 0;
  for (float w : g.widths) width += w;
  if (!g.widths.empty()) width += ImGui::GetStyle().ItemSpacing.x * static_cast<float>(g.widths.size() - 1);
  const float height = g.rows > 0 ? g.row_top - g.origin.y - ImGui::GetStyle().ItemSpacing.y : 0.0f;
  allocate(ctx, {width, std::max(height, 0.0f)});
  open_grids(ctx).pop_back();
  return end_region(ctx);
}

}  // namespace ui
