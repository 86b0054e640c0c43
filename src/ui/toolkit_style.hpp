#pragma once
// What the toolkit layer draws with beyond ImGuiStyle: text styles by name,
// panel and window fills, shadows, the text cursor, scroll bars, delays.
// The program fills it together with ImGuiStyle whenever its theme or body
// size changes.
#include <imgui.h>

#include <string>

namespace ui {

inline constexpr const char* kProportional = "proportional";
inline constexpr const char* kMonospace = "monospace";

// A font as the frame asks for it: a family (an ordered fallback list of
// faces) at a size in points.
struct FontSpec {
  std::string family = kProportional;
  float size = 16.0f;
  bool italic = false;
};

struct TextStyles {
  FontSpec small{kProportional, 13.12f};
  FontSpec body{kProportional, 16.0f};
  FontSpec button{kProportional, 16.0f};
  FontSpec heading{kProportional, 24.0f};
  FontSpec monospace{kMonospace, 14.72f};
};

struct Shadow {
  ImVec2 offset{0, 0};
  float blur = 0;
  float spread = 0;
  ImU32 color = 0;
};

struct Stroke {
  float width = 0;
  ImU32 color = 0;
};

struct ScrollStyle {
  bool floating = true;
  float bar_width = 8;
  float floating_width = 6;
  float allocated_width = 0;
  float handle_min_length = 28;
  float inner_margin = 3;
  float outer_margin = 2;
  // Opacities with the pointer away from the area / over it / on the bar.
  float background_opacity[3] = {0, 0, 0.7f};
  float handle_opacity[3] = {0, 0.55f, 0.85f};
  ImU32 handle_color = IM_COL32(255, 255, 255, 255);
  float fade_strength = 0.5f;
  float fade_length = 20;
};

struct StyleExtras {
  TextStyles text;
  // The chrome's own text, which keeps its size whatever the body size:
  // title bars of the program's windows, and tooltips.
  FontSpec title_font{kProportional, 14.0f};
  FontSpec tooltip_font{kProportional, 13.0f};
  bool dark_mode = false;
  ImU32 text_color = IM_COL32(20, 23, 26, 255);
  ImU32 weak_text_color = IM_COL32(83, 91, 102, 255);
  ImU32 panel_fill = IM_COL32(255, 255, 255, 255);
  ImU32 window_fill = IM_COL32(255, 255, 255, 255);
  Stroke window_stroke{1.0f, IM_COL32(221, 225, 230, 255)};
  float window_rounding = 10;
  float menu_rounding = 8;
  Shadow window_shadow{{0, 6}, 24, 0, IM_COL32(0, 0, 0, 50)};
  Shadow popup_shadow{{0, 4}, 16, 0, IM_COL32(0, 0, 0, 50)};
  ImU32 text_edit_background = IM_COL32(238, 240, 243, 255);
  ImU32 selection_fill = IM_COL32(7, 58, 26, 89);
  Stroke selection_stroke{1.0f, IM_COL32(21, 166, 74, 255)};
  ImU32 hyperlink_color = IM_COL32(21, 166, 74, 255);
  ImU32 faint_background = IM_COL32(238, 240, 243, 255);
  ImU32 extreme_background = IM_COL32(238, 240, 243, 255);
  ImU32 code_background = IM_COL32(238, 240, 243, 255);
  Stroke text_cursor{2.0f, IM_COL32(21, 166, 74, 255)};
  float cursor_blink_on = 0.5f;   // seconds visible
  float cursor_blink_off = 0.5f;  // seconds hidden
  // Seconds after the caret last moved until it stops blinking and stays
  // shown, as the desktop's own text fields do: an idle window costs nothing.
  float cursor_blink_timeout = 5.0f;
  ImU32 separator_color = IM_COL32(221, 225, 230, 255);
  ScrollStyle scroll;
  bool striped_rows = false;
  bool slider_trailing_fill = true;
  bool labels_selectable = false;
  bool hyperlink_hover_text = false;
  float tooltip_delay = 0.4f;    // seconds
  float animation_time = 0.12f;  // seconds, for every animated boolean
  ImVec2 interact_size{40, 28};
  // Counts the styles put in place; what is measured against the style can
  // compare it to know whether it still holds.
  int generation = 0;
};

}  // namespace ui
