#include "panels/editor_column.hpp"

#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <functional>
#include <string>

#include "ui/headless.hpp"
#include "ui/run_probe.hpp"
#include "ui/scroll_area.hpp"
#include "ui/text_editor_state.hpp"
#include "ui/text_probe.hpp"
#include "labels/labels.hpp"
#include "theme/palette.hpp"
#include "documents/folder_scan.hpp"
#include "widgets/color.hpp"
#include "widgets/theme_style.hpp"
#include "panels/editor_geometry.hpp"
#include "app/app_frames.hpp"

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
    app.document.replace("hello world");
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
    ui::EditorFrame f(h.ctx, *state, app.document.text());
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
  EXPECT_EQ(app.document.text(), "hellox world");
  EXPECT_TRUE(app.dirty);
  key(GLFW_KEY_BACKSPACE);
  EXPECT_EQ(app.document.text(), "hello world");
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
  // A press outside the editor (in the column's margin), dragged across it.
  mouse({20, 400}, true);
  for (std::size_t ch : {0u, 6u, 11u}) mouse(point_of(ch), true);
  mouse(point_of(11), false);
  EXPECT_EQ(app.selection, (Selection{1, 3}));
  EXPECT_FALSE(app.dirty);
}

TEST_F(Column, TheHintShowsOnlyForAnEmptyDocument) {
  for (Language language : {Language::English, Language::Chinese}) {
    app.settings.language = language;
    app.document.replace({});
    settle();
    EXPECT_GT(painted_in(h.ctx.style().weak_text_color), 0) << static_cast<int>(language);
    app.document.replace("x");
    frame();
    EXPECT_EQ(painted_in(h.ctx.style().weak_text_color), 0);
  }
}

TEST_F(Column, TheEditorFillsTheCentredColumnAndIsAsTallAsItsText) {
  // It wraps at the column's width less its text margins: 4 on each side,
  // and on the right as much more as keeps the text 13 (the scroll bar's
  // clearance) from the area's edge.
  const std::pair<float, float> cases[] = {{1000, 872}, {898, 872}, {890, 868}, {600, 583}};
  for (const auto& [w, wrap] : cases) {
    width = w;
    settle();
    const EditorGeometry g = editor_geometry(w);
    const auto [left, right] = painted_span(to_imgui(light_palette.background));
    EXPECT_FLOAT_EQ(left, g.space) << w;
    EXPECT_FLOAT_EQ(right, g.space + g.column) << w;
    EXPECT_FLOAT_EQ(state->key.wrap_width, wrap) << w;
  }
  // The row is an ordinary one, at least the interaction height tall.
  const float row = h.ctx.style().interact_size.y;
  app.document.replace({});
  frame();
  EXPECT_FLOAT_EQ(content_height, std::max(row, 2 + 16 + 2.0f));
  app.document.replace("a\nb\nc\nd");
  frame();
  EXPECT_FLOAT_EQ(content_height, std::max(row, 2 + 4 * 16 + 2.0f));
}

TEST_F(Column, ABodySizeOutOfRangeIsClampedForTheEditorOnly) {
  app.document.replace("a\nb\nc\nd\ne");
  app.settings.font_size = 500;
  settle();
  EXPECT_FLOAT_EQ(content_height, 2 + 5 * 72 + 2);
  app.settings.font_size = 1;
  settle();
  EXPECT_FLOAT_EQ(content_height, 2 + 5 * 6 + 2);
  EXPECT_EQ(app.settings.font_size, 1.0f);
}

TEST_F(Column, AClickBelowAShortDocumentPutsTheCursorAtTheEnd) {
  settle();
  ASSERT_FALSE(state->focused);
  frame(1.0f);
  mouse({point_of(2).x, 300}, true);  // far below the one line, left of its end
  mouse({point_of(2).x, 300}, false);
  EXPECT_TRUE(state->focused);
  EXPECT_EQ(app.selection, (Selection{11, 11}));
  h.ctx.input().chars.push_back(U'!');
  frame();
  EXPECT_EQ(app.document.text(), "hello world!");
  // Below the column's margin is no part of it.
  frame(1.0f);
  mouse({20, 300}, true);
  mouse({20, 300}, false);
  EXPECT_FALSE(state->focused);
}

