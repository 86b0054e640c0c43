// The program's frames as the shell shows them: a frame whose draw data is
// the same as the one on screen is not presented, one with any change is.
#include <gtest/gtest.h>

#include "app/app_frames.hpp"
#include "labels/labels.hpp"
#include "ui/frame_fingerprint.hpp"
#include "ui/response.hpp"
#include "ui/run_probe.hpp"

namespace ondrel {
namespace {

struct ShownFrames : test::AppFrames {
  ui::TextureRevisions revisions;
  ui::ScreenContents screen;
  int rebuilds = -1;

  ShownFrames() {
    ui::record_items(ctx, true);
    install_program_fonts();
    app.document.replace("First line of text\nSecond line\n");
    click({700, 120});  // into the editor: its caret shows
    settle();
  }
  // Whether the shell would render and present the frame.
  bool shown_frame() {
    frame();
    // As the shell does when it uploads the atlas anew.
    if (ctx.fonts().rebuild_count() != rebuilds) revisions.changed(ctx.fonts().atlas().TexID);
    rebuilds = ctx.fonts().rebuild_count();
    return screen.present(ui::draw_data_fingerprint(*ImGui::GetDrawData(), revisions));
  }
  void settle() {
    for (int i = 0; i < 60 && (ctx.repaint_requested() || i < 4); ++i) frame();
    shown_frame();
  }
};

TEST(ShownFrames, ASettleFrameIsNotPresentedAndAMovedCaretAHoverOrNewTextIs) {
  ShownFrames f;
  EXPECT_FALSE(f.shown_frame()) << "a settle frame after nothing changed";

  f.ctx.input().key_presses.push_back({GLFW_KEY_RIGHT, 0});
  EXPECT_TRUE(f.shown_frame()) << "the caret moved";
  EXPECT_FALSE(f.shown_frame());

  f.ctx.input().chars.push_back(U'x');
  EXPECT_TRUE(f.shown_frame()) << "a typed character";
  f.settle();
  EXPECT_FALSE(f.shown_frame());

  // The pointer onto a top-bar button shows its hover colour; moving on the
  // same button changes nothing.
  const ui::ItemRecord* outline = ui::find_item(f.ctx, labels_for(Language::English)[label::kOutline]);
  ASSERT_NE(outline, nullptr);
  const ImVec2 centre = outline->response.rect.GetCenter();
  f.mouse = centre;
  EXPECT_TRUE(f.shown_frame()) << "a hover colour";
  f.settle();
  f.mouse = {centre.x + 2, centre.y + 1};
  EXPECT_FALSE(f.shown_frame());
}

}  // namespace
}  // namespace ondrel
