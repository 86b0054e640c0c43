/*
 * Each button works the same way. It measures its box from the text size or the icon size plus
 * fixed padding, allocates that box, senses clicks under name_of(id, text or tooltip), and paints
 * with the window draw list only when visible. The icon buttons attach their tooltip after
 * painting, whether or not they were visible. Palette colours pass through to_imgui before
 * drawing.
 */
#include "widgets/widgets.hpp"

#include <algorithm>
#include <cmath>

#include "ui/layout.hpp"
#include "ui/text.hpp"
#include "ui/tooltip.hpp"
#include "theme/palette.hpp"
#include "widgets/color.hpp"
#include "widgets/program_fonts.hpp"

namespace ondrel {

namespace {

const ui::FontSpec kPrimaryFont{kHarmonySemibold, 13.0f};
const ui::FontSpec kSecondaryFont{kHarmonyMedium, 13.0f};
const ui::FontSpec kEmptyTitleFont{kHarmonySemibold, 15.0f};
const ui::FontSpec kEmptyHintFont{ui::kProportional, 12.5f};

void fill(ImDrawList* list, const ImRect& rect, Color32 color, float rounding) {
  // Fully transparent fills are skipped, which is how an unselected, unhovered toggle icon button
  // draws no background.
  if (color.a == 0) return;
  list->AddRectFilled(rect.Min, rect.Max, to_imgui(color), rounding);
}

// The name a button registers under: its explicit id, else its label.
std::string_view name_of(std::string_view id, std::string_view label) { return id.empty() ? label : id; }

}  // namespace

float pill_radius(float height) { return std::clamp(std::round(height * 0.5f), 0.0f, 255.0f); }

ui::Response styled_label(ui::Context& ctx, std::string_view text, const ui::FontSpec& font, Color32 color) {
  return ui::label(ctx, text, font, to_imgui(color));
}

void empty_state(ui::Context& ctx, const Palette& palette, Icon kind, std::string_view title, std::string_view hint) {
  ui::begin_region(ctx, {ui::Flow::TopDown, false, true, -1, -1});
  ui::add_space(ctx, 28);
  icon(ctx, kind, palette.text_muted, 34);
  ui::add_space(ctx, 10);
  styled_label(ctx, title, kEmptyTitleFont, palette.text_secondary);
  // The 4-point gap is added only with a hint, so an empty hint leaves no trailing space under the
  // title.
  if (!hint.empty()) {
    ui::add_space(ctx, 4);
    ui::wrapped_label(ctx, hint, kEmptyHintFont, to_imgui(palette.text_muted), {-1, true});
  }
  ui::end_region(ctx);
}

ui::Response icon_button(ui::Context& ctx, Icon kind, float size, Color32 tint, Color32 hover_tint,
                         std::string_view tooltip, std::string_view id) {
  // Six points of margin on each side, so a 16-point icon gets a 28 × 28 target.
  const float side = size + 12;
  const ImRect rect = ui::allocate(ctx, {side, side});
  const ui::Response r = ui::sense_click(ctx, rect, name_of(id, tooltip));
  if (r.visible) {
    // Keyboard focus lights the icon just as hovering does.
    const Color32 color = r.hovered || r.has_focus ? hover_tint : tint;
    const float drawn = size * (r.held ? 0.92f : 1.0f);  // the pressed icon shrinks
    paint_icon(ctx, ImGui::GetWindowDrawList(), kind, ui::centred_square(rect.GetCenter(), drawn), color);
  }
  ui::hover_tooltip(ctx, r, tooltip);
  return r;
}

ui::Response primary_button(ui::Context& ctx, const Palette& palette, std::string_view text, std::string_view id) {
  const ImVec2 text_size = ui::text_size(ctx, text, kPrimaryFont);
  // Padding is 18 on each side and 8 above and below, so 60 × 17 text gives a 96 × 33 pill of
  // radius 17.
  const ImRect rect = ui::allocate(ctx, {text_size.x + 36, text_size.y + 16});
  const ui::Response r = ui::sense_click(ctx, rect, name_of(id, text));
  if (r.visible) {
    ImDrawList* list = ImGui::GetWindowDrawList();
    fill(list, rect, r.hovered ? palette.accent_hover : palette.accent, pill_radius(rect.GetHeight()));
    const ImVec2 c = rect.GetCenter();
    ui::paint_text(ctx, list, {c.x - text_size.x * 0.5f, c.y - text_size.y * 0.5f}, text, kPrimaryFont,
                   to_imgui(palette.on_accent));
  }
  return r;
}

ui::Response secondary_button(ui::Context& ctx, const Palette& palette, std::optional<Icon> kind, std::string_view text,
                              bool selected, std::string_view id) {
  // Selected inverts the pill: the content takes the background colour, and the fill takes the
  // text colour.
  const Color32 content = selected ? palette.background : palette.text;
  const ImVec2 text_size = ui::text_size(ctx, text, kSecondaryFont);
  // Makes room for the 15-wide icon centred at 19.5 (spanning 12 to 27), which pushes the text
  // start from 12 to 33.
  const float icon_room = kind ? 21.0f : 0.0f;
  const ImRect rect = ui::allocate(ctx, {text_size.x + 24 + icon_room, text_size.y + 14});
  const ui::Response r = ui::sense_click(ctx, rect, name_of(id, text));
  if (r.visible) {
    ImDrawList* list = ImGui::GetWindowDrawList();
    const Color32 background = selected ? palette.text : r.hovered ? palette.hover : palette.surface_alt;
    fill(list, rect, background, pill_radius(rect.GetHeight()));
    const float centre_y = rect.GetCenter().y;
    if (kind) paint_icon(ctx, list, *kind, ui::centred_square({rect.Min.x + 19.5f, centre_y}, 15), content);
    ui::paint_text(ctx, list, {rect.Min.x + 12 + icon_room, centre_y - text_size.y * 0.5f}, text, kSecondaryFont,
                   to_imgui(content));
  }
  return r;
}

ui::Response toggle_icon_button(ui::Context& ctx, const Palette& palette, Icon kind, std::string_view tooltip,
                                bool selected, std::string_view id) {
  const ImRect rect = ui::allocate(ctx, {30, 30});
  const ui::Response r = ui::sense_click(ctx, rect, name_of(id, tooltip));
  if (r.visible) {
    ImDrawList* list = ImGui::GetWindowDrawList();
    Color32 background{0, 0, 0, 0};
    Color32 tint = palette.text_secondary;
    // Selected wins over hovered; with neither, the background stays transparent and the tint
    // stays secondary.
    if (selected) {
      background = scale_color(palette.accent, 0.18f);
      tint = palette.accent;
    } else if (r.hovered) {
      background = palette.hover;
      tint = palette.text;
    }
    fill(list, rect, background, 6);
    paint_icon(ctx, list, kind, ui::centred_square(rect.GetCenter(), 17), tint);
  }
  ui::hover_tooltip(ctx, r, tooltip);
  return r;
}

}  // namespace ondrel
