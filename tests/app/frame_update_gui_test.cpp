#include "app/frame_update.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <limits>
#include <optional>
#include <string>

#include "ui/run_probe.hpp"
#include "labels/labels.hpp"
#include "theme/palette.hpp"
#include "settings/settings_file.hpp"
#include "widgets/color.hpp"
#include "app/app_frames.hpp"

namespace ondrel {
namespace {

using test::AppFrames;

TEST(FrameUpdate, FirstFrameAppliesStyleInstallsFontsAndParses) {
  AppFrames f;
  f.app.settings.show_preview_panel = true;
  EXPECT_FALSE(f.app.applied_theme);
  EXPECT_TRUE(f.app.preview_blocks.empty());
  f.frame();
  EXPECT_EQ(f.app.applied_theme, Theme::System);
  EXPECT_EQ(f.app.applied_font_size, 16.0f);
  EXPECT_EQ(f.app.applied_font_family, "system");
  EXPECT_EQ(f.app.parsed_revision, f.app.document.revision());
  EXPECT_FALSE(f.app.preview_blocks.empty());
  EXPECT_FALSE(f.app.outline.empty());
  // The toolkit wears the palette from the first frame on.
  EXPECT_EQ(ImGui::ColorConvertFloat4ToU32(ImGui::GetStyle().Colors[ImGuiCol_Text]), to_imgui(light_palette.text));
  EXPECT_EQ(f.ctx.style().panel_fill, to_imgui(light_palette.surface));
}

TEST(FrameUpdate, ShortcutPressedTwiceBeforeAFrameActsOnce) {
  int dialogs = 0;
  platform::Hooks hooks;
  hooks.save_file_dialog = [&](const platform::FileFilter&, std::string_view) {
    ++dialogs;
    return std::optional<std::filesystem::path>();
  };
  hooks.open_file_dialog = [&](const platform::FileFilter&) {
    ++dialogs;
    return std::optional<std::filesystem::path>();
  };
  AppFrames f(hooks);
  f.frame();
  f.press_ctrl(GLFW_KEY_S);
  f.press_ctrl(GLFW_KEY_S);
  f.frame();
  EXPECT_EQ(dialogs, 1);
  f.press_ctrl(GLFW_KEY_O, ui::kModShift);  // Shift held as well still counts
  f.press_ctrl(GLFW_KEY_O);
  f.frame();
  EXPECT_EQ(dialogs, 2);
  EXPECT_EQ(f.app.status.kind, StatusMessage::Ready);  // cancelled dialogs change nothing
}

TEST(FrameUpdate, CtrlCommaOpensSettingsAndLeavesThemOpen) {
  AppFrames f;
  f.frame();
  f.press_ctrl(GLFW_KEY_COMMA);
  f.frame();
  EXPECT_TRUE(f.app.settings_open);
  f.press_ctrl(GLFW_KEY_COMMA);
  f.frame();
  EXPECT_TRUE(f.app.settings_open);
}

TEST(FrameUpdate, CtrlBWrapsTheSelectionAndReachesThePreviewInTheSameFrame) {
  AppFrames f;
  f.app.settings.show_preview_panel = true;
  f.frame();
  f.app.document.replace("word");
  f.app.selection = Selection{0, 4};
  f.press_ctrl(GLFW_KEY_B);
  f.frame();
  EXPECT_EQ(f.app.document.text(), "**word**");
  EXPECT_TRUE(f.app.dirty);
  EXPECT_EQ(f.app.parsed_revision, f.app.document.revision());
  ASSERT_EQ(f.app.preview_blocks.size(), 1u);
  const auto& paragraph = std::get<Block::Paragraph>(f.app.preview_blocks[0].value);
  ASSERT_EQ(paragraph.spans.size(), 1u);
  EXPECT_TRUE(paragraph.spans[0].bold);
  EXPECT_TRUE(f.ctx.input().key_presses.empty());  // consumed, never seen by the editor
}

// Both formatting shortcuts, with a selection and without one.
TEST(FrameUpdate, CtrlBAndCtrlIWrapTheSelectionOrTheirPlaceholder) {
  struct Case {
    int key;
    Language language;
    std::optional<Selection> selection;
    const char* expected;
    Selection selected;
  } cases[] = {
      {GLFW_KEY_B, Language::English, Selection{4, 8}, "one **word** two", {6, 10}},
      {GLFW_KEY_I, Language::English, Selection{4, 8}, "one *word* two", {5, 9}},
      {GLFW_KEY_I, Language::English, Selection{0, 0}, "*italic*one word two", {1, 7}},
      {GLFW_KEY_B, Language::English, Selection{0, 0}, "**bold**one word two", {2, 6}},
      {GLFW_KEY_I, Language::Chinese, Selection{0, 0}, "*斜体*one word two", {1, 3}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expected);
    AppFrames f;
    f.app.settings.language = c.language;
    f.frame();
    f.app.document.replace("one word two");
    f.app.selection = c.selection;
    f.press_ctrl(c.key);
    f.frame();
    EXPECT_EQ(f.app.document.text(), c.expected);
    EXPECT_EQ(f.app.selection, c.selected);
  }
}

// The shortcuts follow what the layout prints on a key, not its US place.
TEST(FrameUpdate, ShortcutsMatchTheKeyTheLayoutLabels) {
  int opens = 0, saves = 0;
  platform::Hooks hooks;
  hooks.open_file_dialog = [&](const platform::FileFilter&) {
    ++opens;
    return std::optional<std::filesystem::path>();
  };
  hooks.save_file_dialog = [&](const platform::FileFilter&, std::string_view) {
    ++saves;
    return std::optional<std::filesystem::path>();
  };
  AppFrames f(hooks);
  f.frame();
  const auto press = [&](int key, const char* name) {
    f.ctx.input().key_presses.push_back({key, ui::kModCtrl, false, 0, ui::label_key(key, name)});
    f.frame();
  };
  press(GLFW_KEY_S, "o");  // Dvorak: the US S place prints O
  EXPECT_EQ(opens, 1);
  EXPECT_EQ(saves, 0);
  press(GLFW_KEY_SEMICOLON, "s");  // and the US ; place prints S
  EXPECT_EQ(saves, 1);
  press(GLFW_KEY_M, ",");  // AZERTY: the comma sits on the US M place
  EXPECT_TRUE(f.app.settings_open);
  press(GLFW_KEY_S, "\u044b");  // Russian: no Latin letter, the US place counts
  EXPECT_EQ(saves, 2);
  EXPECT_EQ(opens, 1);
}

// A table header 1000 columns wide over 300 short lines: too large to lay out.
std::string too_large_table() {
  std::string text;
  for (int i = 0; i < 1000; ++i) text += "|a";
  text += "|\n";
  for (int i = 0; i < 1000; ++i) text += "|-";
  text += "|\n";
  for (int i = 0; i < 300; ++i) text += "x\n";
  return text;
}

TEST(FrameUpdate, TablesTooLargeToLayOutBecomeTextAndTheStatusSaysSo) {
  AppFrames f;
  f.app.settings.show_preview_panel = true;
  f.frame();
  replace_document(f.app, too_large_table());
  f.frame();
  EXPECT_EQ(f.app.status, (StatusMessage{StatusMessage::TablesTooLarge, ""}));
  ASSERT_EQ(f.app.preview_blocks.size(), 1u);
  EXPECT_TRUE(std::holds_alternative<Block::Paragraph>(f.app.preview_blocks[0].value));
}

// The note shows once, when the tables newly become text; a report made
// while they stay too large keeps the status line.
TEST(FrameUpdate, TheTableNoteShowsOnceWhenTheTablesBecomeText) {
  AppFrames f;
  f.markdown.wait_seconds = std::numeric_limits<double>::infinity();
  f.app.status = StatusMessage{StatusMessage::Opened, "a.md"};
  replace_document(f.app, "| a |\n|---|\n| b |\n");
  f.frame();
  EXPECT_EQ(f.app.status, (StatusMessage{StatusMessage::Opened, "a.md"}));
  replace_document(f.app, too_large_table());
  f.frame();
  EXPECT_EQ(f.app.status, (StatusMessage{StatusMessage::TablesTooLarge, ""}));
  // Still too large after a save: the save's message stays.
  f.app.status = StatusMessage{StatusMessage::Saved, "a.md"};
  splice_document(f.app, f.app.document.size(), 0, "y\n");
  f.frame(static_cast<float>(MarkdownStep::kReportStands) + 1.0f);
  f.frame(static_cast<float>(MarkdownStep::kReportStands) + 1.0f);
  EXPECT_EQ(f.app.status, (StatusMessage{StatusMessage::Saved, "a.md"}));
  // Back below the limit, then over it again.
  replace_document(f.app, "| a |\n|---|\n| b |\n");
  f.frame();
  EXPECT_EQ(f.app.status.kind, StatusMessage::Saved);
  replace_document(f.app, too_large_table());
  f.frame();
  EXPECT_EQ(f.app.status.kind, StatusMessage::TablesTooLarge);
}

// The note about large tables waits for the report of the command that
// brought the text, whether its parse ends in the command's frame or a later
// one: the report shows from the command's frame for a while (frames that
// come sooner keep it), then the note, or with the parse of an edit made
// before that.
TEST(FrameUpdate, TheTableNoteFollowsACommandsReport) {
  test::TempDir dir;
  std::optional<std::filesystem::path> answer;
  platform::Hooks hooks;
  hooks.open_file_dialog = [&](const platform::FileFilter&) { return answer; };
  AppFrames f(hooks);
  f.app.settings.show_file_panel = true;
  f.frame();
  const auto opened = [&](const char* name) { return StatusMessage{StatusMessage::Opened, name}; };
  const StatusMessage note{StatusMessage::TablesTooLarge, ""};
  answer = dir.write("a.md", too_large_table());
  dir.write("b.md", too_large_table());
  // The report stands through a frame at once and one just before its time
  // is up; then, with no input, the frames asked for bring the note.
  const auto report_is_read = [&](const char* name) {
    SCOPED_TRACE(name);
    f.frame();
    EXPECT_EQ(f.app.status, opened(name));
    f.frame(static_cast<float>(MarkdownStep::kReportStands) - 0.1f);
    EXPECT_EQ(f.app.status, opened(name));
    for (int i = 0; i < 4 && f.app.status != note; ++i) {
      ASSERT_TRUE(f.ctx.next_timed_repaint()) << "the note asks for its frame";
      f.frame(static_cast<float>(*f.ctx.next_timed_repaint()) + 0.001f);  // a frame's time is a float
    }
    EXPECT_EQ(f.app.status, note);
  };
  const auto start_short = [&] {
    f.markdown.wait_seconds = std::numeric_limits<double>::infinity();
    replace_document(f.app, "short");
    for (int i = 0; i < 3; ++i) f.frame();
    EXPECT_FALSE(f.app.tables_over_limit);
  };

  f.press_ctrl(GLFW_KEY_O);  // parsed in the same frame
  f.frame();
  EXPECT_EQ(f.app.status, opened("a.md"));
  EXPECT_TRUE(f.app.tables_over_limit);
  report_is_read("a.md");

  start_short();
  ImVec2 row{-1000, -1000};
  for (const auto& run : ui::test::drawn_texts()) {
    if (run.text == "b.md" && run.pen.x < 224) row = {run.pen.x + 4, run.pen.y + 6};
  }
  f.click(row);  // opened after the frame's parse: parsed in the next frame
  EXPECT_EQ(f.app.status, opened("b.md"));
  f.frame();
  EXPECT_TRUE(f.app.tables_over_limit);
  report_is_read("b.md");

  start_short();
  f.markdown.wait_seconds = 0;  // parsed in this frame or a later one
  f.press_ctrl(GLFW_KEY_O);
  f.frame();
  EXPECT_EQ(f.app.status, opened("a.md"));
  f.markdown.worker->wait_for(f.app.document.revision(), std::chrono::nanoseconds::max());
  report_is_read("a.md");
  EXPECT_TRUE(f.app.tables_over_limit);

  start_short();
  f.press_ctrl(GLFW_KEY_O);
  f.frame();
  EXPECT_EQ(f.app.status, opened("a.md"));
  f.app.selection = Selection{f.app.document.size(), f.app.document.size()};
  f.press_ctrl(GLFW_KEY_B);  // an edit before the next frame's parse, the tables still over
  f.frame();
  EXPECT_EQ(f.app.status, note);
}

TEST(FrameUpdate, ThemeAndSizeChangedTogetherApplyOnce) {
  AppFrames f;
  f.frame();
  EXPECT_EQ(f.ctx.style().generation, 1);  // the first frame applies the style once
  f.frame();
  EXPECT_EQ(f.ctx.style().generation, 1);  // nothing changed, nothing applied
  f.app.settings.theme = Theme::Dark;
  f.app.settings.font_size = 20.0f;
  f.frame();
  EXPECT_EQ(f.ctx.style().generation, 2);
  EXPECT_EQ(f.app.applied_theme, Theme::Dark);
  EXPECT_EQ(f.app.applied_font_size, 20.0f);
  EXPECT_TRUE(f.app.is_dark);
  EXPECT_EQ(f.app.palette, dark_palette);
  EXPECT_FLOAT_EQ(f.ctx.style().text.heading.size, 30.0f);
  // Only the size changes: the palette stays, the text styles follow.
  f.app.settings.font_size = 11.0f;
  f.frame();
  EXPECT_EQ(f.ctx.style().generation, 3);
  EXPECT_EQ(f.app.palette, dark_palette);
  EXPECT_FLOAT_EQ(f.ctx.style().text.small.size, 9.02f);
}

TEST(FrameUpdate, CloseWithUnsavedChangesIsCancelledAndOpensTheModal) {
  AppFrames f;
  f.frame();
  f.ctx.set_close_requested(true);
  f.frame();
  EXPECT_TRUE(f.ctx.window_should_close());  // nothing unsaved: the window goes

  f.app.dirty = true;
  f.ctx.set_close_requested(true);
  f.frame();
  EXPECT_FALSE(f.ctx.window_should_close());
  EXPECT_TRUE(f.app.close_dialog_open);
  EXPECT_TRUE(f.ctx.repaint_requested());
}

TEST(FrameUpdate, NothingIsWrittenAtStartUp) {
  AppFrames f;
  for (int i = 0; i < 3; ++i) f.frame();
  EXPECT_FALSE(std::filesystem::exists(f.dir().path() / "config"));
}

TEST(FrameUpdate, SidePanelsStackFromTheEdgesAtTheirDefaultWidths) {
  AppFrames f;
  f.app.settings.show_file_panel = f.app.settings.show_outline_panel = f.app.settings.show_preview_panel = true;
  f.frame();
  f.frame();
  ImGuiWindow* files = ImGui::FindWindowByName(kFilePanelId);
  ImGuiWindow* outline = ImGui::FindWindowByName(kOutlinePanelId);
  ImGuiWindow* preview = ImGui::FindWindowByName(kPreviewPanelId);
  ImGuiWindow* central = ImGui::FindWindowByName(kCentralId);
  ASSERT_TRUE(files && outline && preview && central);
  EXPECT_EQ(files->Pos.x, 0);
  EXPECT_EQ(files->Size.x, 224);
  EXPECT_EQ(outline->Pos.x, 224);
  EXPECT_EQ(central->Pos.x, 448);
  EXPECT_EQ(preview->Size.x, 430);
  EXPECT_EQ(preview->Pos.x + preview->Size.x, 1180);
  EXPECT_EQ(central->Pos.x + central->Size.x, preview->Pos.x);
}

}  // namespace
}  // namespace ondrel

namespace ondrel {
namespace {

TEST(FrameUpdate, StatusRowEndsAtTheBottomOfTheCentralArea) {
  test::AppFrames f;
  f.frame();
  f.frame();
  ImGuiWindow* central = ImGui::FindWindowByName(kCentralId);
  ASSERT_NE(central, nullptr);
  // Content ends where the 8-point margin begins: the status row sits at the bottom.
  EXPECT_FLOAT_EQ(central->DC.CursorMaxPos.y, 780 - 8);
}

}  // namespace
}  // namespace ondrel
