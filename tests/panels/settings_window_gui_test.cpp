#include "panels/settings_window.hpp"

#include <gtest/gtest.h>

#include "panels/settings_frames.hpp"

namespace ondrel {
namespace {

using test::AppFrames;

// The title bar's buttons, from the toolkit's layout of it: each a square
// of the title's font size plus the frame padding, at the bar's two ends.
constexpr float kTitleFontSize = 14;  // the title font, whatever the body size
ImVec2 close_button(ImGuiWindow* w) {
  const ImGuiStyle& s = ImGui::GetStyle();
  return {w->Rect().Max.x - s.FramePadding.x - kTitleFontSize * 0.5f, w->Pos.y + s.FramePadding.y + kTitleFontSize * 0.5f};
}
ImVec2 collapse_button(ImGuiWindow* w) {
  const ImGuiStyle& s = ImGui::GetStyle();
  return {w->Pos.x + s.FramePadding.x + kTitleFontSize * 0.5f, w->Pos.y + s.FramePadding.y + kTitleFontSize * 0.5f};
}

TEST(SettingsWindow, OpensAtItsDefaultSizeAndResizesWithinItsLimits) {
  AppFrames f;
  f.frame();
  EXPECT_EQ(test::shown_window("Settings"), nullptr);
  f.press_ctrl(GLFW_KEY_COMMA);
  for (int i = 0; i < 3; ++i) f.frame();
  ImGuiWindow* w = test::shown_window("Settings");
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->Size.x, 560);
  EXPECT_EQ(w->Size.y, 640);

  struct Case {
    ImVec2 corner_to;
    float width, height;
  } cases[] = {
      {{w->Pos.x + 2000, w->Pos.y + 700}, 720, 700},  // no wider than 720
      {{w->Pos.x + 10, w->Pos.y + 10}, 480, 300},     // no narrower than 480, no lower than 300
      {{w->Pos.x + 600, w->Pos.y + 700}, 600, 700},   // no limit on the height of its own
      {{w->Pos.x + 600, w->Pos.y + 900}, 600, 780},   // but no taller than the program's window
  };
  for (const Case& c : cases) {
    test::resize(f, w, c.corner_to);
    EXPECT_EQ(w->Size.x, c.width);
    EXPECT_EQ(w->Size.y, c.height);
  }
  EXPECT_TRUE(f.app.settings_open);
}

// In the smallest window the settings window fits inside it, whole, and its
// page scrolls to the last shortcut line.
TEST(SettingsWindow, FitsTheSmallestWindowAndItsPageScrollsToTheEnd) {
  AppFrames f({}, {760, 480});
  test::open_settings(f);
  ImGuiWindow* w = test::shown_window("Settings");
  ASSERT_NE(w, nullptr);
  const ImRect main_window({0, 0}, {760, 480});
  EXPECT_TRUE(main_window.Contains(w->Rect())) << w->Pos.y << " " << w->Size.y;
  EXPECT_EQ(w->Size.x, 560);
  const ui::FontSpec meaning{ui::kProportional, 13};
  f.mouse = w->Rect().GetCenter();
  f.wheel = -3;
  for (int i = 0; i < 30; ++i) f.frame();
  f.wheel = 0;
  f.frame();
  const auto lines = test::lines_in(f, meaning);
  const ui::test::DrawnLine* last = ui::test::find_line(lines, "Open settings");
  ASSERT_NE(last, nullptr);
  EXPECT_TRUE(w->InnerClipRect.Contains(last->rect)) << last->rect.Max.y << " " << w->InnerClipRect.Max.y;

  // A window the toolkit remembers lower down comes back inside too.
  f.app.settings_open = false;
  f.frame();
  w->Pos = {100, 300};
  test::open_settings(f);
  EXPECT_TRUE(main_window.Contains(w->Rect())) << w->Pos.y;
}

TEST(SettingsWindow, CollapsingKeepsItOpenAndTheCloseButtonClosesIt) {
  AppFrames f;
  test::open_settings(f);
  ImGuiWindow* w = test::shown_window("Settings");
  ASSERT_NE(w, nullptr);

  f.click(collapse_button(w));
  f.frame();  // the toolkit folds the window at its next showing
  EXPECT_TRUE(w->Collapsed);
  EXPECT_TRUE(f.app.settings_open);
  EXPECT_NE(test::shown_window("Settings"), nullptr);
  EXPECT_FALSE(test::drew_line(f, {"harmony-bold", 17}, "Appearance"));  // no page

  f.click(collapse_button(w));
  f.frame();
  EXPECT_FALSE(w->Collapsed);
  EXPECT_TRUE(test::drew_line(f, {"harmony-bold", 17}, "Appearance"));

  f.click(close_button(w));
  EXPECT_FALSE(f.app.settings_open);
  f.frame();
  EXPECT_EQ(test::shown_window("Settings"), nullptr);
}

TEST(SettingsWindow, ItsShadowIsDrawnRightBehindIt) {
  AppFrames f;
  test::open_settings(f);
  ImGuiWindow* w = test::shown_window("Settings");
  ImGuiWindow* shadow = test::shown_window("##shadow/Settings");
  ASSERT_TRUE(w && shadow);
  const ImDrawData* data = ImGui::GetDrawData();
  int window_list = -1, shadow_list = -1;
  for (int l = 0; l < data->CmdListsCount; ++l) {
    if (data->CmdLists[l] == w->DrawList) window_list = l;
    if (data->CmdLists[l] == shadow->DrawList) shadow_list = l;
  }
  EXPECT_EQ(shadow_list + 1, window_list);  // above the panels, below the window
  ImRect painted(FLT_MAX, FLT_MAX, -FLT_MAX, -FLT_MAX);
  for (const ImDrawVert& v : shadow->DrawList->VtxBuffer) painted.Add(v.pos);
  const ImRect r = w->Rect();
  // Offset 6 down, blurred over 24: mostly below the window, a little above.
  EXPECT_GT(painted.Max.y, r.Max.y + 12);
  EXPECT_LT(painted.Min.y, r.Min.y);
  EXPECT_LT(painted.Min.x, r.Min.x);
}

}  // namespace
}  // namespace ondrel

