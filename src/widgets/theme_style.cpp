/*
 * apply_style takes a copy of the current ImGui style and resets its colours to the toolkit's dark
 * or light set. It then overwrites those colours from the palette, sets the sizes and roundings,
 * and writes the style back in one assignment. Last, it fills the shell's StyleExtras from the
 * same palette and increments the style's generation. The body text sizes all derive from
 * usable_body_size, so a bad stored size never reaches the toolkit.
 */
#include "widgets/theme_style.hpp"

#include <algorithm>
#include <cmath>

#include "theme/palette.hpp"
#include "widgets/color.hpp"
#include "widgets/program_fonts.hpp"

namespace ondrel {

namespace {

// Scales only the alpha byte and rounds it: 255 × 0.55 = 140.25 gives 140, while red, green and
// blue stay as they are.
ImU32 with_opacity(ImU32 color, float opacity) {
  const auto alpha = static_cast<ImU32>(std::lround(static_cast<float>((color >> IM_COL32_A_SHIFT) & 0xFF) * opacity));
  return (color & ~IM_COL32_A_MASK) | (alpha << IM_COL32_A_SHIFT);
}

// Each palette colour passes through to_imgui, from premultiplied to straight alpha, before it
// becomes a float colour.
void set_toolkit_colors(ImGuiStyle& style, const Palette& p) {
  ImVec4* c = style.Colors;
  const auto set = [&](ImGuiCol role, Color32 color) { c[role] = to_imgui_vec4(color); };
  set(ImGuiCol_Text, p.text);
  set(ImGuiCol_TextDisabled, p.text_secondary);
  set(ImGuiCol_WindowBg, p.window);
  set(ImGuiCol_ChildBg, Color32{0, 0, 0, 0});
  set(ImGuiCol_PopupBg, p.window);
  set(ImGuiCol_Border, p.border);
  set(ImGuiCol_BorderShadow, Color32{0, 0, 0, 0});
  // Interactive widgets at rest, hovered, pressed; open combo boxes and menus.
  set(ImGuiCol_FrameBg, p.surface_alt);
  set(ImGuiCol_FrameBgHovered, p.hover);
  set(ImGuiCol_FrameBgActive, p.active);
  set(ImGuiCol_Button, p.surface_alt);
  set(ImGuiCol_ButtonHovered, p.hover);
  set(ImGuiCol_ButtonActive, p.active);
  set(ImGuiCol_Header, p.hover);
  set(ImGuiCol_HeaderHovered, p.hover);
  set(ImGuiCol_HeaderActive, p.active);
  set(ImGuiCol_TitleBg, p.window);
  set(ImGuiCol_TitleBgActive, p.window);
  set(ImGuiCol_TitleBgCollapsed, p.window);
  set(ImGuiCol_MenuBarBg, p.surface);
  set(ImGuiCol_Separator, p.border);
  set(ImGuiCol_SeparatorHovered, p.border);
  set(ImGuiCol_SeparatorActive, p.border);
  set(ImGuiCol_CheckMark, p.accent);
  set(ImGuiCol_SliderGrab, p.text);
  set(ImGuiCol_SliderGrabActive, p.text);
  set(ImGuiCol_TextSelectedBg, scale_color(p.accent, 0.35f));
  set(ImGuiCol_ResizeGrip, Color32{0, 0, 0, 0});
  set(ImGuiCol_ResizeGripHovered, p.hover);
  set(ImGuiCol_ResizeGripActive, p.active);
  set(ImGuiCol_TableRowBgAlt, Color32{0, 0, 0, 0});  // no striped rows
  set(ImGuiCol_ModalWindowDimBg, Color32{0, 0, 0, 100});
  set(ImGuiCol_ScrollbarBg, Color32{0, 0, 0, 0});
  // The scrollbar grabs use the text colour at 0.55 and 0.85 of its alpha, the same values
  // set_extras gives handle_opacity.
  c[ImGuiCol_ScrollbarGrab] = ImGui::ColorConvertU32ToFloat4(with_opacity(to_imgui(p.text), 0.55f));
  c[ImGuiCol_ScrollbarGrabHovered] = ImGui::ColorConvertU32ToFloat4(with_opacity(to_imgui(p.text), 0.85f));
  c[ImGuiCol_ScrollbarGrabActive] = ImGui::ColorConvertU32ToFloat4(with_opacity(to_imgui(p.text), 0.85f));
}

// Fills the shell's own style fields; the text sizes follow body_size while the title and tooltip
// sizes stay fixed.
void set_extras(ui::StyleExtras& x, const Palette& p, bool is_dark, float body_size) {
  x.text = text_styles_for(body_size);
  // Not tied to the body size: a title bar that grew with it would move the
  // page while the size slider is dragged.
  x.title_font = {kHarmonySemibold, 14.0f};
  x.tooltip_font = {ui::kProportional, 13.0f};
  x.dark_mode = is_dark;
  x.text_color = to_imgui(p.text);
  x.weak_text_color = to_imgui(p.text_secondary);
  x.text_edit_background = to_imgui(p.surface_alt);
  x.selection_fill = to_imgui(scale_color(p.accent, 0.35f));
  x.selection_stroke = {1.0f, to_imgui(p.accent)};
  x.hyperlink_color = to_imgui(p.accent);
  x.faint_background = to_imgui(p.surface_alt);
  x.extreme_background = to_imgui(p.surface_alt);
  x.code_background = to_imgui(p.surface_alt);
  x.text_cursor = {2.0f, to_imgui(p.accent)};
  x.window_rounding = 10;
  x.window_fill = to_imgui(p.window);
  x.window_stroke = {1.0f, to_imgui(p.border)};
  x.window_shadow = {{0, 6}, 24, 0, to_imgui(p.shadow)};
  x.menu_rounding = 8;
  x.panel_fill = to_imgui(p.surface);
  x.popup_shadow = {{0, 4}, 16, 0, to_imgui(p.shadow)};
  x.separator_color = to_imgui(p.border);
  x.striped_rows = false;
  x.slider_trailing_fill = true;
  x.interact_size = {40, 28};

  ui::ScrollStyle& s = x.scroll;
  // Reset to the defaults first, so any field not set below loses what an earlier call gave it.
  s = ui::ScrollStyle{};
  s.floating = true;
  s.bar_width = 8;
  s.floating_width = 6;
  s.allocated_width = 0;
  s.handle_min_length = 28;
  s.inner_margin = 3;
  s.outer_margin = 2;
  s.background_opacity[0] = 0;
  s.background_opacity[1] = 0;
  s.background_opacity[2] = 0.7f;
  s.handle_opacity[0] = 0;
  s.handle_opacity[1] = 0.55f;
  s.handle_opacity[2] = 0.85f;
  s.handle_color = to_imgui(p.text);  // the widgets' foreground stroke colour
  s.fade_strength = 0.5f;
  s.fade_length = 20;

  x.tooltip_delay = 0.4f;
  x.labels_selectable = false;
  x.hyperlink_hover_text = false;
  x.animation_time = 0.12f;
}

}  // namespace

// Any other size is clamped to kMinBodySize through kMaxBodySize, so text_styles_for always works
// from a finite size.
float usable_body_size(float font_size) {
  if (std::isnan(font_size)) return 16.0f;  // never read from a file: its text form is null
  // An infinite size is written back as the largest float: draw it as that,
  // so a restart changes nothing visible.
  return std::clamp(font_size, kMinBodySize, kMaxBodySize);
}

ui::TextStyles text_styles_for(float body_size) {
  const float b = usable_body_size(body_size);
  ui::TextStyles t;
  // Small text is 82% of the body with a floor of 9: a body of 10 gives 8.2, raised to 9, and a
  // body of 16 gives 13.12.
  t.small = {ui::kProportional, std::max(0.82f * b, 9.0f)};
  t.body = {ui::kProportional, b};
  t.button = {ui::kProportional, b};
  // For a body of 16 the heading is 24 and the monospace text is 14.72.
  t.heading = {ui::kProportional, 1.5f * b};
  t.monospace = {ui::kMonospace, 0.92f * b};
  return t;
}

void apply_style(ui::Context& ctx, const Palette& palette, bool is_dark, float body_size) {
  // A copy of the live style, so fields not set here keep their current values, though
  // StyleColorsDark or StyleColorsLight first resets every colour.
  ImGuiStyle style = ImGui::GetStyle();
  if (is_dark) {
    ImGui::StyleColorsDark(&style);
  } else {
    ImGui::StyleColorsLight(&style);
  }
  set_toolkit_colors(style, palette);

  style.WindowRounding = 10;
  style.WindowBorderSize = 1;
  style.ChildRounding = 0;
  style.ChildBorderSize = 0;
  style.PopupRounding = 8;
  style.PopupBorderSize = 1;
  style.FrameRounding = 6;
  style.FrameBorderSize = 0;
  style.GrabRounding = 32;  // the slider's handle is a circle
  style.GrabMinSize = 14;
  style.TabRounding = 6;
  style.ItemSpacing = {8, 6};
  style.ItemInnerSpacing = {8, 6};
  style.FramePadding = {12, 6};
  style.WindowPadding = {16, 16};
  style.ScrollbarSize = 8;
  style.ScrollbarRounding = 4;
  style.WindowMenuButtonPosition = ImGuiDir_None;
  ImGui::GetStyle() = style;

  set_extras(ctx.style(), palette, is_dark, body_size);
  // The generation rises by one with each call.
  ++ctx.style().generation;
}

}  // namespace ondrel
