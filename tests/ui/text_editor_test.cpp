#include "ui/text_editor.hpp"

#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "text/utf8.hpp"
#include "ui/headless.hpp"
#include "ui/scroll_area.hpp"
#include "ui/text_editor_state.hpp"

namespace ui {
namespace {

constexpr float kLine = 16;
const std::string kEmoji = "\xF0\x9F\x98\x80";  // 😀, above U+FFFF

class Editor : public testing::Test {
 protected:
  void SetUp() override {
    options.font = {kProportional, kLine};
    options.width = 400;
  }

  // One frame; with `child_height` > 0 the editor sits in a scrolling child.
  void frame(float dt = 1.0f / 60.0f) {
    h.frame(
        [&] {
          ImGui::SetCursorScreenPos(at);
          if (child_height > 0) {
            begin_scroll_area(h.ctx, "scroll", {child_height});
            area = ImGui::GetCurrentWindow()->Rect();
          }
          r = owner != nullptr ? text_editor(h.ctx, "ed", *owner, options) : text_editor(h.ctx, "ed", text, options);
          state = &h.ctx.widget_state<TextEditorState>(ImGui::GetCurrentWindow()->GetID("ed"));
          left_keys = h.ctx.input().key_presses;
          left_chars = h.ctx.input().chars;
          if (child_height > 0) {
            scroll_y = ImGui::GetScrollY();
            end_scroll_area(h.ctx);
          }
        },
        dt);
  }
  void settle() {
    for (int i = 0; i < 4; ++i) frame();
  }
  void key(int k, int mods = 0) {
    h.ctx.input().key_presses.push_back({k, mods});
    frame();
  }
  void type(std::string_view utf8) {
    for (std::size_t pos = 0; pos < utf8.size();) h.ctx.input().chars.push_back(ondrel::utf8::decode(utf8, pos));
    frame();
  }
  // Screen point of a cursor position, in the middle of its line.
  ImVec2 point_of(std::size_t ch, bool at_line_end = false) {
    EditorFrame f(h.ctx, *state, text);
    const auto [line, x] = f.visual_pos(ch, at_line_end);
    const ImVec2 origin(std::floor(r.rect.Min.x + options.margin.left), std::floor(r.rect.Min.y + options.margin.top));
    return {origin.x + x, origin.y + static_cast<float>(line) * kLine + kLine * 0.5f};
  }
  void press(ImVec2 p, bool shift = false) {
    h.ctx.io().KeyShift = shift;
    h.mouse.pos = p;
    h.mouse.down = true;
    frame();
  }
  void release() {
    h.mouse.down = false;
    frame();
    h.ctx.io().KeyShift = false;
  }
  void click(ImVec2 p, bool shift = false) {
    press(p, shift);
    release();
  }
  // Lets the double-click time run out, so the next click is a single one.
  void pause() { frame(1.0f); }
  void click_at(std::size_t ch) {
    pause();
    click(point_of(ch));
  }
  CursorRange range() const { return {state->anchor, state->cursor}; }
  std::size_t visual_line() {
    EditorFrame f(h.ctx, *state, text);
    return f.visual_pos(state->cursor, state->at_line_end).first;
  }
  std::string clipboard() {
    h.ctx.io();
    const char* c = ImGui::GetClipboardText();
    return c != nullptr ? c : "";
  }