// In the narrow column of the smallest window with every panel on, the text
// wraps before the scroll bar that floats over the area's right edge.
TEST(EditorColumnWidth, TextKeepsClearOfTheScrollBarInANarrowColumn) {
  test::AppFrames f({}, {760, 480});
  f.app.settings.show_file_panel = f.app.settings.show_outline_panel = f.app.settings.show_preview_panel = true;
  std::string text;
  for (int i = 0; i < 40; ++i) text += "a heading with words ";
  f.app.document.replace(text);
  for (int i = 0; i < 5; ++i) f.frame();
  ImGuiWindow* scroll = nullptr;
  for (ImGuiWindow* w : GImGui->Windows) {
    if (std::string(w->Name).find("editor_scroll") != std::string::npos) scroll = w;
  }
  ASSERT_NE(scroll, nullptr);
  ASSERT_LT(scroll->Size.x, 300);
  ASSERT_GT(scroll->ScrollMax.y, 0);  // the bar shows
  const float bar_left = scroll->Rect().Max.x - ui::bar_clearance(f.ctx);
  const auto glyphs = ui::test::drawn_glyphs(f.ctx.font({ui::kProportional, 16}));
  int inside = 0;
  for (const auto& g : glyphs) {
    if (!scroll->Rect().Contains(g.pen)) continue;
    ++inside;
    EXPECT_LE(g.rect.Max.x, bar_left) << static_cast<char>(g.glyph->Codepoint);
  }
  EXPECT_GT(inside, 100);
}

// The whole program's frames, with the editor found in its scroll area.
class ProgramEditor : public testing::Test {
 protected:
  explicit ProgramEditor(platform::Hooks hooks = {}) : f(std::move(hooks)) {}

  void settle() {
    for (int i = 0; i < 4; ++i) f.frame();
  }
  ImGuiWindow* scroll() const {
    for (ImGuiWindow* w : GImGui->Windows) {
      if (std::string(w->Name).find("editor_scroll") != std::string::npos) return w;
    }
    return nullptr;
  }
  ui::TextEditorState& state() { return f.ctx.widget_state<ui::TextEditorState>(scroll()->GetID(kEditorId)); }
  // A point in the middle of the character `ch`'s left edge, on the first line.
  ImVec2 point_of(std::size_t ch) {
    ImGuiWindow* w = scroll();
    const float left = w->Pos.x + editor_geometry(w->Size.x).space;
    ui::EditorFrame probe(f.ctx, state(), f.app.document.text());
    return {std::floor(left + 4) + probe.visual_pos(ch, false).second, std::floor(w->Pos.y + 2) + 8};
  }
  void double_click(std::size_t ch) {
    f.frame(1.0f);  // no double-click with an earlier click
    const ImVec2 at = point_of(ch);
    for (bool down : {true, false, true, false}) {
      f.mouse = at;
      f.mouse_down = down;
      f.frame();
    }
  }
  void type(std::u32string_view text) {
    for (char32_t c : text) f.ctx.input().chars.push_back(c);
    f.frame();
  }
  void ctrl(int key) {
    f.press_ctrl(key);
    f.frame();
  }
  ui::CursorRange editor_selection() { return {state().anchor, state().cursor}; }

  test::AppFrames f;
};

