#include "ui/hyperlink.hpp"

#include "ui/flow_text.hpp"
#include "ui/text.hpp"
#include "ui/tooltip.hpp"

namespace ui {

Response hyperlink(Context& ctx, std::string_view text, std::string_view destination, const FontSpec& font,
                   ImGuiID id) {
  const std::vector<FlowPiece> pieces = place_flow_text(ctx, text, font);
  Response r;
  r.id = id != 0 ? id : ctx.next_auto_id();
  for (std::size_t i = 0; i < pieces.size(); ++i) {
    // One id per piece: the toolkit follows a press and its release on one item.
    const Response p = sense_click(ctx, pieces[i].rect, ImHashData(&i, sizeof i, r.id));
    if (i == 0) {
      r.rect = p.rect;
    } else {
      r.rect.Add(p.rect);
    }
    r.visible = r.visible || p.visible;
    r.hovered = r.hovered || p.hovered;
    r.held = r.held || p.held;
    r.clicked = r.clicked || p.clicked;
    r.has_focus = r.has_focus || p.has_focus;
  }
  if (r.visible) {
    const ImU32 color = ctx.style().hyperlink_color;
    ImDrawList* list = ImGui::GetWindowDrawList();
    for (std::size_t i = 0; i < pieces.size(); ++i) {
      const ImRect& rect = pieces[i].rect;
      if (!ImGui::IsRectVisible(rect.Min, rect.Max)) continue;
      paint_text(ctx, list, rect.Min, pieces[i].text, font, color);
      if (!r.hovered) continue;
      // The underline runs on through the spaces to the next word of the line.
      const bool next_on_line = i + 1 < pieces.size() && pieces[i + 1].rect.Min.y == rect.Min.y;
      const float end = next_on_line ? pieces[i + 1].rect.Min.x : rect.Max.x;
      list->AddLine({rect.Min.x, rect.Max.y - 0.5f}, {end, rect.Max.y - 0.5f}, color, 1.0f);
    }
  }
  if (ctx.style().hyperlink_hover_text) hover_tooltip(ctx, r, destination);
  return r;
}

}  // namespace ui
