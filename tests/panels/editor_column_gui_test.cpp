#include "panels/editor_column.hpp"

#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "panels/editor_geometry.hpp"
#include "app/app_frames.hpp"
#include "labels/labels.hpp"
#include "widgets/color.hpp"
#include "theme/palette.hpp"
#include "ui/headless.hpp"
#include "ui/text_editor_state.hpp"

namespace ondrel {
namespace {

struct GeometryCase {
  float available, column, margin, space;
};

TEST(EditorGeometry, CentresAColumnOfAtMost880) {
  const GeometryCase cases[] = {
      {1000, 880, 60, 60},
      {600, 600, 0, 0},
      {880.05f, 880, 0.025f, 1.0f / 32},  // 0.8 of 1/32 rounds up
      {880.03f, 880, 0.015f, 0},          // 0.48 rounds down
      {0, 0, 0, 0},
  };
  for (const GeometryCase& c : cases) {
    const EditorGeometry g = editor_geometry(c.available);
    EXPECT_FLOAT_EQ(g.column, c.column) << c.available;
    EXPECT_NEAR(g.margin, c.margin, 1e-3) << c.available;
    EXPECT_FLOAT_EQ(g.space, c.space) << c.available;
  }
}

// The column as the central area runs it: in a scroll area without padding.
class Column : public testing::Test {
 protected:
  void SetUp() override {
    app.palette = light_palette;
    app.document = "hello world";
  }

  void frame(float dt = 1.0f / 60.0f) {
    h.frame(
        [&] {
          ImGui::SetCursorScreenPos({0, 0});
          ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, {0, 0});
          ImGui::BeginChild("editor_scroll", {width, 500}, false, ImGuiWindowFlags_NoScrollbar);
          ImGui::PopStyleVar();
          editor_column(h.ctx, app, labels_for(app.settings.language));
          window = ImGui::GetCurrentWindow();
          content_height = window->DC.CursorMaxPos.y - window->DC.CursorStartPos.y;
          state = &h.ctx.widget_state<ui::TextEditorState>(window->GetID(kEditorId));
          ImGui::EndChild();
        },
        dt);
  }
  void settle() {
    for (int i = 0; i < 4; ++i) frame();
  }
  ImVec2 point_of(std::size_t ch) {
    ui::EditorFrame f(h.ctx, *state, app.document);
    const auto [line, x] = f.visual_pos(ch, false);
    const float left = window->Pos.x + editor_geometry(width).space;
    return {std::floor(left + 4) + x, std::floor(window->Pos.y + 2) + static_cast<float>(line) * 16 + 8};
  }
  void mouse(ImVec2 p, bool down) {
    h.mouse.pos = p;
    h.mouse.down = down;
    frame();
  }
  void click(std::size_t ch) {
    frame(1.0f);  // no double-click with an earlier click
    mouse(point_of(ch), true);
    mouse(point_of(ch), false);
  }
  void key(int k, int mods = 0) {
    h.ctx.input().key_presses.push_back({k, mods});
    frame();
  }
  // Vertices painted in a colour, over the whole frame.
  int painted_in(ImU32 color) {
    int n = 0;
    const ImDrawData* data = ImGui::GetDrawData();
    for (int l = 0; l < data->CmdListsCount; ++l) {
      for (const ImDrawVert& v : data->CmdLists[l]->VtxBuffer) n += v.col == color ? 1 : 0;
    }
    return n;
  }

  // Leftmost and rightmost x of the vertices painted in a colour.
  std::pair<float, float> painted_span(ImU32 color) {
    float left = 1e9f, right = -1e9f;
    const ImDrawData* data = ImGui::GetDrawData();
    for (int l = 0; l < data->CmdListsCount; ++l) {
      for (const ImDrawVert& v : data->CmdLists[l]->VtxBuffer) {
        if (v.col != color) continue;
        left = std::min(left, v.pos.x);
        right = std::max(right, v.pos.x);
      }
    }
    return {left, right};
  }

