// The side panels at the window's edges: where their edges can be taken to
// resize them, and how they make room in a narrow window.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>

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

// Drags an edge from `from` by `by` points, a frame each step.
void drag_edge(AppFrames& f, float from, float by) {
  const float y = 400;
  f.mouse = {from, y};
  f.frame();
  f.mouse_down = true;
  f.frame();
  for (int step = 1; step <= 4; ++step) {
    f.mouse = {from + by * static_cast<float>(step) / 4, y};
    f.frame();
  }
  f.mouse_down = false;
  f.frame();
  f.frame();
}

// A press a few points either side of the file panel's edge (at 224, seen
// at 232) takes it, with the resize cursor; one further away does not.
TEST(SidePanels, EdgeIsTakenFromBothSides) {
  struct Case {
    float offset;
    bool takes;
  };
  for (const Case c : {Case{-3, true}, Case{-1, true}, Case{2, true}, Case{3.5f, true}, Case{11.5f, true},
                       Case{-6, false}, Case{14, false}}) {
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

// The central area's margin shows the panels' fill, so a panel that meets
// it is seen to end where the document's background begins. A press exactly
// there, or a point or two either side, shows the resize cursor and drags
// the edge.
TEST(SidePanels, APressWhereThePanelIsSeenToEndTakesItsEdge) {
  struct Case {
    const char* name;
    bool files, outline, preview;
    const char* panel;  // the panel that meets the central area there
  } cases[] = {
      {"files alone", true, false, false, kFilePanelId},
      {"outline beside the files", true, true, false, kOutlinePanelId},
      {"preview", false, false, true, kPreviewPanelId},
  };
  for (const Case& c : cases) {
    for (const float offset : {-2.0f, -1.0f, 0.0f, 1.0f, 2.0f}) {
      SCOPED_TRACE(std::string(c.name) + " at " + std::to_string(offset));
      AppFrames f;
      f.app.settings.show_file_panel = c.files;
      f.app.settings.show_outline_panel = c.outline;
      f.app.settings.show_preview_panel = c.preview;
      f.frame();
      f.frame();
      const bool left = std::string(c.panel) != kPreviewPanelId;
      const ImGuiWindow* central = ImGui::FindWindowByName(kCentralId);
      const float seen = left ? central->Pos.x + 8 : central->Pos.x + central->Size.x - 8;
      const float before = width_of(c.panel);
      f.mouse = {seen + offset, 400};
      f.frame();
      EXPECT_EQ(ImGui::GetMouseCursor(), ImGuiMouseCursor_ResizeEW);
      drag_edge(f, seen + offset, left ? 30.0f : -30.0f);
      EXPECT_EQ(width_of(c.panel), before + 30);
    }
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

float stored_width(AppFrames& f, const char* id) {
  return static_cast<float>(f.ctx.memory().get(std::string("panel.") + id + ".width", -1));
}

// A drag changes only the panel whose edge it holds; the others give way
// only when the window cannot hold them all, and the store then holds the
// widths drawn. The edge stays under the pointer.
TEST(SidePanels, ADragChangesOnlyThePanelItHolds) {
  struct Case {
    const char* name;
    float window;
    const char* panel;  // whose edge is dragged
    float by;
    float panel_after;     // its width afterwards; the others stay as they were drawn
  } cases[] = {
      // Room to spare: the preview grows into the central area.
      {"wide, preview wider", 1400, kPreviewPanelId, -100, 530},
      // More than the central area can spare: it stops where the central
      // area keeps its 280, the left panels stay.
      {"wide, preview to the limit", 1400, kPreviewPanelId, -400, 1400 - 280 - 224 - 224},
      // The panels already squeezed to fit: the file panel narrows alone.
      {"squeezed, files narrower", 1000, kFilePanelId, -10, -10},
      {"squeezed, preview narrower", 1000, kPreviewPanelId, 30, -30},
  };
  const char* ids[] = {kFilePanelId, kOutlinePanelId, kPreviewPanelId};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    AppFrames f({}, {c.window, 700});
    show_all(f);
    f.frame();
    f.frame();
    std::map<std::string, float> before;
    for (const char* id : ids) before[id] = width_of(id);
    const ImGuiWindow* dragged = ImGui::FindWindowByName(c.panel);
    const bool left = std::string(c.panel) != kPreviewPanelId;
    const float edge = left ? dragged->Pos.x + dragged->Size.x : dragged->Pos.x;
    drag_edge(f, edge + (left ? -2.0f : 2.0f), c.by);
    const float expected = c.panel_after > 0 ? c.panel_after : before[c.panel] + c.panel_after;
    EXPECT_EQ(width_of(c.panel), expected);
    for (const char* id : ids) {
      if (std::string(id) != c.panel) {
        EXPECT_EQ(width_of(id), before[id]) << id;
      }
      EXPECT_EQ(stored_width(f, id), width_of(id)) << id;
    }
    EXPECT_GE(width_of(kCentralId), 280);
    // The edge stands where the pointer let go of it, unless held at the limit.
    const float edge_after = left ? dragged->Pos.x + dragged->Size.x : dragged->Pos.x;
    if (c.panel_after < 0) {
      EXPECT_EQ(edge_after, edge + c.by);
    }
  }
}

}  // namespace
}  // namespace ondrel
