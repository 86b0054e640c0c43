/*
 * Tests the modal and pop-up menu helpers by driving a headless 800×600 context frame by frame
 * with a fake mouse and a queue of key presses, then checking responses, leftover keys and what
 * was drawn. ModalScene and MenuScene redraw the same scene on each frame() call and keep that
 * frame's results in their fields. A test therefore sets mouse or flag fields first and reads the
 * results after the next frame. The fill and backdrop colours appear nowhere else in a scene, so
 * the draw probe can locate the box and the dimming layer by colour.
 */
#include "ui/popups.hpp"

#include <GLFW/glfw3.h>
#include <gtest/gtest.h>

#include "ui/draw_probe.hpp"
#include "ui/headless.hpp"

namespace ui {
namespace {

using test::Headless;

// The frame's fill colour; color_bounds(kFill) gives the extent of the drawn box or menu.
constexpr ImU32 kFill = IM_COL32(250, 250, 250, 255);
// Semi-transparent black; finding it in the 1×1 rectangle at the origin shows that the dimming
// reaches the window's corner.
constexpr ImU32 kBackdrop = IM_COL32(0, 0, 0, 100);

ModalOptions modal_options() {
  ModalOptions o;
  // A margin of 24 on every side makes the 200-wide content a 248-wide box (200 + 2 × 24); the
  // shadow is black, so it never counts as fill.
  o.frame = FrameStyle{kFill, 1, IM_COL32(200, 200, 200, 255), 12, Margin::all(24), Shadow{{0, 12}, 36, 0, IM_COL32(0, 0, 0, 50)}};
  o.width = 200;
  return o;
}

// A 60×30 button at (20, 20) drawn under a modal whose content is 200×80; the flags choose which
// branches the next frame takes.
struct ModalScene {
  Headless h{{800, 600}};
  Response below;   // a button under the backdrop
  bool dismissed = false;
  bool show = true;
  bool open_menu_inside = false;
  bool close_from_inside = false;
  std::size_t keys_left = 0;

