#include "ui/response.hpp"

namespace ui {

Response sense_click(Context& ctx, const ImRect& rect, ImGuiID id, bool hand_cursor) {
  Response r;
  r.id = id != 0 ? id : ctx.next_auto_id();
  r.rect = rect;
  r.visible = ImGui::IsRectVisible(rect.Min, rect.Max);
  if (!ImGui::ItemAdd(rect, r.id)) return r;
  r.clicked = ImGui::ButtonBehavior(rect, r.id, &r.hovered, &r.held);
  r.has_focus = ImGui::IsItemFocused();
  if (r.hovered && hand_cursor) ctx.set_hand_cursor();
  return r;
}

Response sense_hover(Context& ctx, const ImRect& rect) {
  Response r;
  r.id = ctx.next_auto_id();
  r.rect = rect;
  r.visible = ImGui::IsRectVisible(rect.Min, rect.Max);
  if (!ImGui::ItemAdd(rect, r.id)) return r;
  r.hovered = ImGui::IsItemHovered();
  return r;
}

}  // namespace ui
