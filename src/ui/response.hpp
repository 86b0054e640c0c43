#pragma once
// What a widget reports about its place in this frame, the click sensing
// that custom-painted widgets share, and a registry of the items a frame
// registered, so tests and tools can find a widget by its name.
#include <imgui.h>
#include <imgui_internal.h>

#include <string>
#include <string_view>
#include <vector>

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
// The same under an id made from `name` in the current id scope, so the item
// keeps it whatever was drawn before (animations, tooltip clocks, presses).
Response sense_click(Context& ctx, const ImRect& rect, std::string_view name, bool hand_cursor = true);

// Registers `rect` as an item that only senses hovering (labels). A name
// gives a stable id, as above; empty takes an automatic one.
Response sense_hover(Context& ctx, const ImRect& rect, std::string_view name = {});

// --- item registry ---
// What one item of a frame reported.
struct ItemRecord {
  ImGuiID id = 0;
  std::string name;  // the label or explicit id it was registered under; may be empty
  std::string window;  // the toolkit window it lies in
  bool interactive = false;  // registered with click sensing
  Response response;
};

// Recording is off until switched on; while off, registering an item costs
// one look-up of the registry.
void record_items(Context& ctx, bool on);
// The items of the latest frame that registered any, in the order drawn.
const std::vector<ItemRecord>& recorded_items(Context& ctx);
// The first recorded item of that name or id; nullptr when none.
const ItemRecord* find_item(Context& ctx, std::string_view name);
const ItemRecord* find_item(Context& ctx, ImGuiID id);
// Every recorded item of that name (a name can recur in other windows).
std::vector<const ItemRecord*> find_items(Context& ctx, std::string_view name);
// Interactive items whose ids were registered more than once in the latest
// frame (two widgets sharing an id share their presses and animations).
std::vector<const ItemRecord*> duplicate_items(Context& ctx);

// Adds a record for an item registered by other means (a slider, say).
void note_item(Context& ctx, std::string_view name, const Response& response, bool interactive = true);

}  // namespace ui
