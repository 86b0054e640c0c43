#pragma once
// What a widget reports about its place in this frame, and the click
// sensing that custom-painted widgets share.
#include <imgui.h>
#include <imgui_internal.h>

#include "ui/context.hpp"

namespace ui {

struct Response {
  ImGuiID id = 0;
  ImRect rect;
  bool visible = false;    // inside the current clip area
  bool hovered = false;
  bool held = false;       // a pointer button went down on it and is still down
  bool clicked = false;    // released on it, or activated from the keyboard
  bool changed = false;    // the widget changed the value it was given
  bool has_focus = false;  // keyboard focus
};

// Registers `rect` as an item with click sensing. `id` 0 takes an automatic
// one. Hovering shows the pointing hand when `hand_cursor` is set.
Response sense_click(Context& ctx, const ImRect& rect, ImGuiID id = 0, bool hand_cursor = true);

// Registers `rect` as an item that only senses hovering (labels).
Response sense_hover(Context& ctx, const ImRect& rect);

}  // namespace ui