  void frame() {
    h.frame([&] {
      ImGui::SetCursorScreenPos({20, 20});
      // The button is drawn even while the modal is hidden, so `below` shows whether the modal
      // blocks it.
      below = sense_click(h.ctx, allocate(h.ctx, {60, 30}));
      if (!show) return;
      begin_modal(h.ctx, "confirm", modal_options());
      allocate(h.ctx, {200, 80});
      if (open_menu_inside) {
        // Opening every frame keeps the inner pop-up standing above the modal for as long as the
        // flag is set.
        ImGui::OpenPopup("inner");
        if (ImGui::BeginPopup("inner")) {
          ImGui::Dummy({40, 40});
          ImGui::EndPopup();
        }
      }
      if (close_from_inside) ImGui::CloseCurrentPopup();
      // end_modal only reports a request to close; the scene keeps showing the modal while `show`
      // stays true.
      dismissed = end_modal(h.ctx);
      // Presses still queued after the modal; 0 means the modal consumed Escape.
      keys_left = h.ctx.input().key_presses.size();
    });
  }
  void press_escape() { h.ctx.input().key_presses.push_back({GLFW_KEY_ESCAPE, 0}); }
};

TEST(Modal, DimsEverythingBelowAndBlocksIt) {
  ModalScene s;
  // (40, 30) lies inside the button, which spans 20..80 by 20..50.
  s.h.mouse.pos = {40, 30};  // over the button below
  s.frame();
  s.frame();
  EXPECT_FALSE(s.dismissed);
  EXPECT_FALSE(s.below.hovered);
  EXPECT_TRUE(test::drew_color_in(kBackdrop, ImRect({0, 0}, {1, 1})));
  // The box: content 200 × 80 in margins of 24, centred in the window.
  const ImRect box = test::color_bounds(kFill);
  // 200 + 2 × 24 = 248 wide and 80 + 2 × 24 = 128 high.
  EXPECT_NEAR(box.GetWidth(), 248, 1.5);
  EXPECT_NEAR(box.GetHeight(), 128, 1.5);
  EXPECT_NEAR(box.GetCenter().x, 400, 1);
  EXPECT_NEAR(box.GetCenter().y, 300, 1);
  s.h.mouse.down = true;
  s.frame();
  s.h.mouse.down = false;
  s.frame();
  // A full press and release over the button never reaches it through the backdrop.
  EXPECT_FALSE(s.below.clicked);
}

TEST(Modal, AClickOnTheBackdropAsksToCloseOneInTheBoxDoesNot) {
  // The box spans about 276..524 by 236..364, so (700, 550) and (5, 5) hit the backdrop and (400,
  // 300) is the box's centre.
  const std::pair<ImVec2, bool> cases[] = {{{700, 550}, true}, {{5, 5}, true}, {{400, 300}, false}};
  for (const auto& [where, dismissed] : cases) {
    SCOPED_TRACE(where.x);
    ModalScene s;
    s.frame();
    s.h.mouse.pos = where;
    s.frame();
    s.h.mouse.down = true;
    s.frame();
    EXPECT_EQ(s.dismissed, dismissed);
  }
}

TEST(Modal, EscapeAsksToCloseAndIsConsumed) {
  ModalScene s;
  s.frame();
  s.press_escape();
  s.frame();
  EXPECT_TRUE(s.dismissed);
  EXPECT_EQ(s.keys_left, 0u);
}

TEST(Modal, EscapeWithAPopUpOpenAboveDoesNothing) {
  ModalScene s;
  s.open_menu_inside = true;
  s.frame();
  // A second frame, so that the inner pop-up is open when Escape arrives.
  s.frame();
  s.press_escape();
  s.frame();
  EXPECT_FALSE(s.dismissed);
  // Escape stays queued for whatever pop-up is above the modal.
  EXPECT_EQ(s.keys_left, 1u);
}

TEST(Modal, ClosingFromInsideAsksToClose) {
  ModalScene s;
  s.frame();
  s.close_from_inside = true;
  s.frame();
  EXPECT_TRUE(s.dismissed);
}

TEST(Modal, ShownAgainAfterItWasDismissed) {
  ModalScene s;
  s.frame();
  s.press_escape();
  s.frame();
  ASSERT_TRUE(s.dismissed);
  // Hiding the modal for one frame and showing it again brings it back undismissed and dimming.
  s.show = false;
  s.frame();
  s.show = true;
  s.frame();
  s.frame();
  EXPECT_FALSE(s.dismissed);
  EXPECT_TRUE(test::drew_color_in(kBackdrop, ImRect({0, 0}, {1, 1})));
}

// A 30×30 anchor at `anchor_at` and a menu holding one 200×32 row inside a margin of 6.
struct MenuScene {
  Headless h{{800, 600}};
  Response anchor;
  bool open = false;
  ImRect row;
  ImVec2 anchor_at{100, 100};
  std::size_t keys_left = 0;