// Through the whole frame: Ctrl+B runs before the editor, which takes the
// new text as it is and can take it back with its own undo.
TEST_F(ProgramEditor, BoldFromTheShortcutIsSeenAndUndoneByTheEditor) {
  f.app.document.replace("make this bold");
  settle();
  double_click(6);
  ASSERT_EQ(f.app.selection, (Selection{5, 9}));
  ctrl(GLFW_KEY_B);
  EXPECT_EQ(f.app.document.text(), "make **this** bold");
  f.frame();
  EXPECT_EQ(f.app.document.text(), "make **this** bold");  // nothing written back
  ctrl(GLFW_KEY_Z);
  EXPECT_EQ(f.app.document.text(), "make this bold");
  EXPECT_TRUE(f.app.dirty);
  EXPECT_EQ(f.app.selection, (Selection{5, 9}));  // where the word stood before
}

// The editor's own selection follows the one the operation stored, so the
// next key acts on what the user sees selected.
TEST_F(ProgramEditor, AfterBoldTheEditorSelectsTheWrappedText) {
  struct Case {
    const char* name;
    std::u32string then_typed;  // after the first Ctrl+B; empty: a second Ctrl+B
    const char* expected;
  } cases[] = {
      {"typing replaces the wrapped text", U"X", "**X** and more"},
      {"bold twice wraps it twice", U"", "****typedHello**** and more"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    f.app.document.replace("typedHello and more");
    settle();
    double_click(3);
    ASSERT_EQ(f.app.selection, (Selection{0, 10}));
    ctrl(GLFW_KEY_B);
    EXPECT_EQ(f.app.document.text(), "**typedHello** and more");
    EXPECT_EQ(editor_selection(), (ui::CursorRange{2, 12}));
    EXPECT_EQ(f.app.selection, (Selection{2, 12}));
    if (c.then_typed.empty()) ctrl(GLFW_KEY_B);
    else type(c.then_typed);
    EXPECT_EQ(f.app.document.text(), std::string(c.expected));
  }
}

// Redo of an operation's change comes back with its selection.
TEST_F(ProgramEditor, RedoOfBoldSelectsTheWrappedTextAgain) {
  f.app.document.replace("one two");
  settle();
  double_click(5);
  ctrl(GLFW_KEY_B);
  ctrl(GLFW_KEY_Z);
  EXPECT_EQ(f.app.document.text(), "one two");
  f.press_ctrl(GLFW_KEY_Z, ui::kModShift);
  f.frame();
  EXPECT_EQ(f.app.document.text(), "one **two**");
  EXPECT_EQ(editor_selection(), (ui::CursorRange{6, 9}));
}

// A document command replaces the document with a fresh undo history: undo
// brings nothing back under the new file's name.
class CommandsReplacingTheDocument : public ProgramEditor {
 protected:
  CommandsReplacingTheDocument() : ProgramEditor(dialogs()) {}
  platform::Hooks dialogs() {
    platform::Hooks hooks;
    hooks.open_file_dialog = [this](const platform::FileFilter&) { return std::optional(opened); };
    hooks.save_file_dialog = [this](const platform::FileFilter&, std::string_view) {
      return std::optional(f.dir().path() / "saved.md");
    };
    return hooks;
  }
  // Types into the editor, so that its history holds something to undo.
  void write_something() {
    f.app.document.replace("first text");
    settle();
    double_click(0);
    type(U"edited");
    ASSERT_EQ(f.app.document.text(), "edited text");
  }
  ImVec2 file_row(const std::string& name) {
    for (const auto& run : ui::test::drawn_texts()) {
      if (run.text == name && run.pen.x < 224) return {run.pen.x + 4, run.pen.y + 6};
    }
    ADD_FAILURE() << name << " is not shown in the file panel";
    return {-1000, -1000};
  }

  std::filesystem::path opened;
};

TEST_F(CommandsReplacingTheDocument, UndoAfterOpenNewOrATreeClickKeepsTheNewText) {
  const auto file = [&](const char* name, const char* text) {
    const auto path = f.dir().path() / "docs" / name;
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path) << text;
    return path;
  };
  opened = file("opened.md", "opened text");
  const auto from_tree = file("tree.md", "tree text");

  write_something();
  ctrl(GLFW_KEY_O);
  EXPECT_EQ(f.app.document.text(), "opened text");
  ctrl(GLFW_KEY_Z);
  EXPECT_EQ(f.app.document.text(), "opened text") << "Ctrl+Z after Open";
  EXPECT_FALSE(f.app.dirty);

  write_something();
  ctrl(GLFW_KEY_S);  // New saves unsaved text first; here it succeeds
  ctrl(GLFW_KEY_N);
  EXPECT_EQ(f.app.document.text(), "");
  ctrl(GLFW_KEY_Z);
  EXPECT_EQ(f.app.document.text(), "") << "Ctrl+Z after New";

  write_something();
  f.app.settings.show_file_panel = true;
  settle();  // the folder of the opened file shows in the panel
  f.click(file_row("tree.md"));
  EXPECT_EQ(f.app.current_file, from_tree);
  EXPECT_EQ(f.app.document.text(), "tree text");
  double_click(0);  // the editor has the keyboard again
  ctrl(GLFW_KEY_Z);
  EXPECT_EQ(f.app.document.text(), "tree text") << "Ctrl+Z after a click in the tree";
  // What the user types after it is undone as ever.
  type(U"more ");
  ctrl(GLFW_KEY_Z);
  EXPECT_EQ(f.app.document.text(), "tree text");
}

