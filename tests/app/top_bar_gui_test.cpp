#include "app/top_bar.hpp"

#include <gtest/gtest.h>

#include <algorithm>

#include "ui/draw_probe.hpp"
#include "ui/response.hpp"
#include "ui/run_probe.hpp"
#include "labels/labels.hpp"
#include "settings/settings_file.hpp"
#include "app/app_frames.hpp"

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
    ui::record_items(f.ctx, true);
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

  // The centre of the top bar's button of that label in the last frame.
  ImVec2 button(std::size_t text) {
    const ui::ItemRecord* item = ui::find_item(f.ctx, labels_for(Language::English)[text]);
    EXPECT_NE(item, nullptr) << labels_for(Language::English)[text];
    return item != nullptr ? item->response.rect.GetCenter() : ImVec2(-1000, -1000);
  }
  bool menu_shows(std::size_t row) { return ui::find_item(f.ctx, labels_for(Language::English)[row]) != nullptr; }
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
  f.click(button(label::kOutline));
  EXPECT_TRUE(f.app.settings.show_outline_panel);
  EXPECT_NE(ImGui::FindWindowByName(kOutlinePanelId), nullptr);
  const auto saved = parse_settings(test::read_file(*settings_path()));
  ASSERT_TRUE(saved);
  EXPECT_TRUE(saved->show_outline_panel);
  f.click(button(label::kOutline));
  EXPECT_FALSE(f.app.settings.show_outline_panel);
}

TEST_F(TopBar, SettingsButtonOpensAndLeavesOpen) {
  f.click(button(label::kSettings));
  EXPECT_TRUE(f.app.settings_open);
  f.click(button(label::kSettings));
  EXPECT_TRUE(f.app.settings_open);
}

TEST_F(TopBar, ExportMenuOpensClosesAndItsRowsExport) {
  EXPECT_FALSE(menu_shows(label::kExportHtml));
  f.click(button(label::kExport));
  f.frame();
  // The menu shows its two rows, each with its 16-point icon.
  ASSERT_TRUE(menu_shows(label::kExportHtml));
  ASSERT_TRUE(menu_shows(label::kExportMarkdown));
  const ImRect html = ui::find_item(f.ctx, labels_for(Language::English)[label::kExportHtml])->response.rect;
  int row_icons = 0;
  for (const auto& image : ui::test::drawn_images()) {
    if (image.rect.GetWidth() == 16 && image.rect.Min.y >= html.Min.y) ++row_icons;
  }
  EXPECT_EQ(row_icons, 2);
  f.click(button(label::kExport));
  f.frame();
  EXPECT_FALSE(menu_shows(label::kExportHtml));

  f.click(button(label::kExport));
  f.frame();
  f.click(button(label::kExportHtml));
  EXPECT_EQ(dialogs, 1);  // the HTML export asked for its file
  EXPECT_EQ(f.app.status.kind, StatusMessage::Ready);  // and was cancelled
}

// The mark and the count show a keystroke from the frame after the one in
// which the editor took it, since the bar is drawn before the editor.
TEST_F(TopBar, SavedMarkAndWordCountFollowAnEditOneFrameLater) {
  replace_document(f.app, {});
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
  ASSERT_EQ(f.app.document.text(), "a");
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
  const std::string before(f.app.document.text());
  f.click(button(label::kOpen));
  EXPECT_EQ(dialogs, 1);
  EXPECT_EQ(f.app.document.text(), before);
  EXPECT_EQ(f.app.status.kind, StatusMessage::Ready);
}

}  // namespace
}  // namespace ondrel
