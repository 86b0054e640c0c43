/*
 * Checks apply_style in both palettes. The five text styles scale from the body size, held to
 * 6..72, while the title and tooltip fonts keep fixed sizes, and the selection colours, spacing,
 * rounding and timing are written to both the toolkit's style and the program's extras.
 */
#include "widgets/theme_style.hpp"

#include <gtest/gtest.h>

#include "ui/headless.hpp"
#include "theme/palette.hpp"
#include "widgets/color.hpp"

namespace ondrel {
namespace {

// The five text styles by body size; sizes outside 6..72 are held to it.
TEST(ApplyStyle, TextStylesFollowTheBodySize) {
  struct Case {
    float body;
    float small, text, heading, mono;
  };
  // Small is 0.82 of the body, heading 1.5 and monospace 0.92: 16 gives 13.12, 24 and 14.72. Small
  // never drops below 9, so 10 gives 9.0, not 8.2. 100 is held to 72, giving 59.04; 3 is held to
  // 6, giving heading 9 and monospace 5.52 while small stays at 9.
  const Case cases[] = {
      {16, 13.12f, 16, 24, 14.72f}, {11, 9.02f, 11, 16.5f, 10.12f}, {10, 9.0f, 10, 15, 9.2f},
      {72, 59.04f, 72, 108, 66.24f}, {100, 59.04f, 72, 108, 66.24f}, {3, 9.0f, 6, 9, 5.52f},
  };
  ui::test::Headless h;
  for (const Case& c : cases) {
    // One context serves every case; each call replaces the whole text style, so no value carries
    // over from the case before.
    apply_style(h.ctx, light_palette, false, c.body);
    const ui::TextStyles& t = h.ctx.style().text;
    EXPECT_FLOAT_EQ(t.small.size, c.small) << c.body;
    EXPECT_FLOAT_EQ(t.body.size, c.text) << c.body;
    EXPECT_FLOAT_EQ(t.button.size, c.text) << c.body;
    EXPECT_FLOAT_EQ(t.heading.size, c.heading) << c.body;
    EXPECT_FLOAT_EQ(t.monospace.size, c.mono) << c.body;
    EXPECT_EQ(t.monospace.family, ui::kMonospace);
    EXPECT_EQ(t.small.family, ui::kProportional);
    // The chrome's own sizes do not follow it.
    EXPECT_FLOAT_EQ(h.ctx.style().title_font.size, 14) << c.body;
    EXPECT_FLOAT_EQ(h.ctx.style().tooltip_font.size, 13) << c.body;
  }
}

// Selection colours and spacing, in both palettes.
TEST(ApplyStyle, SelectionColoursAndSpacing) {
  struct Case {
    const Palette* palette;
    bool dark;
    Color32 selection;  // premultiplied, as the palette holds colours
  };
  // Each palette gets its own premultiplied selection fill, with the same alpha of 89 in both.
  const Case cases[] = {{&light_palette, false, {7, 58, 26, 89}}, {&dark_palette, true, {11, 75, 34, 89}}};
  ui::test::Headless h;
  for (const Case& c : cases) {
    apply_style(h.ctx, *c.palette, c.dark, 16);
    const ui::StyleExtras& x = h.ctx.style();
    EXPECT_EQ(x.selection_fill, to_imgui(c.selection)) << c.dark;
    EXPECT_EQ(x.selection_stroke.width, 1.0f);
    EXPECT_EQ(x.selection_stroke.color, to_imgui(c.palette->accent));
    EXPECT_EQ(x.text_cursor.color, to_imgui(c.palette->accent));
    EXPECT_EQ(x.dark_mode, c.dark);
    const ImGuiStyle& s = ImGui::GetStyle();
    // The selection fill is also set as the toolkit's own text selection background, checked after
    // converting it back to packed form.
    EXPECT_EQ(ImGui::ColorConvertFloat4ToU32(s.Colors[ImGuiCol_TextSelectedBg]), to_imgui(c.selection));
    EXPECT_EQ(s.ItemSpacing, ImVec2(8, 6));
    EXPECT_EQ(s.FramePadding, ImVec2(12, 6));
    EXPECT_EQ(s.WindowPadding, ImVec2(16, 16));
    EXPECT_EQ(x.interact_size, ImVec2(40, 28));
    EXPECT_EQ(s.FrameRounding, 6);
    EXPECT_EQ(x.window_rounding, 10);
    EXPECT_EQ(x.menu_rounding, 8);
    EXPECT_EQ(x.scroll.bar_width, 8);
    EXPECT_EQ(x.scroll.floating_width, 6);
    EXPECT_EQ(x.scroll.allocated_width, 0);
    EXPECT_FLOAT_EQ(x.animation_time, 0.12f);
    EXPECT_FLOAT_EQ(x.tooltip_delay, 0.4f);
  }
}

}  // namespace
}  // namespace ondrel