  void frame() {
    h.frame([&] {
      ImGui::SetCursorScreenPos(anchor_at);
      anchor = sense_click(h.ctx, allocate(h.ctx, {30, 30}));
      PopupMenuOptions o;
      o.frame = FrameStyle{kFill, 1, IM_COL32(200, 200, 200, 255), 8, Margin::all(6), Shadow{{0, 6}, 20, 0, IM_COL32(0, 0, 0, 50)}};
      open = begin_popup_menu(h.ctx, "menu", anchor, o);
      if (open) {
        row = allocate(h.ctx, {200, 32});
        end_popup_menu(h.ctx);
      }
      keys_left = h.ctx.input().key_presses.size();
    });
  }
  // Hover, press and release take three frames, so the press lands on an item that is already
  // hovered.
  void click(ImVec2 pos) {
    h.mouse.pos = pos;
    frame();
    h.mouse.down = true;
    frame();
    h.mouse.down = false;
    frame();
  }
};

TEST(PopupMenu, TheAnchorOpensItBelowAndASecondClickClosesIt) {
  MenuScene s;
  s.frame();
  EXPECT_FALSE(s.open);
  // (115, 115) is the centre of the anchor, which spans 100..130.
  s.click({115, 115});
  s.frame();
  ASSERT_TRUE(s.open);
  EXPECT_FLOAT_EQ(s.row.Min.x, 100 + 6);       // the frame's margin
  // The row starts below the anchor's bottom at 130, after a gap of at least 4 and the margin of
  // 6.
  EXPECT_GE(s.row.Min.y, 130 + 4 + 6 - 0.01f);  // below the anchor
  const ImRect menu = test::color_bounds(kFill);
  EXPECT_NEAR(menu.Min.x, 100, 1);
  // 200 + 2 × 6 = 212 wide and 32 + 2 × 6 = 44 high.
  EXPECT_NEAR(menu.GetWidth(), 212, 1.5);
  EXPECT_NEAR(menu.GetHeight(), 44, 1.5);
  // The shadow is painted below the menu, outside its own window.
  bool shadow_below = false;
  const ImDrawData* data = ImGui::GetDrawData();
  for (int l = 0; l < data->CmdListsCount; ++l) {
    for (const ImDrawVert& v : data->CmdLists[l]->VtxBuffer) {
      const unsigned alpha = v.col >> IM_COL32_A_SHIFT;
      // Fill and border are not black, so a black vertex with some alpha more than 2 below the
      // menu can only belong to the shadow.
      if ((v.col & 0x00FFFFFF) == 0 && alpha > 0 && v.pos.y > menu.Max.y + 2) shadow_below = true;
    }
  }
  EXPECT_TRUE(shadow_below);
  s.click({115, 115});
  s.frame();
  EXPECT_FALSE(s.open);
}

TEST(PopupMenu, NearTheRightEdgeItAlignsWithTheAnchorsRightEdge) {
  MenuScene s;
  s.anchor_at = {760, 100};  // a 212-wide menu from x 760 would leave the 800 window
  s.frame();
  s.click({775, 115});
  s.frame();
  s.frame();
  ASSERT_TRUE(s.open);
  const ImRect menu = test::color_bounds(kFill);
  // The anchor spans 760..790, so the right-aligned menu runs from 578 to 790.
  EXPECT_NEAR(menu.Max.x, 790, 1);  // the anchor's right edge
  EXPECT_LE(menu.Max.x, 800);
}

TEST(PopupMenu, EscapeClosesItAndIsConsumed) {
  MenuScene s;
  s.frame();
  s.click({115, 115});
  ASSERT_TRUE(s.open);
  s.h.ctx.input().key_presses.push_back({GLFW_KEY_ESCAPE, 0});
  s.frame();
  EXPECT_FALSE(s.open);
  EXPECT_EQ(s.keys_left, 0u);
  // A closed menu leaves Escape to others.
  s.h.ctx.input().key_presses.push_back({GLFW_KEY_ESCAPE, 0});
  s.frame();
  EXPECT_EQ(s.keys_left, 1u);
}

// Escape closes the topmost pop-up: the menu in a modal goes, the modal stays.
TEST(PopupMenu, InAModalEscapeClosesTheMenuFirst) {
  Headless h{{800, 600}};
  bool menu_open = false, dismissed = false;
  bool click = false;
  const auto frame = [&] {
    h.frame([&] {
      begin_modal(h.ctx, "confirm", modal_options());
      Response anchor = sense_click(h.ctx, allocate(h.ctx, {30, 30}));
      // The flag forces a click without moving the mouse, because the anchor's place inside the
      // centred modal is not fixed here.
      anchor.clicked = anchor.clicked || click;
      PopupMenuOptions o;
      o.frame = FrameStyle{kFill, 1, IM_COL32(200, 200, 200, 255), 8, Margin::all(6), {}};
      menu_open = begin_popup_menu(h.ctx, "menu", anchor, o);
      if (menu_open) {
        allocate(h.ctx, {100, 32});
        end_popup_menu(h.ctx);
      }
      dismissed = end_modal(h.ctx);
    });
  };
  frame();
  click = true;
  frame();
  click = false;
  frame();
  ASSERT_TRUE(menu_open);
  h.ctx.input().key_presses.push_back({GLFW_KEY_ESCAPE, 0});
  frame();
  EXPECT_FALSE(menu_open);
  EXPECT_FALSE(dismissed);
  h.ctx.input().key_presses.push_back({GLFW_KEY_ESCAPE, 0});
  frame();
  EXPECT_TRUE(dismissed);
}

TEST(PopupMenu, AClickElsewhereClosesIt) {
  MenuScene s;
  s.frame();
  s.click({115, 115});
  ASSERT_TRUE(s.open);
  // (600, 500) is far from both the anchor and the menu.
  s.click({600, 500});
  s.frame();
  EXPECT_FALSE(s.open);
}

}  // namespace
}  // namespace ui
