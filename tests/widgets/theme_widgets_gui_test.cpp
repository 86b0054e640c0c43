/*
 * Drives the toggle switch and the popup menu row through headless frames. knob_centre finds the
 * switch's knob in the last frame's vertices, so the test can follow it across. The popup row
 * tests check its minimum width, its icon's place and tint, that a click inside a menu reports and
 * closes the menu in one frame, and that the row reports clicks outside any menu too.
 */
#include "widgets/theme_widgets.hpp"

#include <gtest/gtest.h>

#include "ui/layout.hpp"
#include "ui/popups.hpp"
#include "widgets/color.hpp"
#include "widgets/widget_frames.hpp"

namespace ondrel {
namespace {

using test::WidgetFrames;

// The knob: the bounds of the opaque white vertices inside the switch.
ImVec2 knob_centre(const ImRect& rect) {
  // Starts inverted so the first Add sets both corners; with no white vertex inside the rect the
  // centre is not a real point.
  ImRect knob(ImVec2(FLT_MAX, FLT_MAX), ImVec2(-FLT_MAX, -FLT_MAX));
  const ImDrawData* data = ImGui::GetDrawData();
  for (int l = 0; l < data->CmdListsCount; ++l) {
    for (const ImDrawVert& v : data->CmdLists[l]->VtxBuffer) {
      // Only exactly opaque white vertices inside the switch count, so white drawn elsewhere in
      // the frame is ignored.
      if (v.col == IM_COL32_WHITE && rect.Contains(v.pos)) knob.Add(v.pos);
    }
  }
  return knob.GetCenter();
}

TEST(ToggleSwitch, AClickFlipsTheValueAndTheKnobSlidesAcross) {
  WidgetFrames f;
  bool value = false;
  ui::Response r;
  const auto body = [&] {
    ImGui::SetCursorScreenPos({100, 100});
    r = toggle_switch(f.h.ctx, f.palette, value, "switch");
  };
  f.frame(body);
  // A 40 by 22 switch; off, the knob's centre sits 11 in from the left edge, half the height, and
  // vertically centred.
  EXPECT_EQ(r.rect.GetSize(), ImVec2(40, 22));
  EXPECT_NEAR(knob_centre(r.rect).x, r.rect.Min.x + 11, 0.01);
  EXPECT_NEAR(knob_centre(r.rect).y, r.rect.GetCenter().y, 0.01);
  EXPECT_TRUE(ui::test::drew_color_in(to_imgui(f.palette.active), r.rect));

  f.h.mouse.pos = r.rect.GetCenter();
  f.frame(body);
  f.h.mouse.down = true;
  f.frame(body);
  f.h.mouse.down = false;
  // The release frame is 0.03 s long, so the slide has started by the time the frame ends.
  f.frame(body, 0.03f);
  EXPECT_TRUE(value);
  EXPECT_TRUE(r.changed);
  const float first = knob_centre(r.rect).x;  // already on its way in the click's frame
  EXPECT_GT(first, r.rect.Min.x + 11);
  EXPECT_LT(first, r.rect.Max.x - 11);
  f.frame(body, 0.03f);
  // changed is reported only in the frame of the click, not in the frames after it.
  EXPECT_FALSE(r.changed);
  for (int i = 0; i < 4; ++i) f.frame(body, 0.03f);  // 0.18 s in all
  // With the slide over, the knob rests 11 in from the right edge and the track shows the accent.
  EXPECT_NEAR(knob_centre(r.rect).x, r.rect.Max.x - 11, 0.01);
  EXPECT_TRUE(ui::test::drew_color_in(to_imgui(f.palette.accent), r.rect));
  EXPECT_FALSE(f.h.ctx.repaint_requested());  // at rest: no more frames asked for
}

TEST(PopupItem, TakesAtLeastTwoHundredAndTheMenuWidthAbove) {
  WidgetFrames f;
  ui::Response narrow_row, wide_row;
  bool clicked = true;
  f.frame([&] {
    ImGui::SetCursorScreenPos({0, 0});
    // A top-down region 150 wide, narrower than the row's minimum of 200.
    ui::begin_region(f.h.ctx, {ui::Flow::TopDown, false, false, 150, -1});
    clicked = popup_item(f.h.ctx, f.palette, Icon::FileDown, "Export HTML");
    // popup_item returns only whether it was clicked, so the row's rect is read from the toolkit's
    // last item.
    narrow_row.rect = ImGui::GetCurrentContext()->LastItemData.Rect;
    ui::end_region(f.h.ctx);
    ui::begin_region(f.h.ctx, {ui::Flow::TopDown, false, false, 260, -1});
    popup_item(f.h.ctx, f.palette, Icon::FileText, "Export Markdown");
    wide_row.rect = ImGui::GetCurrentContext()->LastItemData.Rect;
    ui::end_region(f.h.ctx);
  });
  EXPECT_FALSE(clicked);
  // The 150-wide region still gets a 200-wide row; the 260-wide region's row fills it; both rows
  // are 32 high.
  EXPECT_EQ(narrow_row.rect.GetSize(), ImVec2(200, 32));
  EXPECT_EQ(wide_row.rect.GetSize(), ImVec2(260, 32));
  const auto images = ui::test::drawn_images();
  ASSERT_EQ(images.size(), 2u);
  // The 16-wide icon is centred 18 in from the row's left edge, level with the row's middle.
  EXPECT_EQ(images[0].rect.GetCenter(), ImVec2(narrow_row.rect.Min.x + 18, narrow_row.rect.GetCenter().y));
  EXPECT_FLOAT_EQ(images[0].rect.GetWidth(), 16);
  EXPECT_EQ(images[0].color, to_imgui(f.palette.text_secondary));
  // Without the pointer over it, the row draws no hover fill.
  EXPECT_FALSE(ui::test::drew_color_in(to_imgui(f.palette.hover), narrow_row.rect));
}

TEST(PopupItem, AClickReportsAndClosesItsMenuInTheSameFrame) {
  WidgetFrames f;
  ui::Response anchor;
  bool open = false;
  bool chosen = false;
  ImRect row;
  const auto body = [&] {
    ImGui::SetCursorScreenPos({50, 50});
    // A 31 by 31 anchor at 50,50; the click at 60,60 falls inside it and opens the menu.
    anchor = ui::sense_click(f.h.ctx, ui::allocate(f.h.ctx, {31, 31}));
    open = ui::begin_popup_menu(f.h.ctx, "export_menu", anchor, {});
    if (open) {
      chosen = popup_item(f.h.ctx, f.palette, Icon::FileDown, "Export HTML") || chosen;
      row = ImGui::GetCurrentContext()->LastItemData.Rect;
      // Read before end_popup_menu, so it shows whether the row closed the menu during this frame.
      open = ImGui::IsPopupOpen(ImGui::GetCurrentWindow()->PopupId, ImGuiPopupFlags_AnyPopupLevel);
      ui::end_popup_menu(f.h.ctx);
    }
  };
  f.frame(body);
  f.click({60, 60}, body);
  f.frame(body);
  ASSERT_TRUE(open);
  f.h.mouse.pos = row.GetCenter();
  f.frame(body);
  EXPECT_TRUE(ui::test::drew_color_in(to_imgui(f.palette.hover), row));  // filled under the pointer
  f.h.mouse.down = true;
  f.frame(body);
  f.h.mouse.down = false;
  f.frame(body);
  EXPECT_TRUE(chosen);
  EXPECT_FALSE(open);  // closed by the row, in the frame of the click
  f.frame(body);
  EXPECT_FALSE(open);
}

TEST(PopupItem, OutsideAnyMenuItStillReportsItsClick) {
  WidgetFrames f;
  bool clicked = false;
  const auto body = [&] {
    ImGui::SetCursorScreenPos({10, 10});
    clicked = popup_item(f.h.ctx, f.palette, Icon::FileDown, "Export HTML") || clicked;
  };
  // The point 30,26 lies inside the row placed at 10,10.
  f.click({30, 26}, body);
  EXPECT_TRUE(clicked);
}

}  // namespace
}  // namespace ondrel