// A document opened after another was selected whole and scrolled to its
// end shows from its first line, the cursor at its start, nothing selected.
TEST_F(CommandsReplacingTheDocument, OpenedDocumentsStartAtTheTopWithNothingSelected) {
  std::string lines;
  for (int i = 0; i < 300; ++i) lines += "line " + std::to_string(i) + "\n";
  const auto file = [&](const char* name) {
    const auto path = f.dir().path() / "docs" / name;
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path) << lines;
    return path;
  };
  opened = file("opened.md");
  const auto from_tree = file("tree.md");
  replace_document(f.app, lines);
  f.app.settings.show_file_panel = true;
  f.app.folder = opened.parent_path();
  f.app.file_tree = scan_folder(*f.app.folder);
  settle();
  const auto scrolled_and_selected = [&] {
    double_click(0);  // the editor has the keyboard
    f.ctx.input().key_presses.push_back({GLFW_KEY_END, ui::kModCtrl});
    f.frame();
    ctrl(GLFW_KEY_A);
    settle();
    ASSERT_GT(scroll()->Scroll.y, 1000);
    ASSERT_EQ(editor_selection(), (ui::CursorRange{0, lines.size()}));
  };
  const struct {
    const char* name;
    std::function<void()> open;
  } cases[] = {
      {"Ctrl+O", [&] { ctrl(GLFW_KEY_O); }},
      {"a click in the file panel", [&] { f.click(file_row("tree.md")); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    scrolled_and_selected();
    c.open();
    settle();
    EXPECT_EQ(editor_selection(), (ui::CursorRange{0, 0}));
    EXPECT_EQ(f.app.selection, (Selection{0, 0}));
    EXPECT_EQ(scroll()->Scroll.y, 0);
  }
  EXPECT_EQ(f.app.current_file, from_tree);
}

TEST_F(ProgramEditor, TheHintReadsInTheInterfaceLanguage) {
  struct Case {
    Language language;
    const char* hint;
  } cases[] = {{Language::English, "Start writing…"}, {Language::Chinese, "开始写作…"}};
  for (const Case& c : cases) {
    f.app.settings.language = c.language;
    f.app.document.replace({});
    for (int i = 0; i < 6; ++i) f.frame();  // the hint's characters get baked
    const ui::FontSpec editor_font{ui::kProportional, usable_body_size(f.app.settings.font_size)};
    const auto lines = ui::test::drawn_lines(f.ctx.font(editor_font));
    const ui::test::DrawnLine* hint = ui::test::find_line(lines, c.hint);
    ASSERT_NE(hint, nullptr) << c.hint;
    EXPECT_TRUE(scroll()->Rect().Contains(hint->rect));
  }
}

}  // namespace
}  // namespace ondrel