  ui::test::Headless h{{1100, 600}};
  App app;
  float width = 1000;
  ImGuiWindow* window = nullptr;
  ui::TextEditorState* state = nullptr;
  float content_height = 0;
};

TEST_F(Column, TypingAndDeletingACharacterLeavesTheDocumentUnsaved) {
  settle();
  EXPECT_FALSE(app.dirty);
  click(5);
  EXPECT_FALSE(app.dirty);  // a click changes nothing
  h.ctx.input().chars.push_back(U'x');
  frame();
  EXPECT_EQ(app.document, "hellox world");
  EXPECT_TRUE(app.dirty);
  key(GLFW_KEY_BACKSPACE);
  EXPECT_EQ(app.document, "hello world");
  EXPECT_TRUE(app.dirty);
}

TEST_F(Column, ADragFromRightToLeftStoresTheSmallerEndFirst) {
  settle();
  frame(1.0f);
  mouse(point_of(8), true);
  mouse(point_of(5), true);
  mouse(point_of(2), true);
  mouse(point_of(2), false);
  ASSERT_TRUE(app.selection);
  EXPECT_EQ(*app.selection, (Selection{2, 8}));
  EXPECT_EQ(state->cursor, 2u);  // the editor itself still knows the moving end
}

TEST_F(Column, WithoutFocusTheSelectionStaysWhateverTheMouseDoes) {
  settle();
  app.selection = Selection{1, 3};
  for (std::size_t ch : {0u, 4u, 9u, 11u}) mouse(point_of(ch), false);
  EXPECT_EQ(app.selection, (Selection{1, 3}));
  // A press outside the editor, dragged across it.
  mouse({point_of(0).x, 400}, true);
  for (std::size_t ch : {0u, 6u, 11u}) mouse(point_of(ch), true);
  mouse(point_of(11), false);
  EXPECT_EQ(app.selection, (Selection{1, 3}));
  EXPECT_FALSE(app.dirty);
}

TEST_F(Column, TheHintShowsOnlyForAnEmptyDocument) {
  for (Language language : {Language::English, Language::Chinese}) {
    app.settings.language = language;
    app.document.clear();
    settle();
    EXPECT_GT(painted_in(h.ctx.style().weak_text_color), 0) << static_cast<int>(language);
    app.document = "x";
    frame();
    EXPECT_EQ(painted_in(h.ctx.style().weak_text_color), 0);
  }
}

TEST_F(Column, TheEditorFillsTheCentredColumnAndIsAsTallAsItsText) {
  for (float w : {1000.0f, 600.0f}) {
    width = w;
    settle();
    const EditorGeometry g = editor_geometry(w);
    const auto [left, right] = painted_span(to_imgui(light_palette.background));
    EXPECT_FLOAT_EQ(left, g.space) << w;
    EXPECT_FLOAT_EQ(right, g.space + g.column) << w;
    // It wraps at the column's width less its text margins.
    EXPECT_FLOAT_EQ(state->key.wrap_width, g.column - 8);
  }
  // The row is an ordinary one, at least the interaction height tall.
  const float row = h.ctx.style().interact_size.y;
  app.document.clear();
  frame();
  EXPECT_FLOAT_EQ(content_height, std::max(row, 2 + 16 + 2.0f));
  app.document = "a\nb\nc\nd";
  frame();
  EXPECT_FLOAT_EQ(content_height, std::max(row, 2 + 4 * 16 + 2.0f));
}

TEST_F(Column, ABodySizeOutOfRangeIsClampedForTheEditorOnly) {
  app.document = "a\nb\nc\nd\ne";
  app.settings.font_size = 500;
  settle();
  EXPECT_FLOAT_EQ(content_height, 2 + 5 * 72 + 2);
  app.settings.font_size = 1;
  settle();
  EXPECT_FLOAT_EQ(content_height, 2 + 5 * 6 + 2);
  EXPECT_EQ(app.settings.font_size, 1.0f);
}

TEST_F(Column, ADocumentReplacedByACommandIsNotAnEdit) {
  settle();
  click(3);
  app.document = "an opened file";
  frame();
  EXPECT_EQ(app.document, "an opened file");
  EXPECT_FALSE(app.dirty);
  EXPECT_EQ(app.selection, (Selection{3, 3}));  // the editor's cursor keeps its place
}

// Through the whole frame: Ctrl+B runs before the editor, which takes the
// new text as it is and can take it back with its own undo.
TEST(EditorColumnFrame, BoldFromTheShortcutIsSeenAndUndoneByTheEditor) {
  test::AppFrames f;
  f.app.document = "make this bold";
  for (int i = 0; i < 4; ++i) f.frame();
  ImGuiWindow* scroll = nullptr;
  for (ImGuiWindow* w : GImGui->Windows) {
    if (std::string(w->Name).find("editor_scroll") != std::string::npos) scroll = w;
  }
  ASSERT_NE(scroll, nullptr);
  ui::TextEditorState& s = f.ctx.widget_state<ui::TextEditorState>(scroll->GetID(kEditorId));
  const float left = scroll->Pos.x + editor_geometry(scroll->Size.x).space;
  ui::EditorFrame probe(f.ctx, s, f.app.document);
  const ImVec2 word(std::floor(left + 4) + probe.visual_pos(6, false).second, std::floor(scroll->Pos.y + 2) + 8);
  for (bool down : {true, false, true, false}) {
    f.mouse = word;
    f.mouse_down = down;
    f.frame();
  }
  ASSERT_EQ(f.app.selection, (Selection{5, 9}));
  f.press_ctrl(GLFW_KEY_B);
  f.frame();
  EXPECT_EQ(f.app.document, "make **this** bold");
  f.frame();
  EXPECT_EQ(f.app.document, "make **this** bold");  // nothing written back
  f.press_ctrl(GLFW_KEY_Z);
  f.frame();
  EXPECT_EQ(f.app.document, "make this bold");
  EXPECT_TRUE(f.app.dirty);
}

}  // namespace
}  // namespace ondrel