namespace ondrel {
namespace {

// A window lower than the page: the toolkit's own bar takes no room; the
// page scrolls in an area as wide as the window whose thin bar floats in
// the window's margin, and the page keeps that margin on both sides.
TEST(SettingsWindow, ThePageScrollsUnderAFloatingBar) {
  AppFrames f;
  test::open_settings(f);
  ImGuiWindow* w = test::shown_window("Settings");
  ASSERT_NE(w, nullptr);
  test::resize(f, w, {w->Pos.x + 480, w->Pos.y + 300});
  f.frame();
  EXPECT_FALSE(w->ScrollbarY);
  EXPECT_EQ(w->ScrollMax.y, 0);
  ASSERT_EQ(w->DC.ChildWindows.Size, 1);
  ImGuiWindow* page = w->DC.ChildWindows[0];
  EXPECT_GT(page->ScrollMax.y, 0);
  EXPECT_EQ(page->Size.x, w->Size.x);
  EXPECT_FALSE(page->ScrollbarY);
  // The theme pills end at the margin, not 8 further in.
  const auto rows = test::pill_rows(f.app.palette, w->Rect());
  ASSERT_FALSE(rows.empty());
  EXPECT_NEAR(rows[0].back().rect.Max.x, w->Rect().Max.x - 16, 1.0f);

  f.mouse = w->Rect().GetCenter();
  f.frame();
  f.ctx.io().MouseWheel = -1;
  f.frame();
  f.frame();
  EXPECT_GT(page->Scroll.y, 0);
}

}  // namespace
}  // namespace ondrel

#include "ui/response.hpp"

namespace ondrel {
namespace {

// At large body sizes the title bar keeps its own height (the page does not
// move while the size changes) and the font box is as wide as its longest
// name needs.
TEST(SettingsWindow, LargeBodySizesKeepTheTitleBarAndFitTheFontBox) {
  for (const float body : {16.0f, 26.0f, 72.0f}) {
    AppFrames f;
    f.app.settings.font_size = body;
    ui::record_items(f.ctx, true);
    test::open_settings(f);
    ImGuiWindow* w = test::shown_window("Settings");
    ASSERT_NE(w, nullptr);
    EXPECT_FLOAT_EQ(w->ContentRegionRect.Min.y - w->Pos.y, 14 + 2 * 6) << body;
    const ui::ItemRecord* box = ui::find_item(f.ctx, "cjk_font");
    ASSERT_NE(box, nullptr);
    ImFont* font = f.ctx.font(f.ctx.style().text.body);
    const float name = font->CalcTextSizeA(font->FontSize, FLT_MAX, 0, "System default (auto)").x;
    EXPECT_GE(box->response.rect.GetWidth(), name + 2 * 12 + ImGui::GetFrameHeight()) << body;
    EXPECT_GE(box->response.rect.GetWidth(), 180) << body;
  }
}

}  // namespace
}  // namespace ondrel
