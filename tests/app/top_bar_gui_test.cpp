#include "app/top_bar.hpp"

#include <gtest/gtest.h>

#include <algorithm>

#include "ui/draw_probe.hpp"
#include "ui/run_probe.hpp"
#include "app/app_frames.hpp"
#include "settings/settings_file.hpp"

namespace ondrel {
namespace {

using test::AppFrames;

// The icons of the top bar, left to right: brand, New, Open, Save, the three
// panel switches, Export, Settings.
std::vector<ImRect> top_bar_icons() {
  std::vector<ImRect> icons;
  for (const auto& image : ui::test::drawn_images()) {
    if (image.rect.Max.y < 56) icons.push_back(image.rect);
  }
  std::sort(icons.begin(), icons.end(), [](const ImRect& a, const ImRect& b) { return a.Min.x < b.Min.x; });
  return icons;
}

class TopBar : public ::testing::Test {
 protected:
  void SetUp() override {
    for (int i = 0; i < 4; ++i) f.frame();
    icons = top_bar_icons();
    ASSERT_EQ(icons.size(), 9u);
  }
  int dialogs = 0;
  AppFrames f{[this] {
    platform::Hooks hooks;
    const auto cancel = [this](const platform::FileFilter&, std::string_view) {
      ++dialogs;
      return std::optional<std::filesystem::path>();
    };
    hooks.save_file_dialog = cancel;
    hooks.open_file_dialog = [cancel](const platform::FileFilter& filter) { return cancel(filter, ""); };
    return hooks;
  }()};
  std::vector<ImRect> icons;
};

TEST_F(TopBar, ItemsStandWhereTheRowPutsThem) {
  // The brand mark 21 points at the panel's left margin, centred in the 38 row.
  EXPECT_FLOAT_EQ(icons[0].Min.x, 16);
  EXPECT_FLOAT_EQ(icons[0].GetHeight(), 21);
  EXPECT_FLOAT_EQ(icons[0].GetCenter().y, 9 + 19);
  // New, Open, Save: 30-point buttons 6 apart, each with a 17-point icon.
  EXPECT_FLOAT_EQ(icons[2].GetCenter().x - icons[1].GetCenter().x, 36);
  EXPECT_FLOAT_EQ(icons[1].GetWidth(), 17);
  // Save's button ends 6.5 right of its icon; 6 + 8, the line, 8: the file-tree button.
  const float save_right = icons[3].GetCenter().x + 15;
  EXPECT_FLOAT_EQ(icons[4].GetCenter().x - 15, save_right + 6 + 8 + 8);
  // The settings button's 31-point square ends at the right margin.
  EXPECT_FLOAT_EQ(icons[8].GetCenter().x + 15.5f, 1180 - 12);
}

TEST_F(TopBar, PanelSwitchShowsThePanelAndSavesTheSettings) {
  f.click(icons[5].GetCenter());  // outline
  EXPECT_TRUE(f.app.settings.show_outline_panel);
  EXPECT_NE(ImGui::FindWindowByName(kOutlinePanelId), nullptr);
  const auto saved = parse_settings(test::read_file(*settings_path()));
  ASSERT_TRUE(saved);
  EXPECT_TRUE(saved->show_outline_panel);
  icons = top_bar_icons();
  f.click(icons[5].GetCenter());
  EXPECT_FALSE(f.app.settings.show_outline_panel);
}

TEST_F(TopBar, SettingsButtonOpensAndLeavesOpen) {
  f.click(icons[8].GetCenter());
  EXPECT_TRUE(f.app.settings_open);
  f.click(icons[8].GetCenter());
  EXPECT_TRUE(f.app.settings_open);
}

TEST_F(TopBar, ExportMenuOpensClosesAndItsRowsExport) {
  f.click(icons[7].GetCenter());
  f.frame();
  // The menu shows two rows with their 16-point icons below the bar (the
  // formatting toolbar's icons there are 17).
  const auto menu_rows = [] {
    std::vector<ui::test::DrawnImage> rows;
    for (const auto& image : ui::test::drawn_images()) {
      if (image.rect.Min.y > 56 && image.rect.GetWidth() == 16) rows.push_back(image);
    }
    return rows;
  };
  const auto rows = menu_rows();
  ASSERT_EQ(rows.size(), 2u);
  f.click(icons[7].GetCenter());
  f.frame();
  EXPECT_TRUE(menu_rows().empty());

  f.click(icons[7].GetCenter());
  f.frame();
  f.click({rows[0].rect.Max.x + 40, rows[0].rect.GetCenter().y});
  EXPECT_EQ(dialogs, 1);  // the HTML export asked for its file
  EXPECT_EQ(f.app.status.kind, StatusMessage::Ready);  // and was cancelled
}

// The mark and the count show a keystroke from the frame after the one in
// which the editor took it, since the bar is drawn before the editor.
TEST_F(TopBar, SavedMarkAndWordCountFollowAnEditOneFrameLater) {
  f.app.document.clear();
  for (int i = 0; i < 4; ++i) f.frame();
  const auto bar_texts = [] {
    std::vector<std::string> out;
    for (const auto& run : ui::test::drawn_texts()) {
      if (run.pen.y < 56) out.push_back(run.text);
    }
    return out;
  };
  const auto shows = [&](const char* text) {
    const auto texts = bar_texts();
    return std::find(texts.begin(), texts.end(), text) != texts.end();
  };
  EXPECT_TRUE(shows("Saved"));
  EXPECT_TRUE(shows("0 words"));
  f.click({700, 120});  // into the empty editor
  f.ctx.input().chars.push_back(U'a');
  f.frame();
  ASSERT_EQ(f.app.document, "a");
  ASSERT_TRUE(f.app.dirty);
  EXPECT_TRUE(shows("Saved"));
  EXPECT_TRUE(shows("0 words"));
  f.frame();
  EXPECT_TRUE(shows("Unsaved"));
  EXPECT_TRUE(shows("1 word"));
  EXPECT_FALSE(shows("Saved"));
  EXPECT_FALSE(shows("0 words"));
}

TEST_F(TopBar, OpenButtonCancelledChangesNothing) {
  const std::string before = f.app.document;
  f.click(icons[2].GetCenter());
  EXPECT_EQ(dialogs, 1);
  EXPECT_EQ(f.app.document, before);
  EXPECT_EQ(f.app.status.kind, StatusMessage::Ready);
}

}  // namespace
}  // namespace ondrel
