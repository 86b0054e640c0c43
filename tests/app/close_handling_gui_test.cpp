#include "app/close_handling.hpp"

#include <gtest/gtest.h>
#include <imgui_internal.h>

#include <algorithm>
#include <cmath>

#include "ui/draw_probe.hpp"
#include "ui/test_probe_ranges.hpp"
#include "widgets/color.hpp"
#include "app/app_frames.hpp"

namespace ondrel {
namespace {

using test::AppFrames;

ImGuiWindow* open_modal() { return ImGui::GetTopMostPopupModal(); }

// Clicks the pill of `fill` with index `which` (left to right) inside the modal.
void click_pill(AppFrames& f, Color32 fill, int which) {
  ImGuiWindow* modal = open_modal();
  ASSERT_NE(modal, nullptr);
  const std::vector<ImRect> pills = ui::test::color_blobs(to_imgui(fill), modal->Rect());
  ASSERT_GT(static_cast<int>(pills.size()), which);
  f.mouse = pills[which].GetCenter();
  f.frame();
  f.mouse_down = true;
  f.frame();
  f.mouse_down = false;
  f.frame();
  f.mouse = {-1000, -1000};  // away again: hovered pills change colour
  f.frame();
  f.frame();
}

class CloseHandling : public ::testing::Test {
 protected:
  void SetUp() override {
    f.frame();
    f.app.dirty = true;
    f.ctx.set_close_requested(true);
    f.frame();
    f.ctx.set_close_requested(false);
    for (int i = 0; i < 3; ++i) f.frame();  // fonts baked, the new modal measured
  }
  std::optional<std::filesystem::path> save_answer;
  AppFrames f{[this] {
    platform::Hooks hooks;
    hooks.save_file_dialog = [this](const platform::FileFilter&, std::string_view) { return save_answer; };
    return hooks;
  }()};
};

// As it shows on screen: a 1-pt outline in `border` round the whole box,
// corners of radius 12, and the content 24 inside every edge.
TEST_F(CloseHandling, FrameIsRoundedOutlinedAndKeepsItsMargins) {
  ImGuiWindow* modal = open_modal();
  ASSERT_NE(modal, nullptr);
  const ImRect box = modal->Rect();
  const std::vector<ImVec2> stroke = ui::test::shown_vertices(modal->DrawList, to_imgui(f.app.palette.border));
  ASSERT_FALSE(stroke.empty());
  ImRect seen(stroke[0], stroke[0]);
  for (const ImVec2& v : stroke) seen.Add(v);
  EXPECT_NEAR(seen.Min.x, box.Min.x, 1.5f);
  EXPECT_NEAR(seen.Min.y, box.Min.y, 1.5f);
  EXPECT_NEAR(seen.Max.x, box.Max.x, 1.5f);
  EXPECT_NEAR(seen.Max.y, box.Max.y, 1.5f);
  // Rounded: the outline keeps away from the corners and meets each edge 12 from it.
  const ImVec2 corners[] = {box.Min, {box.Max.x, box.Min.y}, {box.Min.x, box.Max.y}, box.Max};
  for (const ImVec2& v : stroke) {
    for (const ImVec2& c : corners) EXPECT_GT(std::hypot(v.x - c.x, v.y - c.y), 3.0f);
  }
  const bool meets_top = std::any_of(stroke.begin(), stroke.end(), [&](const ImVec2& v) {
    return std::abs(v.y - box.Min.y) < 1.5f && std::abs(v.x - (box.Min.x + 12)) < 1.5f;
  });
  EXPECT_TRUE(meets_top);

  // Margins: the warning icon 24 from the left and top (centred in the
  // 28-high title row), the buttons 24 above the bottom, the content 442.8 wide.
  std::vector<ImRect> icons;
  for (const auto& image : ui::test::drawn_images()) {
    if (box.Contains(image.rect) && image.rect.GetWidth() == 18) icons.push_back(image.rect);
  }
  ASSERT_EQ(icons.size(), 1u);
  EXPECT_NEAR(icons[0].Min.x, box.Min.x + 24, 0.5f);
  EXPECT_NEAR(icons[0].GetCenter().y, box.Min.y + 24 + 14, 0.5f);
  const std::vector<ImRect> save = ui::test::color_blobs(to_imgui(f.app.palette.accent), box);
  ASSERT_EQ(save.size(), 1u);
  EXPECT_NEAR(save[0].Min.x, box.Min.x + 24, 1.0f);
  EXPECT_NEAR(save[0].Max.y, box.Max.y - 24, 1.0f);
  EXPECT_NEAR(box.GetWidth(), 442.8f + 48, 1.0f);
}

TEST_F(CloseHandling, RefusedCloseShowsTheModalInTheSameFrame) {
  EXPECT_FALSE(f.window_closed);
  EXPECT_TRUE(f.app.close_dialog_open);
  EXPECT_NE(open_modal(), nullptr);
  // A further close request while unsaved is refused again.
  f.ctx.set_close_requested(true);
  f.frame();
  EXPECT_FALSE(f.ctx.window_should_close());
  EXPECT_TRUE(f.app.close_dialog_open);
}

TEST_F(CloseHandling, DiscardAndQuitClosesWithoutWriting) {
  click_pill(f, f.app.palette.surface_alt, 0);
  EXPECT_FALSE(f.app.dirty);
  EXPECT_FALSE(f.app.close_dialog_open);
  EXPECT_TRUE(f.window_closed);
  EXPECT_FALSE(std::filesystem::exists(f.dir().path() / "config"));
}

TEST_F(CloseHandling, KeepEditingEscapeAndTheBackdropKeepTheDocument) {
  click_pill(f, f.app.palette.surface_alt, 1);
  EXPECT_FALSE(f.app.close_dialog_open);
  EXPECT_TRUE(f.app.dirty);
  EXPECT_FALSE(f.window_closed);

  f.ctx.set_close_requested(true);
  f.frame();
  f.ctx.set_close_requested(false);
  ASSERT_TRUE(f.app.close_dialog_open);
  f.ctx.input().key_presses.push_back({GLFW_KEY_ESCAPE, 0});
  f.frame();
  EXPECT_FALSE(f.app.close_dialog_open);
  EXPECT_TRUE(f.app.dirty);

  f.ctx.set_close_requested(true);
  f.frame();
  f.ctx.set_close_requested(false);
  f.frame();
  ASSERT_TRUE(f.app.close_dialog_open);
  f.mouse = {5, 700};  // the dimmed backdrop
  f.frame();
  f.mouse_down = true;
  f.frame();
  f.mouse_down = false;
  f.frame();
  EXPECT_FALSE(f.app.close_dialog_open);
  EXPECT_TRUE(f.app.dirty);
  EXPECT_FALSE(f.window_closed);
}

TEST_F(CloseHandling, SaveAndQuitClosesOnlyWhenTheSaveWentThrough) {
  save_answer = std::nullopt;  // the save dialog is cancelled
  click_pill(f, f.app.palette.accent, 0);
  EXPECT_TRUE(f.app.close_dialog_open);
  EXPECT_TRUE(f.app.dirty);
  EXPECT_FALSE(f.window_closed);

  save_answer = f.dir().path() / "kept.md";
  click_pill(f, f.app.palette.accent, 0);
  EXPECT_FALSE(f.app.dirty);
  EXPECT_FALSE(f.app.close_dialog_open);
  EXPECT_TRUE(f.window_closed);
  EXPECT_EQ(test::read_file(*save_answer), f.app.document.text());
}

}  // namespace
}  // namespace ondrel
