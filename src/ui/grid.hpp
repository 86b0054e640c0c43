#pragma once
// A grid of cells in columns: each column as wide as its widest cell, each
// row as tall as its tallest, at least the style's interact size. Widths
// are measured as the cells are drawn and used from the next frame on, so a
// new grid settles in one extra frame, which it asks for.
#include <span>

#include "ui/context.hpp"

namespace ui {

void begin_grid(Context& ctx, ImGuiID id);
// Each cell is a left-to-right row; end it before starting the next.
void begin_grid_cell(Context& ctx);
void end_grid_cell(Context& ctx);
void end_grid_row(Context& ctx);
ImVec2 end_grid(Context& ctx);

// What the grid of that id keeps between frames: its columns' widths as last
// measured; empty before it was measured. Valid until the next grid ends.
std::span<const float> kept_column_widths(Context& ctx, ImGuiID id);

}  // namespace ui
