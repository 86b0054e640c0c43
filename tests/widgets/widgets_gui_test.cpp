/*
 * Exercises the program's buttons, labels and empty state in headless frames. Sizes come from the
 * returned rects, fills from colours the frame drew and icon sizes and tints from the drawn
 * images. Pointer moves, presses and timed frames check hover tints, the pressed icon's shrink,
 * the tooltip delay and repaint requests. tooltip_shown reads the toolkit's first tooltip window
 * directly, since a new tooltip spends a frame hidden.
 */
#include "widgets/widgets.hpp"

#include <gtest/gtest.h>

#include <cmath>

#include "ui/layout.hpp"
#include "ui/text.hpp"
#include "theme/palette.hpp"
#include "widgets/color.hpp"
#include "widgets/widget_frames.hpp"

namespace ondrel {
namespace {

using test::WidgetFrames;

// Drawn in the last frame (a new tooltip spends its first frame hidden,
// being measured).
bool tooltip_shown() {
  // The toolkit names its first tooltip window this way; the window must be active and not hidden.
  ImGuiWindow* w = ImGui::FindWindowByName("##Tooltip_00");
  return w != nullptr && w->Active && !w->Hidden;
}

TEST(Widgets, PillRadiusIsHalfTheHeightRoundedAndHeld) {
  // Half the height, rounded up: 29 gives 15 and 28 gives 14. Results are held to 0..255, so 600
  // gives 255 instead of 300.
  EXPECT_EQ(pill_radius(29), 15);
  EXPECT_EQ(pill_radius(28), 14);
  EXPECT_EQ(pill_radius(0), 0);
  EXPECT_EQ(pill_radius(600), 255);
}

TEST(Widgets, IconButtonTakesSizePlusTwelveAndShrinksItsIconWhilePressed) {
  WidgetFrames f;
  ui::Response r;
  const auto body = [&] {
    ImGui::SetCursorScreenPos({100, 100});
    r = icon_button(f.h.ctx, Icon::FileDown, 19, f.palette.text_secondary, f.palette.text, "Export");
  };
  f.frame(body);
  // The icon size plus twelve: 19 gives a 31 by 31 button.
  EXPECT_EQ(r.rect.GetSize(), ImVec2(31, 31));
  auto images = ui::test::drawn_images();
  ASSERT_EQ(images.size(), 1u);
  EXPECT_FLOAT_EQ(images[0].rect.GetWidth(), 19);
  EXPECT_EQ(images[0].color, to_imgui(f.palette.text_secondary));

  f.h.mouse.pos = r.rect.GetCenter();
  f.frame(body);
  EXPECT_TRUE(r.hovered);
  EXPECT_EQ(ui::test::drawn_images()[0].color, to_imgui(f.palette.text));  // hover tint
  // Hovering also switches the pointer to the hand cursor.
  EXPECT_EQ(ImGui::GetMouseCursor(), ImGuiMouseCursor_Hand);
  f.h.mouse.down = true;
  f.frame(body);
  images = ui::test::drawn_images();
  EXPECT_FLOAT_EQ(images[0].rect.GetWidth(), 19 * 0.92f);  // 17.48
  // The shrunken icon stays centred on the button.
  EXPECT_NEAR(images[0].rect.GetCenter().x, r.rect.GetCenter().x, 1e-4);
  f.h.mouse.down = false;
  f.frame(body);
  // The click is reported in the release frame.
  EXPECT_TRUE(r.clicked);
}

TEST(Widgets, TooltipsWaitForTheDelayAndNeedText) {
  WidgetFrames f;
  ui::Response with, without;
  const auto body = [&] {
    ImGui::SetCursorScreenPos({100, 100});
    with = icon_button(f.h.ctx, Icon::Save, 18, f.palette.text_secondary, f.palette.text, "Save");
    without = icon_button(f.h.ctx, Icon::Plus, 18, f.palette.text_secondary, f.palette.text, "");
  };
  f.frame(body);
  f.h.mouse.pos = with.rect.GetCenter();
  f.frame(body, 0.1f);
  f.frame(body, 0.2f);  // 0.2 s into the hover
  EXPECT_FALSE(tooltip_shown());
  ASSERT_TRUE(f.h.ctx.next_timed_repaint().has_value());  // it will come without motion
  // The tooltip delay is 0.4 s, so the repaint is asked for at the remaining 0.2 s, even with no
  // pointer motion.
  EXPECT_NEAR(*f.h.ctx.next_timed_repaint(), 0.2, 1e-3);
  // Crossing the delay; the tooltip's first frame is the hidden measuring one.
  f.frame(body, 0.21f);
  EXPECT_TRUE(f.h.ctx.repaint_requested());  // the measuring frame asks for the showing one
  f.frame(body);
  EXPECT_TRUE(tooltip_shown());
  f.h.mouse.pos = without.rect.GetCenter();
  // Three 0.3 s frames pass the delay many times over, yet a button with empty text shows no
  // tooltip.
  for (int i = 0; i < 3; ++i) f.frame(body, 0.3f);
  EXPECT_FALSE(tooltip_shown());
}

TEST(Widgets, ToggleIconButtonFillsByState) {
  // Each palette's accent scaled to 0.18, the fill a toggled-on button draws.
  EXPECT_EQ(scale_color(light_palette.accent, 0.18f), (Color32{4, 30, 13, 46}));
  EXPECT_EQ(scale_color(dark_palette.accent, 0.18f), (Color32{5, 39, 17, 46}));
  WidgetFrames f;
  ui::Response on, off;
  const auto body = [&] {
    ImGui::SetCursorScreenPos({100, 100});
    on = toggle_icon_button(f.h.ctx, f.palette, Icon::Bold, "Bold", true);
    off = toggle_icon_button(f.h.ctx, f.palette, Icon::Italic, "Italic", false);
  };
  f.frame(body);
  // 30 by 30 with a 17-wide icon; the on button is filled and tinted with the accent, and the off
  // one shows no fill until hovered.
  EXPECT_EQ(on.rect.GetSize(), ImVec2(30, 30));
  EXPECT_TRUE(ui::test::drew_color_in(to_imgui(Color32{4, 30, 13, 46}), on.rect));
  EXPECT_FALSE(ui::test::drew_color_in(to_imgui(f.palette.hover), off.rect));
  auto images = ui::test::drawn_images();
  ASSERT_EQ(images.size(), 2u);
  EXPECT_EQ(images[0].color, to_imgui(f.palette.accent));
  EXPECT_EQ(images[1].color, to_imgui(f.palette.text_secondary));
  EXPECT_FLOAT_EQ(images[0].rect.GetWidth(), 17);
  f.h.mouse.pos = off.rect.GetCenter();
  f.frame(body);
  f.frame(body);
  // After the pointer moves onto the off button and two frames pass, it gets the hover fill and
  // its icon the text tint.
  EXPECT_TRUE(ui::test::drew_color_in(to_imgui(f.palette.hover), off.rect));
  EXPECT_EQ(ui::test::drawn_images()[1].color, to_imgui(f.palette.text));
}

TEST(Widgets, SecondaryButtonSelectedKeepsItsLookUnderThePointer) {
  WidgetFrames f;
  ui::Response plain, selected;
  const auto body = [&] {
    ImGui::SetCursorScreenPos({100, 100});
    plain = secondary_button(f.h.ctx, f.palette, std::nullopt, "Light", false);
    selected = secondary_button(f.h.ctx, f.palette, Icon::Moon, "Dark", true);
  };
  f.settle(body);
  const ui::FontSpec font{kHarmonyMedium, 13};
  const ImVec2 text = ui::text_size(f.h.ctx, "Light", font);
  // Twelve each side of the text and 13 + 14 high; with an icon the width grows to text + 45, and
  // the icon's centre sits 19.5 in.
  EXPECT_FLOAT_EQ(plain.rect.GetWidth(), text.x + 24);
  EXPECT_FLOAT_EQ(plain.rect.GetHeight(), 13 + 14);
  EXPECT_FLOAT_EQ(selected.rect.GetWidth(), ui::text_size(f.h.ctx, "Dark", font).x + 45);
  EXPECT_TRUE(ui::test::drew_color_in(to_imgui(f.palette.surface_alt), plain.rect));
  f.h.mouse.pos = selected.rect.GetCenter();
  f.frame(body);
  f.frame(body);
  // Selected, the button is filled with the text colour and its icon tinted with the background,
  // and hovering keeps that look with no hover fill.
  EXPECT_TRUE(ui::test::drew_color_in(to_imgui(f.palette.text), selected.rect));
  EXPECT_FALSE(ui::test::drew_color_in(to_imgui(f.palette.hover), selected.rect));
  const auto images = ui::test::drawn_images();
  ASSERT_EQ(images.size(), 1u);
  EXPECT_EQ(images[0].color, to_imgui(f.palette.background));
  EXPECT_FLOAT_EQ(images[0].rect.GetCenter().x, selected.rect.Min.x + 19.5f);
}

TEST(Widgets, SecondaryButtonTextStartsTwelveInWithoutAnIcon) {
  WidgetFrames f;
  ui::Response r;
  const auto body = [&] {
    ImGui::SetCursorScreenPos({100, 100});
    r = secondary_button(f.h.ctx, f.palette, std::nullopt, "H", false);
  };
  f.settle(body);
  ImFont* font = f.h.ctx.fonts().get(kHarmonyMedium, 13);
  const ImFontGlyph* h = font->FindGlyph('H');
  // The glyph's ink starts at the pen plus its bearing.
  const float pen = r.rect.Min.x + 12;
  EXPECT_TRUE(ui::test::drew_color_in(to_imgui(f.palette.text),
                                      ImRect({pen + h->X0 - 0.01f, r.rect.Min.y}, {pen + h->X0 + 0.01f, r.rect.Max.y})));
}

TEST(Widgets, PrimaryButtonIsATextSizedAccentPill) {
  WidgetFrames f;
  ui::Response r;
  const auto body = [&] {
    ImGui::SetCursorScreenPos({100, 100});
    r = primary_button(f.h.ctx, f.palette, "Save and quit");
  };
  f.settle(body);
  const ImVec2 text = ui::text_size(f.h.ctx, "Save and quit", {kHarmonySemibold, 13});
  // Eighteen each side of the text and 13 + 16 high, filled with the accent, then with
  // accent_hover under the pointer.
  EXPECT_FLOAT_EQ(r.rect.GetWidth(), text.x + 36);
  EXPECT_FLOAT_EQ(r.rect.GetHeight(), 13 + 16);
  EXPECT_TRUE(ui::test::drew_color_in(to_imgui(f.palette.accent), r.rect));
  f.h.mouse.pos = r.rect.GetCenter();
  f.frame(body);
  f.frame(body);
  EXPECT_TRUE(ui::test::drew_color_in(to_imgui(f.palette.accent_hover), r.rect));
}

TEST(Widgets, StyledLabelIsCutToTheRoomAndShowsTheWholeTextOnHover) {
  WidgetFrames f;
  const std::string text = "A heading far too long for its row";
  const ui::FontSpec font{kHarmonySemibold, 15};
  ui::Response r;
  const auto body = [&] {
    ImGui::SetCursorScreenPos({100, 100});
    ui::begin_region(f.h.ctx, {ui::Flow::LeftToRight, false, true, 90, -1});
    r = styled_label(f.h.ctx, text, font, f.palette.text);
    ui::end_region(f.h.ctx);
  };
  f.settle(body);
  EXPECT_LE(r.rect.GetWidth(), 90);
  EXPECT_FLOAT_EQ(r.rect.GetHeight(), 15);
  // The cut text keeps the start of the heading and ends with the marker bytes.
  EXPECT_EQ(ui::elide(f.h.ctx, text, font, 90).substr(0, 2), "A ");
  EXPECT_TRUE(ui::elide(f.h.ctx, text, font, 90).ends_with("\xE2\x80\xA6"));
  f.h.mouse.pos = r.rect.GetCenter();
  f.frame(body);
  // A 0.5 s frame passes the 0.4 s delay; the next frame is the one where the tooltip shows.
  f.frame(body, 0.5f);
  f.frame(body);
  EXPECT_TRUE(tooltip_shown());
}

TEST(Widgets, StyledLabelThatFitsHasNoTooltip) {
  WidgetFrames f;
  ui::Response r;
  const auto body = [&] {
    ImGui::SetCursorScreenPos({100, 100});
    r = styled_label(f.h.ctx, "Files", {kHarmonySemibold, 15}, f.palette.text);
  };
  f.settle(body);
  // The label fits its rect, so cutting it to that width returns it whole, and hovering gives no
  // tooltip.
  EXPECT_EQ(ui::elide(f.h.ctx, "Files", {kHarmonySemibold, 15}, r.rect.GetWidth()), "Files");
  f.h.mouse.pos = r.rect.GetCenter();
  f.frame(body);
  f.frame(body, 0.5f);
  f.frame(body);
  EXPECT_FALSE(tooltip_shown());
}

TEST(Widgets, EmptyStateEndsAfterTheTitleOrWrapsItsHint) {
  WidgetFrames f;
  ImVec2 bare, hinted;
  const auto body = [&] {
    ImGui::SetCursorScreenPos({0, 0});
    ui::begin_region(f.h.ctx, {ui::Flow::TopDown, false, true, 160, -1});
    empty_state(f.h.ctx, f.palette, Icon::List, "No headings", "");
    bare = ui::end_region(f.h.ctx);
    ui::begin_region(f.h.ctx, {ui::Flow::TopDown, false, true, 160, -1});
    empty_state(f.h.ctx, f.palette, Icon::List, "No headings", "Headings written with # show up here as you type");
    hinted = ui::end_region(f.h.ctx);
  };
  f.settle(body);
  const float gap = ImGui::GetStyle().ItemSpacing.y;
  // 28 of space, the 34 icon, its gap and 10 of space, the 15 title.
  const float title_bottom = 28 + 34 + gap + 10 + 15;
  // With an empty hint the region ends at the title's bottom, with no gap after it.
  EXPECT_FLOAT_EQ(bare.y, title_bottom);
  // The hint starts after the item gap and 4 more.
  const float hint_top = title_bottom + gap + 4;
  EXPECT_GE(hinted.y, hint_top + 2 * 12.5f);  // at least two lines in 160 points
  // The hint's height is a whole number of 12.5-high lines, and its width stays within the 160 of
  // the region.
  EXPECT_FLOAT_EQ(std::fmod(hinted.y - hint_top, 12.5f), 0);
  EXPECT_LE(hinted.x, 160);
}

}  // namespace
}  // namespace ondrel
