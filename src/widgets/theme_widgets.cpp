/*
 * Draws two stand-alone widgets straight into the window's draw list. Each takes a rectangle from
 * the current layout, senses clicks on it under an id, and paints only when the toolkit reports it
 * visible. The switch writes its new state back through the caller's bool, while the menu row
 * reports a click by its return value.
 */
#include "widgets/theme_widgets.hpp"

#include <algorithm>

#include "ui/layout.hpp"
#include "ui/text.hpp"
#include "theme/color_blend.hpp"
#include "widgets/color.hpp"
#include "widgets/widgets.hpp"

namespace ondrel {

namespace {

const ImVec2 kSwitchSize{40, 22};
constexpr float kKnobRadius = 8;
constexpr float kKnobInset = 11;  // knob centre from either end
constexpr float kItemMinWidth = 200;
constexpr float kItemHeight = 32;
const ui::FontSpec kItemFont{ui::kProportional, 13.5f};

}  // namespace

ui::Response toggle_switch(ui::Context& ctx, const Palette& palette, bool& value, std::string_view id) {
  const ImRect rect = ui::allocate(ctx, kSwitchSize);
  ui::Response r = ui::sense_click(ctx, rect, id);
  if (r.clicked) {
    value = !value;
    r.changed = true;
  }
  if (r.visible) {
    const float t = ctx.animate_bool(r.id, value);  // the value after the click: it moves this frame
    ImDrawList* list = ImGui::GetWindowDrawList();
    const Color32 track = blend_linear(palette.active, palette.accent, t);
    // With the 22-high switch the radius is 11, so both ends are full half circles.
    list->AddRectFilled(rect.Min, rect.Max, to_imgui(track), pill_radius(rect.GetHeight()));
    // Interpolates the knob centre between Min.x + 11 and Max.x - 11. On a switch whose Min.x is
    // 100, t = 0.5 gives 111 × 0.5 + 129 × 0.5 = 120, the middle of 18 points of travel.
    const float x = (rect.Min.x + kKnobInset) * (1 - t) + (rect.Max.x - kKnobInset) * t;
    list->AddCircleFilled({x, rect.GetCenter().y}, kKnobRadius, IM_COL32_WHITE);
  }
  return r;
}

bool popup_item(ui::Context& ctx, const Palette& palette, Icon kind, std::string_view text) {
  // Takes the whole available width, but never less than 200.
  const float width = std::max(ui::available(ctx).x, kItemMinWidth);
  const ImRect rect = ui::allocate(ctx, {width, kItemHeight});
  const ui::Response r = ui::sense_click(ctx, rect, text);
  if (r.visible) {
    ImDrawList* list = ImGui::GetWindowDrawList();
    if (r.hovered) list->AddRectFilled(rect.Min, rect.Max, to_imgui(palette.hover), 6);
    const float centre_y = rect.GetCenter().y;
    // The icon fills a 16 × 16 square 10 in from the left, centred on the row; the text starts at
    // 36, which is 10 past the icon's right edge.
    paint_icon(ctx, list, kind, {{rect.Min.x + 10, centre_y - 8}, {rect.Min.x + 26, centre_y + 8}},
               palette.text_secondary);
    const ImVec2 size = ui::text_size(ctx, text, kItemFont);
    ui::paint_text(ctx, list, {rect.Min.x + 36, centre_y - size.y * 0.5f}, text, kItemFont, to_imgui(palette.text));
  }
  if (!r.clicked) return false;
  ImGui::CloseCurrentPopup();  // the nearest pop-up holding the row; none: nothing
  return true;
}

}  // namespace ondrel
