/*
 * Cuts the context's free area into fixed toolkit windows: each top or side panel takes a strip
 * off its edge and shrinks the free area, and the central panel takes what is left, so it must
 * open after them. Each window has no padding, border or rounding and holds a top-down region
 * inset by the style's inner margin. A top panel's height is its content height from the previous
 * frame, kept in the toolkit's state storage; a side panel's width is kept in Memory and changed
 * by dragging a grip.
 */
#include "ui/panels.hpp"

#include <algorithm>
#include <string>

namespace ui {

namespace {

constexpr ImGuiWindowFlags kPanelFlags = ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove |
                                         ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoBringToFrontOnFocus |
                                         ImGuiWindowFlags_NoScrollWithMouse | ImGuiWindowFlags_NoNavFocus;
constexpr float kResizeGrip = 6.0f;

std::string width_key(const char* id) { return std::string("panel.") + id + ".width"; }

void begin_panel_window(Context& ctx, const char* id, const ImRect& rect, const PanelStyle& style) {
  ImGui::SetNextWindowPos(rect.Min);
  ImGui::SetNextWindowSize(rect.GetSize());
  ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, {0, 0});
  ImGui::PushStyleVar(ImGuiStyleVar_WindowBorderSize, 0);
  ImGui::PushStyleVar(ImGuiStyleVar_WindowRounding, 0);
  ImGui::PushStyleColor(ImGuiCol_WindowBg, style.fill);
  ImGui::Begin(id, nullptr, kPanelFlags);
  ImGui::PopStyleColor();
  ImGui::PopStyleVar(3);
  // Margins wider than the panel give an empty inner rectangle rather than an inverted one.
  const ImRect inner({rect.Min.x + style.inner.left, rect.Min.y + style.inner.top},
                     {std::max(rect.Min.x + style.inner.left, rect.Max.x - style.inner.right),
                      std::max(rect.Min.y + style.inner.top, rect.Max.y - style.inner.bottom)});
  ImGui::SetCursorScreenPos(inner.Min);
  begin_region(ctx, {Flow::TopDown, false, false, inner.GetWidth(), -1});
  // The column grows with its content; this sets the limit it may grow to at the panel's inner
  // bottom.
  ctx.layout_stack().back().rect.Max.y = inner.Max.y;
}

// Closes the panel's column and window; the height its content used.
float end_panel_window(Context& ctx) {
  const ImVec2 size = end_region(ctx);
  ImGui::End();
  return size.y;
}

}  // namespace

void begin_top_panel(Context& ctx, const char* id, const PanelStyle& style) {
  ImRect& free = ctx.free_area();
  // Read in the enclosing window, before the panel's window opens; until a height has been
  // measured, the style's interact height is used.
  const float content = ImGui::GetStateStorage()->GetFloat(ImGui::GetID(id), ctx.style().interact_size.y);
  const float height = std::min(free.GetHeight(), content + style.inner.top + style.inner.bottom);
  const ImRect rect(free.Min, {free.Max.x, free.Min.y + height});
  free.Min.y = rect.Max.y;
  // The measured height is kept outside the panel's own window.
  begin_panel_window(ctx, id, rect, style);
}

void end_top_panel(Context& ctx) {
  ImGuiWindow* window = ImGui::GetCurrentWindow();
  // Taken before End, while the panel's window is current; its name is the id given to
  // begin_top_panel, so the key matches the one read there.
  const char* name = window->Name;
  const float used = end_panel_window(ctx);
  ImGuiStorage* storage = ImGui::GetStateStorage();
  const ImGuiID key = ImGui::GetID(name);
  // The -1 default means the first frame always stores its height and repaints.
  if (storage->GetFloat(key, -1.0f) != used) {
    storage->SetFloat(key, used);
    ctx.request_repaint();  // the panel's height follows its content next frame
  }
}

float side_panel_width(Context& ctx, const SidePanelOptions& options) {
  const double stored = ctx.memory().get(width_key(options.id), options.default_width);
  return std::clamp(static_cast<float>(stored), options.min_width, options.max_width);
}

void begin_side_panel(Context& ctx, const SidePanelOptions& options) {
  ImRect& free = ctx.free_area();
  // Narrowed to the free area for this frame only; the remembered width is not changed.
  const float width = std::min(side_panel_width(ctx, options), std::max(0.0f, free.GetWidth()));
  ImRect rect;
  if (options.side == Side::Left) {
    rect = {free.Min, {free.Min.x + width, free.Max.y}};
    free.Min.x = rect.Max.x;
  } else {
    rect = {{free.Max.x - width, free.Min.y}, free.Max};
    free.Max.x = rect.Min.x;
  }
  begin_panel_window(ctx, options.id, rect, options.style);
  if (!options.resizable) return;

  // The grip on the edge that faces the central area.
  const float edge = options.side == Side::Left ? rect.Max.x : rect.Min.x;
  // Half of the grip lies outside the panel's window, so the clip rectangle pushed here does not
  // intersect with the window's.
  const ImRect grip({edge - kResizeGrip * 0.5f, rect.Min.y}, {edge + kResizeGrip * 0.5f, rect.Max.y});
  ImGuiWindow* window = ImGui::GetCurrentWindow();
  const ImRect saved_clip = window->ClipRect;
  ImGui::PushClipRect(grip.Min, grip.Max, false);
  const ImGuiID id = window->GetID("##resize");
  ImGui::ItemAdd(grip, id, nullptr, ImGuiItemFlags_NoNav);
  bool hovered = false, held = false;
  ImGui::ButtonBehavior(grip, id, &hovered, &held, ImGuiButtonFlags_FlattenChildren);
  if (hovered || held) ImGui::SetMouseCursor(ImGuiMouseCursor_ResizeEW);
  if (held) {
    const float pointer = ImGui::GetIO().MousePos.x;
    // Distance from the pointer to the panel's outer edge: a left panel at x 0 with the pointer at
    // 250 wants 250 before clamping.
    const float wanted = options.side == Side::Left ? pointer - rect.Min.x : rect.Max.x - pointer;
    const float clamped = std::clamp(wanted, options.min_width, options.max_width);
    // Stored only on a change, and a repaint lets the next frame lay out at the new width.
    if (clamped != width) {
      ctx.memory().set(width_key(options.id), clamped);
      ctx.request_repaint();
    }
  }
  ImGui::PopClipRect();
  // Restores the window's clip rectangle as well, so items after the grip are clipped to the panel
  // again.
  window->ClipRect = saved_clip;
}

void end_side_panel(Context& ctx) { end_panel_window(ctx); }

void begin_central_panel(Context& ctx, const char* id, const PanelStyle& style) {
  begin_panel_window(ctx, id, ctx.free_area(), style);
}

void end_central_panel(Context& ctx) { end_panel_window(ctx); }

}  // namespace ui
