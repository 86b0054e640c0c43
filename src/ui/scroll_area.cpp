/*
 * Draws a vertical scroll area as a child window that has no scroll bar of the toolkit's own.
 * begin_scroll_area places the child in the layout, keeps the fade colour in the child's state
 * storage and senses hovering on the bar zone before the content draws. end_scroll_area must run
 * while that child is still current. It reads the colour back, paints the edge fades, senses and
 * drags the bar, and paints it. The grab offset of a drag stays in the window's storage from one
 * frame to the next.
 */
#include "ui/scroll_area.hpp"

#include <algorithm>
#include <cmath>

#include "ui/layout.hpp"

namespace ui {

namespace {

ImU32 scaled_alpha(ImU32 color, float opacity) {
  // Only the alpha byte is scaled, rounded to nearest: alpha 200 at opacity 0.5 gives 100.
  const float alpha = static_cast<float>((color >> IM_COL32_A_SHIFT) & 0xFF) * std::clamp(opacity, 0.0f, 1.0f);
  return (color & ~IM_COL32_A_MASK) | (static_cast<ImU32>(alpha + 0.5f) << IM_COL32_A_SHIFT);
}

void paint_fades(ImDrawList* list, const ImRect& rect, float scroll, float max_scroll, const ScrollStyle& s,
                 ImU32 fill) {
  // A fully transparent fill, the default fade_color of 0, paints no fade.
  if ((fill >> IM_COL32_A_SHIFT) == 0 || s.fade_length <= 0) return;
  // Grows linearly with the distance to that edge and caps at fade_strength once the distance
  // reaches fade_length: with length 20 and strength 0.8, a scroll of 5 gives 0.2.
  const auto strength = [&](float distance) { return std::min(s.fade_strength, s.fade_strength * distance / s.fade_length); };
  const float top = strength(scroll);
  if (top > 0) {
    const ImU32 edge = scaled_alpha(fill, top), clear = scaled_alpha(fill, 0);
    list->AddRectFilledMultiColor(rect.Min, {rect.Max.x, rect.Min.y + s.fade_length}, edge, edge, clear, clear);
  }
  // The bottom distance is the scroll still left below.
  const float bottom = strength(max_scroll - scroll);
  if (bottom > 0) {
    const ImU32 edge = scaled_alpha(fill, bottom), clear = scaled_alpha(fill, 0);
    list->AddRectFilledMultiColor({rect.Min.x, rect.Max.y - s.fade_length}, rect.Max, clear, clear, edge, edge);
  }
}

// Where the bar can be grabbed, along the area's right edge.
ImRect bar_zone_of(const ImRect& rect, const ScrollStyle& s) {
  return {{rect.Max.x - s.outer_margin - s.bar_width, rect.Min.y + s.outer_margin},
          {rect.Max.x - s.outer_margin, rect.Max.y - s.outer_margin}};
}

}  // namespace

void paint_scroll_bar(const Context& ctx, ImDrawList* list, const ImRect& track, const ImRect& handle, int state,
                      float thickness) {
  const ScrollStyle& s = ctx.style().scroll;
  // state indexes the per-state opacities: 0 away, 1 over the area, 2 on the bar.
  if (s.background_opacity[state] > 0) {
    // A corner radius of half the thickness rounds the ends fully.
    list->AddRectFilled(track.Min, track.Max, scaled_alpha(ctx.style().extreme_background, s.background_opacity[state]),
                        thickness * 0.5f);
  }
  if (s.handle_opacity[state] > 0) {
    list->AddRectFilled(handle.Min, handle.Max, scaled_alpha(s.handle_color, s.handle_opacity[state]),
                        thickness * 0.5f);
  }
}

float bar_clearance(const Context& ctx) {
  const ScrollStyle& s = ctx.style().scroll;
  return s.bar_width + s.outer_margin + s.inner_margin;
}

void begin_scroll_area(Context& ctx, const char* id, const ScrollAreaOptions& options) {
  const ImVec2 avail = available(ctx);
  // A negative height takes all the height still available.
  const ImVec2 size(avail.x, options.height < 0 ? avail.y : options.height);
  const ImRect rect = place_next(ctx, size);
  (void)rect;
  ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, {0, 0});
  ImGui::BeginChild(id, size, false, ImGuiWindowFlags_NoScrollbar);
  ImGui::PopStyleVar();
  // Stored inside the child's id scope, so end_scroll_area finds it after the content has run.
  ImGui::GetStateStorage()->SetInt(ImGui::GetID("##fade"), static_cast<int>(options.fade_color));
  // The bar floats over the content, so it takes the pointer before any
  // item of the content (a text editor's right edge) can claim it.
  ImGuiWindow* window = ImGui::GetCurrentWindow();
  // Sensing only happens when there is something to scroll.
  if (window->ScrollMax.y > 0) ImGui::ItemHoverable(bar_zone_of(window->Rect(), ctx.style().scroll), window->GetID("##scrollbar"));
}

