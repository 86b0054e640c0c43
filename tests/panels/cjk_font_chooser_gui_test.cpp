#include "panels/cjk_font_chooser.hpp"

#include <gtest/gtest.h>

#include "theme/cjk_fonts.hpp"
#include "settings/settings_file.hpp"
#include "panels/settings_frames.hpp"

namespace ondrel {
namespace {

using test::AppFrames;

struct Chooser {
  AppFrames f;
  ui::FontSpec body;

  Chooser(std::string font_family, Language language) {
    f.app.settings.font_family = std::move(font_family);
    f.app.settings.language = language;
    f.app.document.replace({});  // nothing of the editor's own behind the window
    test::open_settings(f);
    body = f.ctx.style().text.body;
  }
  const ui::test::DrawnLine* line(const std::vector<ui::test::DrawnLine>& lines, const std::string& text) {
    return ui::test::find_line(lines, text);
  }
  // The lines drawn in the pop-up.
  std::vector<ui::test::DrawnLine> entries_in(ImGuiWindow* popup) {
    std::vector<ui::test::DrawnLine> inside;
    for (const auto& l : test::lines_in(f, body)) {
      if (popup->Rect().Contains(l.rect)) inside.push_back(l);
    }
    return inside;
  }
  // Opens the pop-up from the combo box showing `shown`, then moves away.
  ImGuiWindow* open_list(const std::string& shown) {
    const auto lines = test::lines_in(f, body);
    const ui::test::DrawnLine* combo = line(lines, shown);
    if (combo == nullptr) return nullptr;
    f.click(combo->rect.GetCenter());
    f.mouse = {1100, 760};
    f.frame();
    const ImGuiContext& g = *ImGui::GetCurrentContext();
    return g.OpenPopupStack.empty() ? nullptr : g.OpenPopupStack.back().Window;
  }
};

TEST(CjkFontChooser, ShowsTheChosenRowOrTheSystemRowAndMarksTheChosenEntry) {
  struct Case {
    const char* font_family;
    Language language;
    const char* shown;
    const char* selected;  // "" for none
  } cases[] = {
      {"simsun", Language::English, "SimSun", "SimSun"},  // its file missing: the name all the same
      {"SimSun", Language::English, "System default (auto)", ""},
      {"SimSun", Language::Chinese, "系统默认（自动）", ""},
      {"microsoft-yahei", Language::Chinese, "微软雅黑", "微软雅黑"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.font_family);
    Chooser chooser(c.font_family, c.language);
    ImGuiWindow* popup = chooser.open_list(c.shown);
    ASSERT_NE(popup, nullptr);
    const auto lines = chooser.entries_in(popup);
    std::vector<const ui::test::DrawnLine*> entries;
    for (const CjkFontOption& row : cjk_font_options) {
      entries.push_back(chooser.line(lines, std::string(c.language == Language::Chinese ? row.name_zh : row.name_en)));
      ASSERT_NE(entries.back(), nullptr) << row.id;
      if (entries.size() > 1) {
        EXPECT_GT(entries.back()->rect.Min.y, entries[entries.size() - 2]->rect.Min.y);  // in table order
      }
    }
    // Only the chosen entry has its row filled while the pointer is away.
    const auto fills = ui::test::color_blobs(to_imgui(chooser.f.app.palette.hover), popup->Rect());
    if (*c.selected == 0) {
      EXPECT_TRUE(fills.empty());
    } else {
      ASSERT_EQ(fills.size(), 1u);
      EXPECT_TRUE(fills[0].Contains(chooser.line(lines, c.selected)->rect.GetCenter()));
    }
    EXPECT_EQ(chooser.f.app.settings.font_family, c.font_family);  // looking changes nothing
  }
}

TEST(CjkFontChooser, APickSavesAtOnceAndTheFontsFollowInTheNextFrame) {
  Chooser chooser("system", Language::English);
  AppFrames& f = chooser.f;
  for (int round = 0; round < 2; ++round) {  // the second pick chooses the chosen row again
    SCOPED_TRACE(round);
    ImGuiWindow* popup = chooser.open_list(round == 0 ? "System default (auto)" : "Microsoft YaHei");
    ASSERT_NE(popup, nullptr);
    const auto entries = chooser.entries_in(popup);
    const ui::test::DrawnLine* entry = chooser.line(entries, "Microsoft YaHei");
    ASSERT_NE(entry, nullptr);
    std::filesystem::remove(*settings_path());
    const std::string installed_for = *f.app.applied_font_family;
    const int full_builds = f.ctx.fonts().full_rebuild_count();
    const auto cjk_bytes = [&]() -> const unsigned char* {
      const auto& data = f.ctx.fonts().definitions().data;
      const auto it = data.find("cjk");
      return it == data.end() ? nullptr : it->second.bytes.data();
    };
    const auto* installed_bytes = cjk_bytes();
    f.click(entry->rect.GetCenter());
    EXPECT_EQ(f.app.settings.font_family, "microsoft-yahei");
    EXPECT_EQ(parse_settings(test::read_file(*settings_path()))->font_family, "microsoft-yahei");
    EXPECT_TRUE(f.ctx.repaint_requested());
    EXPECT_EQ(f.app.applied_font_family, installed_for);  // not in the frame of the pick
    f.frame();
    EXPECT_EQ(f.app.applied_font_family, "microsoft-yahei");
    EXPECT_TRUE(ImGui::GetCurrentContext()->OpenPopupStack.empty());
    // The atlas is rebuilt whole (between frames) for a new font file only:
    // the pick of the font already installed does not install it again, and
    // a choice whose file is absent here ends at the file the search found.
    f.frame();
    if (round == 1) {
      EXPECT_EQ(cjk_bytes(), installed_bytes);
    }
    EXPECT_EQ(f.ctx.fonts().full_rebuild_count(), full_builds + (cjk_bytes() != installed_bytes ? 1 : 0));
  }
}

TEST(CjkFontChooser, EscapeClosesTheListAndChangesNothing) {
  Chooser chooser("system", Language::English);
  AppFrames& f = chooser.f;
  ASSERT_NE(chooser.open_list("System default (auto)"), nullptr);
  f.ctx.input().key_presses.push_back({GLFW_KEY_ESCAPE, 0});
  f.frame();
  EXPECT_TRUE(ImGui::GetCurrentContext()->OpenPopupStack.empty());
  EXPECT_EQ(f.app.settings.font_family, "system");
  EXPECT_TRUE(f.app.settings_open);
  f.frame();
  EXPECT_NE(chooser.line(test::lines_in(f, chooser.body), "System default (auto)"), nullptr);  // the box stays
}

}  // namespace
}  // namespace ondrel
