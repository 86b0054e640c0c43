#include "panels/format_toolbar.hpp"

#include <gtest/gtest.h>

#include <algorithm>

#include "ui/draw_probe.hpp"
#include "app/app_frames.hpp"

namespace ondrel {
namespace {

using test::AppFrames;

// The toolbar's 17-point icons, left to right: the band below the top bar.
std::vector<ImRect> toolbar_icons() {
  std::vector<ImRect> icons;
  for (const auto& image : ui::test::drawn_images()) {
    if (image.rect.Min.y > 56 && image.rect.Max.y < 120 && image.rect.GetWidth() == 17) icons.push_back(image.rect);
  }
  std::sort(icons.begin(), icons.end(), [](const ImRect& a, const ImRect& b) { return a.Min.x < b.Min.x; });
  return icons;
}

class FormatToolbar : public ::testing::Test {
 protected:
  void start(Language language = Language::English) {
    f.app.settings.language = language;
    for (int i = 0; i < 4; ++i) f.frame();
    icons = toolbar_icons();
    ASSERT_EQ(icons.size(), 14u);
  }
  void click(std::size_t button) { f.click(icons.at(button).GetCenter()); }
  // A document with a selection, which the editor takes over too: once a
  // button gave it the keyboard, it reports its own selection every frame.
  void show(std::string text, Selection selection) {
    replace_document(f.app, std::move(text));
    f.app.selection = selection;
  }

  AppFrames f;
  std::vector<ImRect> icons;
};

TEST_F(FormatToolbar, FourteenButtonsInFourGroups) {
  start();
  // 30-point buttons 2 apart; 6 more after the 3rd, 7th and 10th.
  for (std::size_t i = 1; i < icons.size(); ++i) {
    const bool group_starts = i == 3 || i == 7 || i == 10;
    EXPECT_FLOAT_EQ(icons[i].GetCenter().x - icons[i - 1].GetCenter().x, group_starts ? 38 : 32) << "button " << i;
  }
  EXPECT_FLOAT_EQ(icons[0].GetCenter().y, icons[13].GetCenter().y);  // one line at this width
}

TEST_F(FormatToolbar, HeadingOneTogglesTheMarkerAtOnce) {
  start();
  show("title\nbody", Selection{2, 8});
  click(0);
  EXPECT_EQ(f.app.document.text(), "# title\nbody");
  EXPECT_TRUE(f.app.dirty);
  click(0);
  EXPECT_EQ(f.app.document.text(), "title\nbody");
}

TEST_F(FormatToolbar, ButtonsRunTheirOperations) {
  struct Case {
    std::size_t button;
    const char* result;
  };
  const Case cases[] = {
      {1, "## ab"},  {2, "### ab"},   {3, "**a**b"}, {4, "*a*b"},      {5, "~~a~~b"},
      {6, "`a`b"},   {7, "- ab"},     {8, "1. ab"},  {9, "> ab"},      {10, "[a](https://)b"},
      {11, "![a](image.png)b"},       {13, "\n---\nab"},
  };
  start();
  for (const Case& c : cases) {
    show("ab", Selection{0, 1});
    click(c.button);
    EXPECT_EQ(f.app.document.text(), c.result) << "button " << c.button;
  }
}

// After any button the editor has the keyboard with the operation's
// selection: a character typed next lands in the text, over a placeholder.
TEST_F(FormatToolbar, TheKeyAfterAButtonGoesIntoTheText) {
  const char* const typed_after[] = {
      "# abZ",
      "## abZ",
      "### abZ",
      "ab**Z**",
      "ab*Z*",
      "ab~~Z~~",
      "ab`Z`",
      "- abZ",
      "1. abZ",
      "> abZ",
      "ab[Z](https://)",
      "ab![Z](image.png)",
      "ab\n\n| Column 1 | Column 2 |\n| --- | --- |\n| Text | Text |\nZ",
      "ab\n\n---\nZ",
  };
  start();
  for (std::size_t button = 0; button < icons.size(); ++button) {
    show("ab", Selection{2, 2});
    click(button);
    f.ctx.input().chars.push_back(U'Z');
    f.frame();
    EXPECT_EQ(f.app.document.text(), typed_after[button]) << "button " << button;
  }
}

TEST_F(FormatToolbar, TableAndPlaceholdersFollowTheInterfaceLanguage) {
  struct Case {
    Language language;
    const char* table;
    const char* bold;
  };
  const Case cases[] = {
      {Language::English, "\n| Column 1 | Column 2 |\n| --- | --- |\n| Text | Text |\n", "**bold**"},
      {Language::Chinese, "\n| 列 1 | 列 2 |\n| --- | --- |\n| 内容 | 内容 |\n", "**加粗**"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.language));
    start(c.language);
    show("abc", Selection{0, 2});
    click(12);
    EXPECT_EQ(f.app.document.text(), std::string(c.table) + "\nabc");  // apart from the table
    show("", Selection{0, 0});
    click(3);
    EXPECT_EQ(f.app.document.text(), c.bold);
  }
}

// The editor, Enter and the toolbar read and write the document's own line
// breaks: the cursor is put at the end of the middle line with the editor's
// keys, and what is added there uses the break the text already has.
TEST_F(FormatToolbar, EnterAndTheButtonsKeepTheDocumentsLineBreaks) {
  constexpr int kEnter = -1;
  const struct {
    int button;          // or kEnter
    const char* result;  // written with LF
  } operations[] = {
      {kEnter, "one\ntwo\n\nthree"},
      {0, "one\n# two\nthree"},
      {7, "one\n- two\nthree"},
      {9, "one\n> two\nthree"},
      {13, "one\ntwo\n\n---\n\nthree"},
      {12, "one\ntwo\n\n| Column 1 | Column 2 |\n| --- | --- |\n| Text | Text |\n\nthree"},
  };
  const auto with = [](std::string_view text, std::string_view eol) {
    std::string out;
    for (char c : text) {
      if (c == '\n') out += eol;
      else out += c;
    }
    return out;
  };
  start();
  for (const std::string_view eol : {"\n", "\r\n", "\r"}) {
    for (const auto& op : operations) {
      SCOPED_TRACE(testing::PrintToString(std::string(eol)) + " button " + std::to_string(op.button));
      show(with("one\ntwo\nthree", eol), Selection{0, 0});
      f.click({700, 120});  // the editor takes the keyboard
      for (const int key : {GLFW_KEY_HOME, GLFW_KEY_DOWN, GLFW_KEY_END}) {
        f.ctx.input().key_presses.push_back({key, key == GLFW_KEY_HOME ? ui::kModCtrl : 0});
      }
      if (op.button == kEnter) f.ctx.input().key_presses.push_back({GLFW_KEY_ENTER, 0});
      f.frame();
      const std::size_t cursor = with("one\ntwo", eol).size() + (op.button == kEnter ? eol.size() : 0);
      ASSERT_EQ(f.app.selection, (Selection{cursor, cursor}));
      if (op.button != kEnter) click(static_cast<std::size_t>(op.button));
      EXPECT_EQ(f.app.document.text(), with(op.result, eol));
    }
  }
}

}  // namespace
}  // namespace ondrel