  test::Headless h{{900, 700}};
  std::string text;
  EditedText* owner = nullptr;  // keeps books of `text`; none: the plain string
  TextEditorOptions options;
  TextEditorResponse r;
  TextEditorState* state = nullptr;
  ImVec2 at{20, 20};
  float child_height = 0;  // > 0: in a scroll area of this height, as wide as the window
  float scroll_y = 0;
  ImRect area;
  std::vector<KeyPress> left_keys;
  std::vector<char32_t> left_chars;
};

// Every visual line fits the width (white space may hang past it) and the
// lines together are the text.
void expect_wrapped_within(const std::string& text, const TextEditorState& s, float wrap_width) {
  const TextLayout& layout = s.layout;
  std::string joined;
  for (std::size_t i = 0; i < layout.line_count(); ++i) {
    const std::size_t end = i + 1 < layout.line_count() ? layout.line(i + 1).byte : text.size();
    std::string line = text.substr(layout.line(i).byte, end - layout.line(i).byte);
    joined += line;
    std::size_t visible = ondrel::utf8::count_chars(line);
    while (!line.empty() && line.back() == ' ') {
      line.pop_back();
      --visible;
    }
    EXPECT_LE(layout.x_of(text, s.widths, i, layout.line(i).ch + visible), wrap_width) << "line " << i;
  }
  EXPECT_EQ(joined, text);
}

TEST_F(Editor, WrapsALongLatinLineAtSpacesWithinItsWidth) {
  for (int i = 0; i < 12; ++i) text += "The quick brown fox jumps over the lazy dog. ";
  options.width = 300;
  settle();
  const float wrap = 300 - 8;
  ASSERT_GT(state->layout.line_count(), 5u);
  expect_wrapped_within(text, *state, wrap);
  for (std::size_t i = 1; i < state->layout.line_count(); ++i) {
    EXPECT_EQ(text[state->layout.line(i).byte - 1], ' ') << "line " << i << " does not start after a space";
  }
  EXPECT_FLOAT_EQ(r.rect.GetHeight(), 2 + 2 + static_cast<float>(state->layout.line_count()) * kLine);
}

TEST_F(Editor, WrapsALongChineseLineBetweenCharacters) {
  for (int i = 0; i < 40; ++i) text += "\u4E2D\u6587\u6587\u672C";  // 中文文本
  options.width = 200;
  settle();
  const float wrap = 200 - 8;
  const float one = state->widths(U'\u4E2D');
  ASSERT_GT(state->layout.line_count(), 3u);
  expect_wrapped_within(text, *state, wrap);
  // Full lines: no room was left for one more character.
  for (std::size_t i = 0; i + 1 < state->layout.line_count(); ++i) {
    const float width = state->layout.x_of(text, state->widths, i, state->layout.line(i + 1).ch);
    EXPECT_GT(width + one, wrap) << "line " << i;
  }
}

TEST_F(Editor, MovesByWordsAndDoubleClickSelectsAWord) {
  text = "alpha beta, gamma \u4F60\u597D\u4E16\u754C\u3002end";
  settle();
  click_at(0);
  key(GLFW_KEY_RIGHT, kModCtrl);
  EXPECT_EQ(state->cursor, 6u);  // start of "beta"
  key(GLFW_KEY_RIGHT, kModCtrl);
  EXPECT_EQ(state->cursor, 10u);  // the comma
  key(GLFW_KEY_RIGHT, kModCtrl);
  key(GLFW_KEY_RIGHT, kModCtrl);
  EXPECT_EQ(state->cursor, 18u);  // start of the Chinese run
  key(GLFW_KEY_RIGHT, kModCtrl);
  EXPECT_EQ(state->cursor, 22u);  // the full stop after it
  key(GLFW_KEY_LEFT, kModCtrl | kModShift);
  EXPECT_EQ(range(), (CursorRange{22, 18}));
  key(GLFW_KEY_LEFT, kModCtrl);
  EXPECT_EQ(range(), (CursorRange{12, 12}));  // start of "gamma"

  pause();
  click(point_of(7));
  click(point_of(7));
  EXPECT_EQ(range(), (CursorRange{6, 10}));  // "beta"
  pause();
  click(point_of(20));
  click(point_of(20));
  EXPECT_EQ(range(), (CursorRange{18, 22}));  // 你好世界
  EXPECT_EQ(r.cursor_range, (CursorRange{18, 22}));
}

TEST_F(Editor, UndoTakesBackATypedWordAtATime) {
  settle();
  click_at(0);
  type("hello ");
  type("world");
  EXPECT_TRUE(r.changed);
  EXPECT_EQ(text, "hello world");
  key(GLFW_KEY_Z, kModCtrl);
  EXPECT_EQ(text, "hello ");
  EXPECT_TRUE(r.changed);
  key(GLFW_KEY_Z, kModCtrl);
  EXPECT_EQ(text, "");
  key(GLFW_KEY_Y, kModCtrl);
  EXPECT_EQ(text, "hello ");
  key(GLFW_KEY_Z, kModCtrl | kModShift);
  EXPECT_EQ(text, "hello world");
  EXPECT_EQ(state->cursor, 11u);

  // Moving the cursor ends the group.
  type("ab");
  key(GLFW_KEY_LEFT);
  type("c");
  EXPECT_EQ(text, "hello worldacb");
  key(GLFW_KEY_Z, kModCtrl);
  EXPECT_EQ(text, "hello worldab");
}

// An entry keeps only the side of its change the text does not hold, so
// undo and redo swap the sides: every step must bring back the same bytes.
TEST_F(Editor, UndoAndRedoSwapTheSidesOfEachChange) {
  text = "one two three";
  settle();
  click_at(4);
  key(GLFW_KEY_RIGHT, kModCtrl | kModShift);  // "two "
  ImGui::SetClipboardText(("A" + kEmoji + "\r\nB ").c_str());
  key(GLFW_KEY_V, kModCtrl);
  const std::string pasted = "one A" + kEmoji + "\r\nB three";
  EXPECT_EQ(text, pasted);
  type("x");
  key(GLFW_KEY_BACKSPACE);
  key(GLFW_KEY_BACKSPACE);
  const std::string erased = "one A" + kEmoji + "\r\nBthree";
  EXPECT_EQ(text, erased);
  for (int round = 0; round < 3; ++round) {
    key(GLFW_KEY_Z, kModCtrl);  // the deletions, as one
    EXPECT_EQ(text, "one A" + kEmoji + "\r\nB xthree");
    key(GLFW_KEY_Z, kModCtrl);  // the typing
    EXPECT_EQ(text, pasted);
    key(GLFW_KEY_Z, kModCtrl);  // the paste
    EXPECT_EQ(text, "one two three");
    EXPECT_EQ(range(), (CursorRange{4, 8}));
    key(GLFW_KEY_Y, kModCtrl);
    EXPECT_EQ(text, pasted);
    key(GLFW_KEY_Y, kModCtrl);
    key(GLFW_KEY_Y, kModCtrl);
    EXPECT_EQ(text, erased);
  }
  // Typing after a redo still joins its own entry only.
  type("ab");
  type("c");
  key(GLFW_KEY_Z, kModCtrl);
  EXPECT_EQ(text, erased);
}

TEST_F(Editor, LineEndsAndCharactersAboveFfffSurviveEditingElsewhere) {
  const std::string original = "a" + kEmoji + "b\r\nc";
  text = original;
  settle();
  // A click past the end of the first line lands before the CR.
  click_at(3);
  click(ImVec2(point_of(3).x + 40, point_of(3).y));
  EXPECT_EQ(state->cursor, 3u);
  EXPECT_FALSE(r.changed);
  EXPECT_EQ(text, original);

  type("X");
  EXPECT_EQ(text, "a" + kEmoji + "bX\r\nc");
  key(GLFW_KEY_Z, kModCtrl);
  EXPECT_EQ(text, original);
  key(GLFW_KEY_Y, kModCtrl);
  EXPECT_EQ(text, "a" + kEmoji + "bX\r\nc");
  key(GLFW_KEY_Z, kModCtrl);
  EXPECT_EQ(text, original);

  // CR LF is one step for the cursor and one deletion.
  click_at(3);
  key(GLFW_KEY_RIGHT);
  EXPECT_EQ(state->cursor, 5u);
  key(GLFW_KEY_LEFT);
  EXPECT_EQ(state->cursor, 3u);
  key(GLFW_KEY_DELETE);
  EXPECT_EQ(text, "a" + kEmoji + "bc");
  key(GLFW_KEY_Z, kModCtrl);
  EXPECT_EQ(text, original);
  click_at(5);
  key(GLFW_KEY_BACKSPACE);
  EXPECT_EQ(text, "a" + kEmoji + "bc");
  key(GLFW_KEY_Z, kModCtrl);
  EXPECT_EQ(text, original);
  // Deleting the emoji takes its four bytes, no fewer.
  click_at(2);
  key(GLFW_KEY_BACKSPACE);
  EXPECT_EQ(text, "ab\r\nc");
}

TEST_F(Editor, PasteInsertsAnEmojiIntact) {
  text = "[]";
  settle();
  click_at(1);
  ImGui::SetClipboardText(("x" + kEmoji + "y").c_str());
  key(GLFW_KEY_V, kModCtrl);
  EXPECT_EQ(text, "[x" + kEmoji + "y]");
  EXPECT_EQ(state->cursor, 4u);
  EXPECT_TRUE(r.changed);
}

TEST_F(Editor, CutCopyAndPasteRoundTripThroughTheClipboard) {
  text = "one two three";
  settle();
  pause();
  click(point_of(5));
  click(point_of(5));
  key(GLFW_KEY_C, kModCtrl);
  EXPECT_EQ(clipboard(), "two");
  key(GLFW_KEY_END, kModCtrl);
  key(GLFW_KEY_V, kModCtrl);
  EXPECT_EQ(text, "one two threetwo");

  key(GLFW_KEY_A, kModCtrl);
  key(GLFW_KEY_X, kModCtrl);
  EXPECT_EQ(text, "");
  EXPECT_EQ(clipboard(), "one two threetwo");
  key(GLFW_KEY_V, kModCtrl);
  EXPECT_EQ(text, "one two threetwo");

  // The same through Ctrl+Insert, Shift+Delete and Shift+Insert.
  key(GLFW_KEY_HOME);
  key(GLFW_KEY_RIGHT, kModCtrl | kModShift);
  key(GLFW_KEY_INSERT, kModCtrl);
  EXPECT_EQ(clipboard(), "one ");
  key(GLFW_KEY_DELETE, kModShift);
  EXPECT_EQ(text, "two threetwo");
  key(GLFW_KEY_END);
  key(GLFW_KEY_INSERT, kModShift);
  EXPECT_EQ(text, "two threetwoone ");
}

TEST_F(Editor, HomeAndEndStayOnTheVisualLine) {
  text = "aaaa aaaa aaaa";
  settle();
  const float a = state->widths('a');
  options.width = 6 * a + 8;
  settle();
  ASSERT_EQ(state->layout.line_count(), 3u);
  click_at(7);  // inside the second visual line
  key(GLFW_KEY_END);
  EXPECT_EQ(state->cursor, 10u);  // behind the space, where the next line starts...
  EXPECT_EQ(visual_line(), 1u);   // ...but shown at this line's end
  key(GLFW_KEY_HOME);
  EXPECT_EQ(state->cursor, 5u);
  key(GLFW_KEY_END, kModShift);
  EXPECT_EQ(range(), (CursorRange{5, 10}));
  key(GLFW_KEY_DOWN);
  EXPECT_EQ(visual_line(), 2u);
  key(GLFW_KEY_END);
  EXPECT_EQ(state->cursor, 14u);
  key(GLFW_KEY_HOME, kModCtrl);
  EXPECT_EQ(state->cursor, 0u);
}

TEST_F(Editor, UpAndDownKeepTheColumn) {
  text = "abcdefgh\nab\nabcdefgh";
  settle();
  click_at(6);
  key(GLFW_KEY_DOWN);
  EXPECT_EQ(state->cursor, 11u);  // the short line's end
  key(GLFW_KEY_DOWN);
  EXPECT_EQ(state->cursor, 18u);  // back in column 6
  key(GLFW_KEY_UP, kModShift);
  key(GLFW_KEY_UP, kModShift);
  EXPECT_EQ(range(), (CursorRange{18, 6}));
  key(GLFW_KEY_UP);
  EXPECT_EQ(state->cursor, 0u);  // above the first line: the text's start
}

TEST_F(Editor, KeysAndCharactersApplyInTheOrderTheyCame) {
  settle();
  click_at(0);
  h.ctx.input().chars = {U'a', U'b'};
  h.ctx.input().key_presses.push_back({GLFW_KEY_BACKSPACE, 0, false, 1});
  h.ctx.input().key_presses.push_back({GLFW_KEY_ENTER, 0, false, 2});
  frame();
  EXPECT_EQ(text, "b\n");
}

// Enter breaks the line as the text already does, so a CR LF or CR file
// stays one; what is typed next goes behind the whole break.
TEST_F(Editor, EnterInsertsTheTextsOwnLineEnding) {
  const struct {
    const char* text;
    std::size_t at;
    const char* after;
    const char* typed;  // after typing x
  } cases[] = {
      {"ab", 1, "a\nb", "a\nxb"},
      {"ab\ncd", 1, "a\nb\ncd", "a\nxb\ncd"},
      {"ab\r\ncd", 5, "ab\r\nc\r\nd", "ab\r\nc\r\nxd"},
      {"ab\r\n", 1, "a\r\nb\r\n", "a\r\nxb\r\n"},
      {"ab\rcd", 4, "ab\rc\rd", "ab\rc\rxd"},
      {"ab\r", 3, "ab\r\r", "ab\r\rx"},
  };
  for (const auto& c : cases) {
    text = c.text;
    settle();
    click_at(c.at);
    key(GLFW_KEY_ENTER);
    EXPECT_EQ(text, c.after) << c.text;
    type("x");
    EXPECT_EQ(text, c.typed) << c.text;
  }
}

TEST_F(Editor, TakesOnlyTheKeysItActsOn) {
  text = "abc";
  settle();
  // Unfocused: nothing is taken.
  h.ctx.input().chars = {U'x'};
  h.ctx.input().key_presses = {{GLFW_KEY_LEFT, 0}};
  frame();
  EXPECT_EQ(left_keys.size(), 1u);
  EXPECT_EQ(left_chars.size(), 1u);
  EXPECT_EQ(text, "abc");

  click_at(3);
  h.ctx.input().chars = {U'x'};
  h.ctx.input().key_presses = {{GLFW_KEY_TAB, 0}, {GLFW_KEY_ESCAPE, 0}, {GLFW_KEY_LEFT, 0}, {GLFW_KEY_O, kModCtrl},
                               {GLFW_KEY_F4, kModAlt}, {GLFW_KEY_Z, kModCtrl, false, 1}};
  frame();
  ASSERT_EQ(left_keys.size(), 4u);
  EXPECT_EQ(left_keys[0].key, GLFW_KEY_TAB);
  EXPECT_EQ(left_keys[1].key, GLFW_KEY_ESCAPE);
  EXPECT_EQ(left_keys[2].key, GLFW_KEY_O);
  EXPECT_EQ(left_keys[3].key, GLFW_KEY_F4);
  EXPECT_TRUE(left_chars.empty());
  EXPECT_EQ(text, "abc");  // typed behind the c, then undone
}

TEST_F(Editor, FocusComesWithAClickAndGoesWithAClickElsewhere) {
  text = "abc";
  settle();
  EXPECT_FALSE(r.has_focus);
  EXPECT_FALSE(r.cursor_range);
  press(point_of(1));
  EXPECT_TRUE(r.gained_focus);
  release();
  EXPECT_TRUE(r.has_focus);
  EXPECT_EQ(r.cursor_range, (CursorRange{1, 1}));
  pause();
  press({at.x + 300, at.y + 300});
  EXPECT_TRUE(r.lost_focus);
  release();
  EXPECT_FALSE(r.has_focus);
  EXPECT_FALSE(r.cursor_range);
}

TEST_F(Editor, ShiftClickExtendsAndADragSelects) {
  text = "abcdef ghijkl";
  settle();
  click_at(2);
  pause();
  click(point_of(9), true);
  EXPECT_EQ(range(), (CursorRange{2, 9}));
  pause();
  press(point_of(11));
  h.mouse.pos = point_of(4);
  frame();
  release();
  EXPECT_EQ(range(), (CursorRange{11, 4}));
}

TEST_F(Editor, BlinksOnlyWhileFocused) {
  text = "abc";
  settle();
  frame(1.0f);
  EXPECT_FALSE(h.ctx.next_timed_repaint());  // an unfocused editor costs no frames
  click_at(1);
  ASSERT_TRUE(h.ctx.next_timed_repaint());
  EXPECT_LE(*h.ctx.next_timed_repaint(), h.ctx.style().cursor_blink_on);
  pause();
  click({at.x + 300, at.y + 300});
  frame(1.0f);
  frame(1.0f);
  EXPECT_FALSE(h.ctx.next_timed_repaint());
}

// Whether the last frame drew the caret: a rectangle in the caret's colour.
bool caret_drawn(const ui::Context& ctx) {
  const ImDrawData* data = ImGui::GetDrawData();
  for (int i = 0; data != nullptr && i < data->CmdListsCount; ++i)
    for (const ImDrawVert& v : data->CmdLists[i]->VtxBuffer)
      if (v.col == ctx.style().text_cursor.color) return true;
  return false;
}

TEST_F(Editor, StopsBlinkingWithTheCaretShownOnceItRests) {
  text = "abc";
  settle();
  click_at(1);
  // The blink's own frames, each when it asks for one, until it asks no more.
  double waited = 0;
  int frames = 0;
  while (const auto next = h.ctx.next_timed_repaint()) {
    frame(static_cast<float>(*next));
    waited += *next;
    ASSERT_LT(++frames, 100);
  }
  EXPECT_NEAR(waited, h.ctx.style().cursor_blink_timeout, 0.05);
  EXPECT_GT(frames, 5);  // it did blink first
  EXPECT_TRUE(caret_drawn(h.ctx));
  frame(10.0f);
  EXPECT_FALSE(h.ctx.next_timed_repaint());
  EXPECT_TRUE(caret_drawn(h.ctx));
  key(GLFW_KEY_RIGHT);  // a moved caret blinks again
  EXPECT_TRUE(h.ctx.next_timed_repaint());
}

TEST_F(Editor, TextReplacedByItsOwnerIsTakenAsItIs) {
  text = "hello world";
  settle();
  click_at(11);
  text = "hi";  // a command replaced the document between frames
  frame();
  EXPECT_EQ(text, "hi");
  EXPECT_FALSE(r.changed);
  EXPECT_EQ(r.cursor_range, (CursorRange{2, 2}));  // clamped
  // A same-sized change is seen too, and the layout follows it.
  text = "h\n";
  frame();
  EXPECT_EQ(state->layout.line_count(), 2u);
  for (int i = 0; i < 3; ++i) frame();
  EXPECT_EQ(text, "h\n");  // nothing written back
  // Undo steps back over the owner's changes, never applying stale edits.
  key(GLFW_KEY_Z, kModCtrl);
  EXPECT_EQ(text, "hi");
  EXPECT_TRUE(r.changed);
  key(GLFW_KEY_Z, kModCtrl);
  EXPECT_EQ(text, "hello world");
}

// Keeps books of a string: counts its changes, and tells the one it made
// itself since `told_since`.
class CountingOwner final : public EditedText {
 public:
  explicit CountingOwner(std::string& text) : text_(text) {}
  std::string_view text() const override { return text_; }
  std::uint64_t revision() const override { return revision_; }
  void splice(std::size_t at, std::size_t removed, std::string_view inserted) override {
    text_.replace(at, removed, inserted);
    ++revision_;
  }
  std::optional<OutsideEdit> take_edit_since(std::uint64_t seen) override {
    ++asked;
    if (seen != told_since) return std::nullopt;
    return std::exchange(told, std::nullopt);
  }
  // A change of its own between frames; `edit` tells it, else it cannot tell.
  void change(std::string replaced, std::optional<OutsideEdit> edit) {
    told_since = revision_;
    told = std::move(edit);
    text_ = std::move(replaced);
    ++revision_;
  }

