#include "app/close_handling.hpp"

#include <gtest/gtest.h>
#include <imgui_internal.h>

#include <algorithm>

#include "app/app_frames.hpp"
#include "widgets/color.hpp"
#include "ui/test_probe_ranges.hpp"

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
  EXPECT_EQ(test::read_file(*save_answer), f.app.document);
}

}  // namespace
}  // namespace ondrel
