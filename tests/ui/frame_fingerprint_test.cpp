#include "ui/frame_fingerprint.hpp"

#include <gtest/gtest.h>

#include <functional>

#include "headless.hpp"

namespace ui {
namespace {

// A button, some text and a picture, drawn headless; each frame's
// fingerprint goes to the screen as the shell hands it over.
struct Screen {
  test::Headless h;
  TextureRevisions revisions;
  ScreenContents screen;
  ImTextureID picture = reinterpret_cast<ImTextureID>(std::intptr_t{42});
  bool clipped = false;

  Screen() {
    revisions.changed(picture);
    h.settle(body());
    revisions.changed(h.ctx.fonts().atlas().TexID);
  }
  std::function<void()> body() {
    return [this] {
      ImGui::Button("A button", {120, 40});
      if (clipped) ImGui::PushClipRect({0, 0}, {400, 60}, true);
      ImGui::TextUnformatted("Some text to show");
      ImGui::Image(picture, {64, 64});
      if (clipped) ImGui::PopClipRect();
    };
  }
  // Whether the shell would render and present this frame.
  bool frame() {
    h.frame(body());
    return screen.present(draw_data_fingerprint(*ImGui::GetDrawData(), revisions));
  }
};

TEST(FrameFingerprint, AFrameLikeTheOneShownIsNotPresentedAndAnyChangeIs) {
  Screen s;
  EXPECT_TRUE(s.frame()) << "the first frame is always shown";
  EXPECT_FALSE(s.frame()) << "the same picture again";
  EXPECT_FALSE(s.frame());

  s.h.mouse.pos = {10, 10};  // onto the button: its hover colour
  EXPECT_TRUE(s.frame());
  s.h.mouse.pos = {20, 12};  // still on it: nothing changes
  EXPECT_FALSE(s.frame());
  s.h.mouse.pos = {-1000, -1000};
  EXPECT_TRUE(s.frame());
  EXPECT_FALSE(s.frame());

  s.revisions.changed(s.picture);  // new pixels in the same texture
  EXPECT_TRUE(s.frame());
  EXPECT_FALSE(s.frame());

  s.clipped = true;  // the same vertices under another clip rectangle
  EXPECT_TRUE(s.frame());
  EXPECT_FALSE(s.frame());

  s.h.ctx.io().DisplaySize = {900, 700};
  EXPECT_TRUE(s.frame());
  EXPECT_FALSE(s.frame());
}

TEST(FrameFingerprint, AWindowThatLostItsContentsShowsTheNextFrame) {
  Screen s;
  EXPECT_TRUE(s.frame());
  EXPECT_FALSE(s.frame());
  s.screen.lost();
  EXPECT_TRUE(s.frame());
  EXPECT_FALSE(s.frame());
}

TEST(TextureRevisions, ATextureMadeAgainUnderAnOldIdIsNew) {
  TextureRevisions revisions;
  const auto id = reinterpret_cast<ImTextureID>(std::intptr_t{7});
  EXPECT_EQ(revisions.of(id), 0u);
  revisions.changed(id);
  const std::uint64_t first = revisions.of(id);
  revisions.forget(id);
  revisions.changed(id);
  EXPECT_NE(revisions.of(id), first);
  EXPECT_NE(revisions.of(id), 0u);
}

}  // namespace
}  // namespace ui
