#include "ui/sideways_scroll.hpp"

#include <algorithm>
#include <cmath>
#include <unordered_map>
#include <vector>

#include "ui/layout.hpp"
#include "ui/scroll_area.hpp"

namespace ui {

namespace {

// Strips keep only a scroll offset that isn't 0, so the many never scrolled
// keep nothing; one handle at a time can be held, so one grab serves all.
struct Strips {
  std::unordered_map<ImGuiID, float> scrolls;
  std::vector<ImGuiID> open;
  float grab = 0;  // where the pointer took the held handle
};

Strips& strips(Context& ctx) { return ctx.widget_state<Strips>(ImHashStr("ui.strips")); }

float kept_scroll(const Strips& all, ImGuiID id) {
  const auto it = all.scrolls.find(id);
  return it == all.scrolls.end() ? 0.0f : it->second;
}

void keep_scroll(Strips& all, ImGuiID id, float scroll) {
  if (scroll != 0) {
    all.scrolls[id] = scroll;
  } else {
    all.scrolls.erase(id);
  }
}

float bar_room(const ScrollStyle& s) { return s.bar_width + 2 * s.outer_margin; }

// How far one notch of the wheel moves the content.
constexpr float kWheelStep = 48;

}  // namespace

void begin_sideways_scroll(Context& ctx, ImGuiID id) {
  Strips& all = strips(ctx);
  const float scrolled = kept_scroll(all, id);
  // The strip is a column of the enclosing layout: the content and, when
  // it is wider, the bar below it, both measured in this frame.
  begin_region(ctx, {Flow::TopDown, false, false, -1, -1});
  const ImRect strip = current_region(ctx)->rect;
  all.open.push_back(id);
  ImGui::PushClipRect(strip.Min, {strip.Max.x, strip.Min.y + 1e6f}, true);
  // Rounded, so text stays on whole points whatever the scroll.
  const ImVec2 origin(std::round(strip.Min.x - scrolled), strip.Min.y);
  begin_region_at(ctx, {Flow::TopDown, false, false, strip.GetWidth(), -1}, origin, {strip.GetWidth(), 1e6f});
}

void end_sideways_scroll(Context& ctx) {
  const LayoutFrame& content = ctx.layout_stack().back();
  const ImVec2 used(content.any_item ? content.used_max.x - content.rect.Min.x : 0.0f,
                    content.any_item ? content.used_max.y - content.rect.Min.y : 0.0f);
  end_region(ctx);
  ImGui::PopClipRect();
  Strips& all = strips(ctx);
  IM_ASSERT(!all.open.empty() && "end_sideways_scroll without begin_sideways_scroll");
  const ImGuiID strip_id = all.open.back();
  all.open.pop_back();
  const ScrollStyle& s = ctx.style().scroll;
  const float width = available(ctx).x;
  const float max_scroll = std::max(0.0f, used.x - width);
  const ImRect shown = allocate(ctx, {width, used.y + (max_scroll > 0 ? bar_room(s) : 0.0f)});
  end_region(ctx);
  if (max_scroll <= 0) {
    keep_scroll(all, strip_id, 0);
    return;
  }

  ImGuiWindow* window = ImGui::GetCurrentWindow();
  const ImGuiIO& io = ImGui::GetIO();
  const bool over =
      ImGui::IsWindowHovered(ImGuiHoveredFlags_AllowWhenBlockedByActiveItem) && shown.Contains(io.MousePos);
  float scroll = kept_scroll(all, strip_id);
  const float kept = std::min(scroll, max_scroll);
  if (over) {
    const float wheel = io.MouseWheelH != 0 ? io.MouseWheelH : (io.KeyShift ? io.MouseWheel : 0.0f);
    scroll -= wheel * kWheelStep;
  }

  const float track_left = shown.Min.x + s.outer_margin;
  const float track = std::max(1.0f, width - 2 * s.outer_margin);
  const float handle = std::clamp(track * width / used.x, std::min(s.handle_min_length, track), track);
  const float top = shown.Min.y + used.y + s.outer_margin;
  const ImRect zone({track_left, top}, {track_left + track, top + s.bar_width});
  const ImGuiID bar_id = window->GetID(static_cast<int>(strip_id));
  ImGui::ItemAdd(zone, bar_id, nullptr, ImGuiItemFlags_NoNav);
  bool hovered = false, held = false;
  ImGui::ButtonBehavior(zone, bar_id, &hovered, &held, ImGuiButtonFlags_PressedOnClick);
  const float handle_left = track_left + (track - handle) * (kept / max_scroll);
  if (held) {
    if (ImGui::IsMouseClicked(0)) {
      const bool on_handle = io.MousePos.x >= handle_left && io.MousePos.x <= handle_left + handle;
      all.grab = on_handle ? io.MousePos.x - handle_left : handle * 0.5f;
    }
    const float left = std::clamp(io.MousePos.x - all.grab, track_left, track_left + track - handle);
    scroll = track > handle ? (left - track_left) / (track - handle) * max_scroll : 0.0f;
  }
  scroll = std::clamp(std::round(scroll), 0.0f, max_scroll);
  keep_scroll(all, strip_id, scroll);
  if (scroll != kept) ctx.request_repaint();

  // Always a little visible: the cut-off content says there is more, the
  // handle says where.
  const int level = (hovered || held) ? 2 : 1;
  const float left = track_left + (track - handle) * (scroll / max_scroll);
  paint_scroll_bar(ctx, window->DrawList, zone, {{left, top}, {left + handle, top + s.bar_width}}, level, s.bar_width);
}

std::optional<float> kept_sideways_scroll(Context& ctx, ImGuiID id) {
  // Only an offset that isn't 0 is kept.
  if (const float scroll = kept_scroll(strips(ctx), id); scroll != 0) return scroll;
  return std::nullopt;
}

}  // namespace ui
