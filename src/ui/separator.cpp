/*
 * Snaps coordinates to device pixels using the framebuffer's vertical scale, never below 1. It
 * also draws the separator as a 1-pt line through the middle of a strip taken from the layout.
 */
#include "ui/separator.hpp"

#include <algorithm>
#include <cmath>

#include "ui/layout.hpp"

namespace ui {

namespace {

float pixel_scale() { return std::max(ImGui::GetIO().DisplayFramebufferScale.y, 1.0f); }

}  // namespace

float snap_line(float v) {
  const float s = pixel_scale();
  // At scale 2, 10.3 becomes 20.6 in pixels, floors to 20, and returns 10.0.
  return std::floor(v * s) / s;
}

float snap_edge(float v) {
  const float s = pixel_scale();
  return std::round(v * s) / s;
}

ImRect snap_rect(const ImRect& rect) {
  return {{snap_edge(rect.Min.x), snap_edge(rect.Min.y)}, {snap_edge(rect.Max.x), snap_edge(rect.Max.y)}};
}

void separator(Context& ctx) {
  const ImRect strip = allocate(ctx, {available(ctx).x, kSeparatorSpacing});
  // The strip stays allocated even when it is clipped, so the layout does not change.
  if (!ImGui::IsRectVisible(strip.Min, strip.Max)) return;
  const float y = snap_line(strip.GetCenter().y);
  ImGui::GetWindowDrawList()->AddLine({snap_edge(strip.Min.x), y}, {snap_edge(strip.Max.x), y},
                                      ctx.style().separator_color, 1.0f);
}

}  // namespace ui
