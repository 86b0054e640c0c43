#pragma once
// A vertical scroll area with a thin floating bar over its content: hidden
// while the pointer is away, faint over the area, firm on the bar, and a fade
// at an edge beyond which more content lies.
#include <imgui_internal.h>

#include "ui/context.hpp"

namespace ui {

struct ScrollAreaOptions {
  float height = -1;    // -1: all the height still available
  ImU32 fade_color = 0;  // fill of the enclosing frame, for the edge fades
};

void begin_scroll_area(Context& ctx, const char* id, const ScrollAreaOptions& options = {});
// A bar's track and handle, as the style paints them with the pointer away
// (state 0), over the area (1) or on the bar (2).
void paint_scroll_bar(const Context& ctx, ImDrawList* list, const ImRect& track, const ImRect& handle, int state,
                      float thickness);
// How far text keeps from the area's right edge to stay clear of the bar.
float bar_clearance(const Context& ctx);
void end_scroll_area(Context& ctx);

}  // namespace ui
