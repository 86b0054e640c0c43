// The side panels at the window's edges: where their edges can be taken to
// resize them, and how they make room in a narrow window.
#include <gtest/gtest.h>

#include <cmath>

#include "ui/side_panels.hpp"
#include "app/app_frames.hpp"
#include "app/frame_update.hpp"

namespace ondrel {
namespace {

using test::AppFrames;

void show_all(AppFrames& f) {
  f.app.settings.show_file_panel = f.app.settings.show_outline_panel = f.app.settings.show_preview_panel = true;
}

float width_of(const char* id) { return ImGui::FindWindowByName(id)->Size.x; }

// A press a few points either side of the file panel's edge (at 224) takes
// it, with the resize cursor; one further away does not.
TEST(SidePanels, EdgeIsTakenFromBothSides) {
  struct Case {
    float offset;
    bool takes;
  };
  for (const Case c : {Case{-3, true}, Case{-1, true}, Case{2, true}, Case{3.5f, true}, Case{-6, false}, Case{6, false}}) {
    AppFrames f;
    f.app.settings.show_file_panel = true;
    f.frame();
    f.frame();
    ASSERT_EQ(width_of(kFilePanelId), 224);
    const float y = 400;
    f.mouse = {224 + c.offset, y};
    f.frame();
    EXPECT_EQ(ImGui::GetMouseCursor() == ImGuiMouseCursor_ResizeEW, c.takes) << c.offset;
    f.mouse_down = true;
    f.frame();
    f.mouse = {300 + c.offset, y};
    f.frame();
    f.mouse_down = false;
    f.frame();
    f.frame();
    EXPECT_EQ(width_of(kFilePanelId), c.takes ? 300 : 224) << c.offset;
  }
}

// Just outside the outline panel lies the central area's editor: a press
// there takes the edge, and no item of the editor becomes the active one.
TEST(SidePanels, APressOnTheEdgeIsNotTheEditors) {
  AppFrames f;
  f.app.settings.show_outline_panel = true;
  f.frame();
  f.frame();
  f.mouse = {224 + 3, 400};
  f.frame();
  f.mouse_down = true;
  f.frame();
  f.mouse = {260, 400};
  f.frame();
  ImGuiWindow* outline = ImGui::FindWindowByName(kOutlinePanelId);
  EXPECT_EQ(ImGui::GetActiveID(), outline->GetID("##resize"));
  f.mouse_down = false;
  f.frame();
  f.frame();
  EXPECT_EQ(width_of(kOutlinePanelId), 224 + 260 - 227);
  EXPECT_EQ(ImGui::GetActiveID(), 0u);
}

// At the smallest window with all three panels on, the central area keeps
// at least 280: the panels shrink, below their minimums, in proportion to
// them, to whole points.
// Between, they give up what they hold above their minimums. Their
// remembered widths stay: a wider window brings them back.
TEST(SidePanels, NarrowWindowLeavesTheCentralAreaUsable) {
  struct Case {
    float window;
    float files, preview, central;
  };
  const float share = (1000.0f - 280 - 660) / (878 - 660);
  for (const Case c : {Case{760, std::floor(180 * 480.0f / 660), std::floor(300 * 480.0f / 660), 282},
                       Case{1000, std::floor(180 + 44 * share), std::floor(300 + 130 * share), 281},
                       Case{1400, 224, 430, 1400 - 878}}) {
    AppFrames f;
    f.ctx.io().DisplaySize = {c.window, 480};
    show_all(f);
    f.frame();
    f.frame();
    EXPECT_NEAR(width_of(kFilePanelId), c.files, 0.01) << c.window;
    EXPECT_NEAR(width_of(kOutlinePanelId), c.files, 0.01) << c.window;
    EXPECT_NEAR(width_of(kPreviewPanelId), c.preview, 0.01) << c.window;
    EXPECT_NEAR(width_of(kCentralId), c.central, 0.01) << c.window;

    f.ctx.io().DisplaySize = {1400, 780};
    f.frame();
    EXPECT_EQ(width_of(kFilePanelId), 224) << c.window;
    EXPECT_EQ(width_of(kPreviewPanelId), 430) << c.window;
  }
}

}  // namespace
}  // namespace ondrel
