#pragma once
// A grid of cells in columns: each column as wide as its widest cell, each
// row as tall as its tallest, at least the style's interact size. Widths
// are measured as the cells are drawn and used from the next frame on, so a
// new grid settles in one extra frame, which it asks for. A cell is as wide
// as what it holds, so nothing in it wraps: its height does not depend on
// its column's width.
//
// A grid whose cells the caller names by a key is measured whole once per
// key; from then on only its rows and columns in the clip area (and a small
// margin) are laid out, and the others take the room they took then, so a
// large grid costs what can be seen of it.
#include <cstddef>
#include <cstdint>
#include <limits>
#include <span>

#include "ui/context.hpp"

namespace ui {

void begin_grid(Context& ctx, ImGuiID id);

// The cells to lay out in this frame: the rows [first_row, end_row), each
// ended by end_grid_row, and in each of them its cells of the columns
// [first_column, end_column).
struct GridCells {
  std::size_t first_row = 0, end_row = 0;
  std::size_t first_column = 0, end_column = std::numeric_limits<std::size_t>::max();
};
// A grid of `rows` rows whose cells `content_key` names: equal keys, equal
// cells drawn alike (the grid itself adds the font atlas and the style).
// Until it was measured whole under its key, every cell is due.
GridCells begin_grid(Context& ctx, ImGuiID id, std::uint64_t content_key, std::size_t rows);
// Each cell is a left-to-right row; end it before starting the next.
void begin_grid_cell(Context& ctx);
void end_grid_cell(Context& ctx);
void end_grid_row(Context& ctx);
ImVec2 end_grid(Context& ctx);

// What the grid of that id keeps between frames: its columns' widths as last
// measured; empty before it was measured. Valid until the next grid ends.
std::span<const float> kept_column_widths(Context& ctx, ImGuiID id);

}  // namespace ui