  int asked = 0;

 private:
  std::string& text_;
  std::uint64_t revision_ = 1;
  std::uint64_t told_since = 0;
  std::optional<OutsideEdit> told;
};

// An owner that keeps books of its edits tells the editor what it changed:
// the editor keeps no copy of the text, and undo steps back over the
// owner's edit as one step.
TEST_F(Editor, AnOwnerThatTellsItsEditsIsFollowedByThem) {
  CountingOwner books(text);
  owner = &books;
  int& asked = books.asked;
  text = "hello world";
  settle();
  click_at(11);
  type("!");
  EXPECT_EQ(text, "hello world!");
  EXPECT_EQ(asked, 0);  // its own edits need no telling
  EXPECT_TRUE(state->seen.empty());

  books.change("hello **world**!", OutsideEdit{6, "world", 9});  // between frames it puts "world" in bold
  frame();
  EXPECT_EQ(asked, 1);
  EXPECT_FALSE(r.changed);
  key(GLFW_KEY_Z, kModCtrl);
  EXPECT_EQ(text, "hello world!");
  key(GLFW_KEY_Z, kModCtrl);
  EXPECT_EQ(text, "hello world");
  key(GLFW_KEY_Y, kModCtrl);
  key(GLFW_KEY_Y, kModCtrl);
  EXPECT_EQ(text, "hello **world**!");

  // A change it cannot tell is taken whole, with no step back over it.
  books.change("other\ntext", std::nullopt);
  frame();
  EXPECT_EQ(state->layout.line_count(), 2u);
  EXPECT_EQ(state->layout.char_count(), 10u);
  key(GLFW_KEY_Z, kModCtrl);
  EXPECT_EQ(text, "other\ntext");
  EXPECT_FALSE(r.changed);
  EXPECT_TRUE(state->seen.empty());
}

TEST_F(Editor, TheOwnerCanStartANewHistoryWithItsReplacement) {
  settle();
  click_at(0);
  type("old words");
  text = "a new file";  // the owner replaced the text and asks for a new history
  options.new_history = true;
  frame();
  options.new_history = false;
  EXPECT_EQ(text, "a new file");
  key(GLFW_KEY_Z, kModCtrl);
  EXPECT_EQ(text, "a new file");
  EXPECT_FALSE(r.changed);
  // What is typed afterwards is undone as ever.
  key(GLFW_KEY_END);
  type("x");
  key(GLFW_KEY_Z, kModCtrl);
  EXPECT_EQ(text, "a new file");
  key(GLFW_KEY_Y, kModCtrl);
  EXPECT_EQ(text, "a new filex");
}

TEST_F(Editor, TheOwnerCanPlaceTheSelection) {
  text = "ab\r\ncd";
  settle();
  click_at(0);
  options.select = CursorRange{1, 3};  // ends inside the CR LF pair
  frame();
  options.select.reset();
  EXPECT_EQ(range(), (CursorRange{1, 2}));  // before the CR, never between CR and LF
  EXPECT_EQ(r.cursor_range, (CursorRange{1, 2}));
  options.select = CursorRange{9, 0};  // beyond the end: clamped
  frame();
  options.select.reset();
  EXPECT_EQ(range(), (CursorRange{6, 0}));
  type("X");
  EXPECT_EQ(text, "X");
}

// A button the owner draws gives the keyboard back to the editor: the click
// that took it away is overruled, and keys of the same frame arrive.
TEST_F(Editor, TheOwnerCanGiveItTheKeyboard) {
  text = "abc";
  settle();
  click_at(3);
  pause();
  press({at.x + 300, at.y + 300});  // a button elsewhere
  EXPECT_TRUE(r.lost_focus);
  h.mouse.down = false;
  options.focus = true;
  h.ctx.input().chars = {U'x'};
  frame();
  EXPECT_TRUE(r.gained_focus);
  EXPECT_EQ(text, "abcx");
  // A press and its release in one frame: the editor keeps the keyboard.
  pause();
  h.mouse.pos = {at.x + 300, at.y + 300};
  h.mouse.down = true;
  frame();
  options.focus = false;
  EXPECT_TRUE(r.has_focus);
  release();
  type("y");
  EXPECT_EQ(text, "abcxy");
  // Without the request, a click elsewhere takes it as ever.
  pause();
  click({at.x + 300, at.y + 300});
  EXPECT_FALSE(r.has_focus);
}

// Ctrl with a letter acts on the key the layout labels with that letter.
TEST_F(Editor, CommandKeysGoByTheirLabel) {
  settle();
  click_at(0);
  type("abc");
  // AZERTY: the key labelled A sits on the US Q place, Z on the US W place.
  h.ctx.input().key_presses.push_back({GLFW_KEY_Q, kModCtrl, false, 0, GLFW_KEY_A});
  frame();
  EXPECT_EQ(range(), (CursorRange{0, 3}));
  h.ctx.input().key_presses.push_back({GLFW_KEY_W, kModCtrl, false, 0, GLFW_KEY_Z});
  frame();
  EXPECT_EQ(text, "");
}

TEST_F(Editor, AChangeAnywhereInALongTextIsFoundAndUndoneExactly) {
  std::string original;
  for (int i = 0; original.size() < 20000; ++i) original += "line " + std::to_string(i) + " \u4E2D\u6587\n";
  text = original;
  settle();
  click_at(3);
  for (std::size_t pos : {std::size_t{0}, std::size_t{4095}, std::size_t{4096}, std::size_t{12289},
                          original.size() - 4096, original.size() - 1}) {
    text.insert(pos, "**\n");
    frame();
    EXPECT_EQ(state->layout.char_count(), ondrel::utf8::count_chars(text)) << pos;
    text.erase(pos + 1, 2);  // and a second change right after the first
    frame();
    key(GLFW_KEY_Z, kModCtrl);
    key(GLFW_KEY_Z, kModCtrl);
    ASSERT_EQ(text, original) << pos;
  }
}

TEST_F(Editor, TheCursorStaysInViewAndADragScrollsTheArea) {
  for (int i = 0; i < 60; ++i) text += "line " + std::to_string(i) + "\n";
  child_height = 100;
  options.width = -1;
  settle();
  click_at(0);
  key(GLFW_KEY_END, kModCtrl);
  frame();
  const float bottom_scroll = scroll_y;
  EXPECT_GT(bottom_scroll, 60 * kLine - 100 - kLine);
  key(GLFW_KEY_PAGE_UP);
  frame();
  EXPECT_LT(scroll_y, bottom_scroll);
  EXPECT_LT(state->cursor, text.size());

  key(GLFW_KEY_HOME, kModCtrl);
  frame();
  EXPECT_EQ(scroll_y, 0.0f);
  pause();
  press(point_of(0));
  h.mouse.pos = {at.x + 50, at.y + 100 + 40};  // below the area
  for (int i = 0; i < 20; ++i) frame();
  release();
  EXPECT_GT(scroll_y, 0.0f);
  EXPECT_GT(state->cursor, 0u);
  EXPECT_EQ(state->anchor, 0u);
}

// The scroll area's floating bar lies over the editor's right edge: the bar
// takes the pointer there, not the editor.
TEST_F(Editor, TheScrollBarOverTheEditorStillTakesThePointer) {
  for (int i = 0; i < 60; ++i) text += "line " + std::to_string(i) + "\n";
  child_height = 100;
  options.width = -1;
  settle();
  const ImVec2 bar(area.Max.x - h.ctx.style().scroll.outer_margin - 3, area.Min.y + 10);
  ASSERT_LT(bar.x, r.rect.Max.x);  // over the editor
  h.mouse.pos = bar;
  frame();
  frame();
  press(bar);
  h.mouse.pos = {bar.x, bar.y + 30};
  frame();
  frame();
  release();
  EXPECT_GT(scroll_y, 0.0f);
  EXPECT_FALSE(r.has_focus);
  // Away from the bar the editor has the pointer again.
  const std::size_t shown = static_cast<std::size_t>(scroll_y / kLine) + 2;
  pause();
  click(point_of(state->layout.line(shown).ch));
  EXPECT_TRUE(r.has_focus);
  EXPECT_EQ(state->cursor, state->layout.line(shown).ch);
}

}  // namespace
}  // namespace ui
