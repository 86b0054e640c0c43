/*
 * Senses clicks and hovers on a rectangle through ImGui's item system and can record each sensed
 * item per frame so it can be found by name or id. The registry lives in the Context's widget
 * state; nothing is recorded until record_items turns it on. The first note_item of a new frame
 * clears the previous frame's list. duplicate_items reports interactive ids used more than once.
 */
#include "ui/response.hpp"

#include <algorithm>
#include <map>

namespace ui {

namespace {

struct ItemRegistry {
  bool on = false;
  // -1 matches no frame, so the first note always starts a fresh list.
  int frame = -1;
  std::vector<ItemRecord> items;
};

ItemRegistry& registry(Context& ctx) { return ctx.widget_state<ItemRegistry>(ImHashStr("ui.item_registry")); }

// Hashed with the current window's id stack, so the same name in two windows gives two ids.
ImGuiID id_of(std::string_view name) {
  return ImGui::GetCurrentWindow()->GetID(name.data(), name.data() + name.size());
}

Response click_behaviour(Context& ctx, const ImRect& rect, ImGuiID id, bool hand_cursor) {
  Response r;
  r.id = id;
  r.rect = rect;
  r.visible = ImGui::IsRectVisible(rect.Min, rect.Max);
  // A clipped item keeps only its id, rect and visibility; it is neither clicked nor hovered.
  if (!ImGui::ItemAdd(rect, r.id)) return r;
  r.clicked = ImGui::ButtonBehavior(rect, r.id, &r.hovered, &r.held);
  r.has_focus = ImGui::IsItemFocused();
  if (r.hovered && hand_cursor) ctx.set_hand_cursor();
  return r;
}

}  // namespace

Response sense_click(Context& ctx, const ImRect& rect, ImGuiID id, bool hand_cursor) {
  const Response r = click_behaviour(ctx, rect, id != 0 ? id : ctx.next_auto_id(), hand_cursor);
  note_item(ctx, {}, r);
  return r;
}

Response sense_click(Context& ctx, const ImRect& rect, std::string_view name, bool hand_cursor) {
  const Response r = click_behaviour(ctx, rect, name.empty() ? ctx.next_auto_id() : id_of(name), hand_cursor);
  note_item(ctx, name, r);
  return r;
}

Response sense_hover(Context& ctx, const ImRect& rect, std::string_view name) {
  Response r;
  r.id = name.empty() ? ctx.next_auto_id() : id_of(name);
  r.rect = rect;
  r.visible = ImGui::IsRectVisible(rect.Min, rect.Max);
  if (ImGui::ItemAdd(rect, r.id)) r.hovered = ImGui::IsItemHovered();
  // Marked non-interactive, so duplicate_items ignores hover regions.
  note_item(ctx, name, r, false);
  return r;
}

void record_items(Context& ctx, bool on) {
  ItemRegistry& reg = registry(ctx);
  reg.on = on;
  if (!on) reg.items.clear();
}

void note_item(Context& ctx, std::string_view name, const Response& response, bool interactive) {
  ItemRegistry& reg = registry(ctx);
  if (!reg.on) return;
  // Clearing lazily on the first note of a frame means no per-frame reset call is needed.
  if (reg.frame != ctx.frame_count()) {
    reg.frame = ctx.frame_count();
    reg.items.clear();
  }
  ItemRecord record;
  record.id = response.id;
  record.name = std::string(name);
  if (const ImGuiWindow* window = ImGui::GetCurrentWindowRead()) record.window = window->Name;
  record.interactive = interactive;
  record.response = response;
  reg.items.push_back(std::move(record));
}

// The returned records and pointers stay valid only until the next frame's first note or until
// recording is turned off.
const std::vector<ItemRecord>& recorded_items(Context& ctx) { return registry(ctx).items; }

// Returns the first match, in the order items were sensed.
const ItemRecord* find_item(Context& ctx, std::string_view name) {
  for (const ItemRecord& item : registry(ctx).items) {
    if (item.name == name) return &item;
  }
  return nullptr;
}

const ItemRecord* find_item(Context& ctx, ImGuiID id) {
  for (const ItemRecord& item : registry(ctx).items) {
    if (item.id == id) return &item;
  }
  return nullptr;
}

std::vector<const ItemRecord*> find_items(Context& ctx, std::string_view name) {
  std::vector<const ItemRecord*> out;
  for (const ItemRecord& item : registry(ctx).items) {
    if (item.name == name) out.push_back(&item);
  }
  return out;
}

// Counts ids first, then returns every record whose id was counted more than once, so both of two
// buttons sharing an id are listed.
std::vector<const ItemRecord*> duplicate_items(Context& ctx) {
  std::map<ImGuiID, int> seen;
  for (const ItemRecord& item : registry(ctx).items) {
    if (item.interactive) ++seen[item.id];
  }
  std::vector<const ItemRecord*> out;
  for (const ItemRecord& item : registry(ctx).items) {
    if (item.interactive && seen[item.id] > 1) out.push_back(&item);
  }
  return out;
}

}  // namespace ui
