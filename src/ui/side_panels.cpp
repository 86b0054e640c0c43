#include "ui/side_panels.hpp"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>

namespace ui {

namespace {

constexpr ImGuiWindowFlags kPanelFlags = ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove |
                                         ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoBringToFrontOnFocus |
                                         ImGuiWindowFlags_NoScrollWithMouse | ImGuiWindowFlags_NoNavFocus;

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
  const ImRect inner({rect.Min.x + style.inner.left, rect.Min.y + style.inner.top},
                     {std::max(rect.Min.x + style.inner.left, rect.Max.x - style.inner.right),
                      std::max(rect.Min.y + style.inner.top, rect.Max.y - style.inner.bottom)});
  ImGui::SetCursorScreenPos(inner.Min);
  begin_region(ctx, {Flow::TopDown, false, false, inner.GetWidth(), -1});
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
  const float content = ImGui::GetStateStorage()->GetFloat(ImGui::GetID(id), ctx.style().interact_size.y);
  const float height = std::min(free.GetHeight(), content + style.inner.top + style.inner.bottom);
  const ImRect rect(free.Min, {free.Max.x, free.Min.y + height});
  free.Min.y = rect.Max.y;
  // The measured height is kept outside the panel's own window.
  begin_panel_window(ctx, id, rect, style);
}

void end_top_panel(Context& ctx) {
  ImGuiWindow* window = ImGui::GetCurrentWindow();
  const char* name = window->Name;
  const float used = end_panel_window(ctx);
  ImGuiStorage* storage = ImGui::GetStateStorage();
  const ImGuiID key = ImGui::GetID(name);
  if (storage->GetFloat(key, -1.0f) != used) {
    storage->SetFloat(key, used);
    ctx.request_repaint();  // the panel's height follows its content next frame
  }
}

float side_panel_width(Context& ctx, const SidePanelOptions& options) {
  const double stored = ctx.memory().get(width_key(options.id), options.default_width);
  return std::clamp(static_cast<float>(stored), options.min_width, options.max_width);
}

void set_side_panel_width(Context& ctx, const SidePanelOptions& options, float width) {
  ctx.memory().set(width_key(options.id), std::clamp(width, options.min_width, options.max_width));
}

namespace {

std::vector<float> fitted_widths(Context& ctx, std::span<const SidePanelOptions> panels, float room) {
  std::vector<float> widths;
  float wanted = 0, least = 0;
  for (const SidePanelOptions& p : panels) {
    widths.push_back(side_panel_width(ctx, p));
    wanted += widths.back();
    least += p.min_width;
  }
  if (wanted <= room) return widths;
  if (least <= room) {
    // What each holds above its minimum shrinks by the same share.
    const float share = (room - least) / std::max(wanted - least, 1e-3f);
    for (std::size_t i = 0; i < panels.size(); ++i) {
      widths[i] = std::floor(panels[i].min_width + (widths[i] - panels[i].min_width) * share);
    }
    return widths;
  }
  // Whole points, as the toolkit places windows: the central area gets the rest.
  const float share = least > 0 ? room / least : 0.0f;
  for (std::size_t i = 0; i < panels.size(); ++i) widths[i] = std::floor(panels[i].min_width * share);
  return widths;
}

}  // namespace

void fit_side_panels(Context& ctx, std::span<SidePanelOptions> panels, float central_min,
                     const Margin& central_margin) {
  const float room = std::max(0.0f, ctx.free_area().GetWidth() - central_min);
  const std::vector<float> widths = fitted_widths(ctx, panels, room);
  float drawn = 0;
  for (const float w : widths) drawn += w;
  for (std::size_t i = 0; i < panels.size(); ++i) {
    panels[i].fitted_width = widths[i];
    panels[i].most_width = room - (drawn - widths[i]);
    panels[i].seen_beyond = 0;
  }
  // Each side takes its strip from what the earlier panels left: the last of
  // a side lies innermost.
  for (const Side side : {Side::Left, Side::Right}) {
    for (std::size_t i = panels.size(); i-- > 0;) {
      if (panels[i].side != side) continue;
      panels[i].seen_beyond = side == Side::Left ? central_margin.left : central_margin.right;
      break;
    }
  }
}

void side_panels(Context& ctx, std::span<const SidePanelOptions> panels,
                 const std::function<void(std::size_t)>& body) {
  std::optional<std::size_t> dragged;
  for (std::size_t i = 0; i < panels.size(); ++i) {
    if (begin_side_panel(ctx, panels[i])) dragged = i;
    body(i);
    end_side_panel(ctx);
  }
  if (!dragged) return;
  // The others keep what they were drawn at, which the next fit then leaves
  // as it is: the store holds what is drawn.
  for (std::size_t i = 0; i < panels.size(); ++i) {
    if (i != *dragged && panels[i].fitted_width >= 0) set_side_panel_width(ctx, panels[i], panels[i].fitted_width);
  }
}

namespace {

// Whether the pointer may take a panel's edge: over the panels themselves
// (this one, a neighbour, the central area), not over a window or pop-up
// that lies above them, and no modal open.
bool edge_reachable() {
  const ImGuiContext& g = *ImGui::GetCurrentContext();
  if (ImGui::GetTopMostPopupModal() != nullptr) return false;
  const ImGuiWindow* hovered = g.HoveredWindow;
  if (hovered == nullptr) return false;
  return (hovered->RootWindow->Flags & kPanelFlags) == kPanelFlags;
}

// The resize grip on the panel's inner edge, from its window's edge to the
// edge as seen. It reaches outside the panel's own window, so it senses the
// pointer itself instead of through the window's hover; once taken it is the
// active item, which keeps the pointer from the items below it.
// True when the drag changed the width.
bool resize_grip(Context& ctx, const SidePanelOptions& options, const ImRect& rect) {
  ImGuiContext& g = *ImGui::GetCurrentContext();
  ImGuiWindow* window = ImGui::GetCurrentWindow();
  const bool left = options.side == Side::Left;
  const float edge = left ? rect.Max.x : rect.Min.x;
  const float seen = left ? edge + options.seen_beyond : edge - options.seen_beyond;
  const ImRect grip({std::min(edge, seen) - kResizeReach, rect.Min.y},
                    {std::max(edge, seen) + kResizeReach, rect.Max.y});
  const ImGuiID id = window->GetID("##resize");
  const ImGuiIO& io = ImGui::GetIO();
  const bool over = grip.Contains(io.MousePos) && edge_reachable() &&
                    (g.ActiveId == 0 || g.ActiveId == id) && (g.HoveredId == 0 || g.HoveredId == id);
  if (over) ImGui::SetHoveredID(id);
  // The edge keeps its distance from the pointer as it was taken.
  const ImGuiID grab_key = window->GetID("##grab");
  if (over && io.MouseClicked[0]) {
    ImGui::SetActiveID(id, window);
    window->StateStorage.SetFloat(grab_key, io.MousePos.x - edge);
  }
  const bool held = g.ActiveId == id;
  if (held) ImGui::KeepAliveID(id);
  if (held && !io.MouseDown[0]) ImGui::ClearActiveID();
  if (over || held) ImGui::SetMouseCursor(ImGuiMouseCursor_ResizeEW);
  if (!held || !io.MouseDown[0]) return false;
  const float pointer = io.MousePos.x - window->StateStorage.GetFloat(grab_key, 0);
  const float wanted = options.side == Side::Left ? pointer - rect.Min.x : rect.Max.x - pointer;
  // It grows only into what the central area can spare; when the window
  // cannot even hold the minimums, there is nothing to give it.
  const float most = options.most_width >= 0 ? std::min(options.max_width, options.most_width) : options.max_width;
  if (most < options.min_width) return false;
  const float width = std::clamp(wanted, options.min_width, most);
  if (width == rect.GetWidth() && width == side_panel_width(ctx, options)) return false;
  ctx.memory().set(width_key(options.id), width);
  ctx.request_repaint();
  return true;
}

}  // namespace

bool begin_side_panel(Context& ctx, const SidePanelOptions& options) {
  ImRect& free = ctx.free_area();
  const float shown = options.fitted_width >= 0 ? options.fitted_width : side_panel_width(ctx, options);
  const float width = std::min(shown, std::max(0.0f, free.GetWidth()));
  ImRect rect;
  if (options.side == Side::Left) {
    rect = {free.Min, {free.Min.x + width, free.Max.y}};
    free.Min.x = rect.Max.x;
  } else {
    rect = {{free.Max.x - width, free.Min.y}, free.Max};
    free.Max.x = rect.Min.x;
  }
  begin_panel_window(ctx, options.id, rect, options.style);
  return options.resizable && resize_grip(ctx, options, rect);
}

void end_side_panel(Context& ctx) { end_panel_window(ctx); }

void begin_central_panel(Context& ctx, const char* id, const PanelStyle& style) {
  begin_panel_window(ctx, id, ctx.free_area(), style);
}

void end_central_panel(Context& ctx) { end_panel_window(ctx); }

}  // namespace ui
