#pragma once
// The default horizontal separator: a thin line across the width available,
// in the middle of a short strip of its own. And the snapping that keeps
// every 1-pt line one crisp pixel row instead of two half-bright ones.
#include <imgui.h>
#include <imgui_internal.h>

#include "ui/context.hpp"

namespace ui {

inline constexpr float kSeparatorSpacing = 6.0f;

void separator(Context& ctx);

// Where to hand the toolkit's line calls a coordinate (they draw half a
// pixel past it) so that a 1-pt line covers exactly the pixel row, or
// column, that holds `v`: that pixel's start, in points.
float snap_line(float v);
// The nearest whole-pixel position, in points (edges of fills, rectangles
// whose outline the toolkit draws half a pixel inside).
float snap_edge(float v);
// A rectangle with whole-pixel corners: its 1-pt outline covers single pixels.
ImRect snap_rect(const ImRect& rect);

}  // namespace ui