void end_scroll_area(Context& ctx) {
  ImGuiWindow* window = ImGui::GetCurrentWindow();
  const ImRect rect = window->Rect();
  const auto fade = static_cast<ImU32>(ImGui::GetStateStorage()->GetInt(ImGui::GetID("##fade"), 0));
  const float scroll = ImGui::GetScrollY();
  const float max_scroll = ImGui::GetScrollMaxY();
  const ScrollStyle& s = ctx.style().scroll;
  ImDrawList* list = ImGui::GetWindowDrawList();
  // Not intersected with the current clip, so fades and bar cover the child's whole rectangle.
  ImGui::PushClipRect(rect.Min, rect.Max, false);
  paint_fades(list, rect, scroll, max_scroll, s, fade);

  if (max_scroll > 0) {
    const float content = rect.GetHeight() + max_scroll;
    const float track_top = rect.Min.y + s.outer_margin;
    const float track_bottom = rect.Max.y - s.outer_margin;
    const float track = std::max(1.0f, track_bottom - track_top);
    // The handle's share of the track matches the visible share of the content. Height 200 with
    // max scroll 600 gives content 800, and a 192 track gives a 48 handle. It is never shorter
    // than handle_min_length or longer than the track.
    const float handle = std::clamp(track * rect.GetHeight() / content, std::min(s.handle_min_length, track), track);
    // With a scroll of 300, the ratio is 0.5, so the handle top lies (192 − 48) × 0.5 = 72 below
    // track_top.
    const float handle_top = track_top + (track - handle) * (scroll / max_scroll);
    const ImRect bar_zone = bar_zone_of(rect, s);

    const ImGuiID id = window->GetID("##scrollbar");
    ImGui::ItemAdd(bar_zone, id, nullptr, ImGuiItemFlags_NoNav);
    bool hovered = false, held = false;
    // PressedOnClick makes the bar held from the press itself.
    ImGui::ButtonBehavior(bar_zone, id, &hovered, &held, ImGuiButtonFlags_PressedOnClick);
    if (held) {
      // Grab offset stays where the pointer took the handle.
      ImGuiStorage* storage = ImGui::GetStateStorage();
      const ImGuiID grab_key = window->GetID("##grab");
      // On the press frame: a press on the handle keeps its offset, and a press on the track
      // centres the handle under the pointer.
      if (ImGui::IsMouseClicked(0)) {
        const float pointer = ImGui::GetIO().MousePos.y;
        const bool on_handle = pointer >= handle_top && pointer <= handle_top + handle;
        storage->SetFloat(grab_key, on_handle ? pointer - handle_top : handle * 0.5f);
      }
      const float grab = storage->GetFloat(grab_key, handle * 0.5f);
      const float top = std::clamp(ImGui::GetIO().MousePos.y - grab, track_top, track_top + track - handle);
      // The ratio falls back to 0 when the handle fills the track, which avoids a division by
      // zero.
      const float ratio = track > handle ? (top - track_top) / (track - handle) : 0;
      // Rounded so the content scrolls by whole points.
      ImGui::SetScrollY(std::round(ratio * max_scroll));
      ctx.request_repaint();
    }
    const bool over_area = ImGui::IsWindowHovered(ImGuiHoveredFlags_AllowWhenBlockedByActiveItem);
    const int state = (hovered || held) ? 2 : (over_area ? 1 : 0);
    // Away from the area, a floating style draws the narrower width.
    const float width = state == 0 && s.floating ? s.floating_width : s.bar_width;
    const float right = rect.Max.x - s.outer_margin;
    paint_scroll_bar(ctx, list, {{right - width, track_top}, {right, track_bottom}},
                     {{right - width, handle_top}, {right, handle_top + handle}}, state, width);
  }
  ImGui::PopClipRect();
  ImGui::EndChild();
}

}  // namespace ui
