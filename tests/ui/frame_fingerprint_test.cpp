#include "ui/frame_fingerprint.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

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

// Lines of text with a caret drawn after them, the way the editor draws:
// what a typed character changes, as the shell compares frames.
struct TypedText {
  test::Headless h;
  TextureRevisions revisions;
  ShownFrame shown;
  std::string first_line = "The first line";
  int caret_line = 0;
  static constexpr float kLine = 20;

  TypedText() {
    h.settle(body());
    revisions.changed(h.ctx.fonts().atlas().TexID);
    shown.keep(*ImGui::GetDrawData(), revisions);
  }
  std::function<void()> body() {
    return [this] {
      ImDrawList* list = ImGui::GetWindowDrawList();
      for (int i = 0; i < 20; ++i) {
        const std::string text = i == 0 ? first_line : "Another line that stays " + std::to_string(i);
        list->AddText({10, 10 + kLine * static_cast<float>(i)}, IM_COL32_WHITE, text.c_str());
      }
      const float y = 10 + kLine * static_cast<float>(caret_line);
      const float x = 10 + ImGui::CalcTextSize(first_line.c_str()).x;
      list->AddRectFilled({x, y}, {x + 2, y + kLine}, IM_COL32(0, 200, 0, 255));
    };
  }
  std::vector<ImRect> next_frame() {
    h.frame(body());
    std::vector<ImRect> areas = shown.changed_areas(*ImGui::GetDrawData(), revisions);
    shown.keep(*ImGui::GetDrawData(), revisions);
    return areas;
  }
};

TEST(ShownFrame, ATypedCharacterRedrawsItsLineAndTheCaretNotWhatLiesBetween) {
  TypedText t;
  EXPECT_TRUE(t.next_frame().empty()) << "nothing changed";

  t.first_line += "s";  // one more glyph, and the caret behind it
  std::vector<ImRect> areas = t.next_frame();
  ASSERT_EQ(areas.size(), 1u);
  EXPECT_LE(areas[0].Min.y, 10);
  EXPECT_LT(areas[0].Max.y, 10 + 2 * TypedText::kLine) << "the lines below did not change";

  t.caret_line = 19;  // the caret far from the line: two parts, apart
  t.first_line += "x";
  areas = t.next_frame();
  ASSERT_EQ(areas.size(), 2u);
  for (const ImRect& a : areas) EXPECT_LT(a.GetHeight(), 2 * TypedText::kLine + 8);
  EXPECT_FALSE(areas[0].Overlaps(areas[1]));
}

// A shape drawn between lines of text, before and after a change: every
// triangle it draws, as it was and as it is, lies inside the areas drawn
// again, not only the corners that moved.
TEST(ShownFrame, AChangedShapeIsDrawnAgainWholeAsItWasAndAsItIs) {
  struct Shape {
    const char* what;
    ImVec2 min, max;  // of a filled rectangle, or a triangle's apex in `max`
    bool triangle = false;
  };
  struct Case {
    const char* what;
    Shape before, after;
  };
  const Case cases[] = {
      {"a rectangle whose right edge moves from 100 to 140", {"", {20, 200}, {100, 230}}, {"", {20, 200}, {140, 230}}},
      {"a rectangle whose right edge moves back", {"", {20, 200}, {140, 230}}, {"", {20, 200}, {100, 230}}},
      {"a selection grown downwards", {"", {20, 200}, {400, 220}}, {"", {20, 200}, {400, 260}}},
      {"a rectangle moved", {"", {20, 200}, {100, 230}}, {"", {60, 240}, {140, 270}}},
      {"a triangle whose apex moved", {"", {20, 300}, {60, 200}, true}, {"", {20, 300}, {160, 200}, true}},
  };
  for (const Case& c : cases) {
    test::Headless h;
    TextureRevisions revisions;
    ShownFrame shown;
    const Shape* shape = &c.before;
    const auto body = [&shape] {
      ImDrawList* list = ImGui::GetWindowDrawList();
      list->AddText({10, 10}, IM_COL32_WHITE, "A line of text above the shape");
      if (shape->triangle) {
        list->AddTriangleFilled(shape->min, {shape->min.x + 200, shape->min.y}, shape->max, IM_COL32(0, 90, 200, 255));
      } else {
        list->AddRectFilled(shape->min, shape->max, IM_COL32(0, 90, 200, 255));
      }
      list->AddText({10, 500}, IM_COL32_WHITE, "A line of text below the shape");
    };
    h.settle(body);
    revisions.changed(h.ctx.fonts().atlas().TexID);
    shown.keep(*ImGui::GetDrawData(), revisions);
    shape = &c.after;
    h.frame(body);
    const std::vector<ImRect> areas = shown.changed_areas(*ImGui::GetDrawData(), revisions);
    for (const Shape* drawn : {&c.before, &c.after}) {
      ImRect bounds(drawn->min, drawn->max);
      if (drawn->triangle) {
        bounds = ImRect(drawn->min, drawn->min);
        bounds.Add(ImVec2(drawn->min.x + 200, drawn->min.y));
        bounds.Add(drawn->max);
      }
      const bool covered = std::any_of(areas.begin(), areas.end(), [&](const ImRect& a) { return a.Contains(bounds); });
      EXPECT_TRUE(covered) << c.what << ": " << (drawn == &c.before ? "as it was" : "as it is");
    }
    for (const ImRect& a : areas) EXPECT_LT(a.Min.y, 480) << c.what << ": the text below did not change";
  }
}

TEST(ShownFrame, ClippingToSeveralAreasDrawsEachCommandOnceInEveryAreaItReaches) {
  test::Headless h;
  h.frame([] {
    ImGui::GetWindowDrawList()->AddRectFilled({0, 0}, {300, 300}, IM_COL32_WHITE);
    ImGui::GetWindowDrawList()->AddCallback(ImDrawCallback_ResetRenderState, nullptr);
  });
  ImDrawData& data = *ImGui::GetDrawData();
  int commands = 0;
  for (int i = 0; i < data.CmdListsCount; ++i)
    for (const ImDrawCmd& cmd : data.CmdLists[i]->CmdBuffer) commands += cmd.UserCallback == nullptr ? 1 : 0;
  // Two areas in the window, one beyond the display that nothing reaches.
  const std::vector<ImRect> areas = {{10, 10, 50, 50}, {100, 100, 120, 400}, {2000, 2000, 2100, 2100}};
  clip_to(data, areas);
  int drawn = 0, callbacks = 0;
  for (int i = 0; i < data.CmdListsCount; ++i) {
    for (const ImDrawCmd& cmd : data.CmdLists[i]->CmdBuffer) {
      if (cmd.UserCallback != nullptr) {
        ++callbacks;
        continue;
      }
      ++drawn;
      const ImRect clip(cmd.ClipRect.x, cmd.ClipRect.y, cmd.ClipRect.z, cmd.ClipRect.w);
      EXPECT_TRUE(areas[0].Contains(clip) || areas[1].Contains(clip));
    }
  }
  EXPECT_EQ(callbacks, 1);
  EXPECT_EQ(drawn, 2 * commands) << "each command once in each of the two areas it reaches";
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
