#pragma once
// Layout regions over the toolkit's windows: rows centred vertically,
// right-to-left runs, rows that wrap, top-down columns, fixed spaces. Every
// custom widget takes its place with `allocate`; the toolkit's own widgets go
// where `place_next` puts the cursor. Outside any region, items stack top
// down at the window's cursor as the toolkit does by itself.
#include <imgui.h>
#include <imgui_internal.h>

#include <memory>

#include "ui/context.hpp"

namespace ui {

enum class Flow { TopDown, LeftToRight, RightToLeft };

struct RegionOptions {
  Flow flow = Flow::LeftToRight;
  bool wrap = false;          // left-to-right rows only: continue on a new line
  bool center_cross = true;   // rows: centre items vertically; columns: horizontally
  float width = -1;           // -1: all the width still available
  float height = -1;          // -1: rows the style's interact height; columns grow
  float min_width = 0;        // columns: the width they take at least
  ImVec2 spacing{-1, -1};     // -1: the style's item spacing
};

struct LayoutFrame {
  RegionOptions options;
  ImRect rect;        // for growing regions Max is the limit, not the size
  ImVec2 cursor;      // where the next item goes (RightToLeft: its right edge)
  ImVec2 spacing;
  float line_top = 0;     // wrapping rows: top of the current line
  float line_height = 0;  // rows: height of the current line
  ImVec2 used_min, used_max;
  bool any_item = false;
  bool gap_due = false;  // an item was placed: the item spacing comes before the next one
  bool owns_cursor = false;  // the parent is a toolkit window, not a region
  bool placed = false;       // opened by begin_region_at: the parent does not move
  ImGuiWindow* window = nullptr;
  // Frame boxes paint their background after the content, behind it.
  std::unique_ptr<ImDrawListSplitter> splitter;
  ImU32 fill = 0;
  float stroke_width = 0;
  ImU32 stroke_color = 0;
  float rounding = 0;
  float margin_left = 0, margin_right = 0, margin_top = 0, margin_bottom = 0;
  Shadow shadow;
};

// Opens a region at the current place of the enclosing layout.
void begin_region(Context& ctx, const RegionOptions& options);
// Closes it; the region's size is taken in the enclosing layout and returned.
ImVec2 end_region(Context& ctx);

// A region at a place of the caller's choosing (grid cells, say): closing it
// leaves the enclosing layout as it was, the caller accounts for the space.
void begin_region_at(Context& ctx, const RegionOptions& options, ImVec2 top_left, ImVec2 room);

// Convenience: a row as wide as the space available.
inline void begin_row(Context& ctx, float height = -1, bool wrap = false) {
  begin_region(ctx, {Flow::LeftToRight, wrap, true, -1, height});
}
inline void begin_right_to_left(Context& ctx) { begin_region(ctx, {Flow::RightToLeft, false, true, -1, -1}); }

// The rectangle of the next item of `size` in the current layout.
ImRect allocate(Context& ctx, ImVec2 size);
// Same, and moves the toolkit's cursor there for one of its own widgets.
ImRect place_next(Context& ctx, ImVec2 size);
// Empty space along the layout's direction. As in the toolkit's own
// layouts, the item spacing follows each item; a space adds only its amount.
void add_space(Context& ctx, float amount);
// The size still free in the current layout.
ImVec2 available(Context& ctx);
// The current region, or nullptr when items go to the window's cursor.
LayoutFrame* current_region(Context& ctx);

// A box around content: fill, stroke, rounding, inner margin and shadow,
// painted behind whatever the content draws.
struct Margin {
  float left = 0, right = 0, top = 0, bottom = 0;
  static Margin all(float m) { return {m, m, m, m}; }
};

struct FrameStyle {
  ImU32 fill = 0;
  float stroke_width = 0;
  ImU32 stroke_color = 0;
  float rounding = 0;
  Margin inner;
  Shadow shadow;
};

void begin_frame_box(Context& ctx, const FrameStyle& style, float width = -1, float height = -1);
ImRect end_frame_box(Context& ctx);

// The square of `side` centred at `centre` (icons in rows and buttons).
inline ImRect centred_square(ImVec2 centre, float side) {
  return {{centre.x - side * 0.5f, centre.y - side * 0.5f}, {centre.x + side * 0.5f, centre.y + side * 0.5f}};
}

// Paints a blurred shadow behind a rectangle.
void paint_shadow(ImDrawList* list, const ImRect& rect, float rounding, const Shadow& shadow);

}  // namespace ui
