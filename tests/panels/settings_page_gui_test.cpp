#include "panels/settings_page.hpp"

#include <gtest/gtest.h>

#include "ui/layout.hpp"
#include "ui/response.hpp"
#include "theme/palette.hpp"
#include "settings/settings_file.hpp"
#include "widgets/program_fonts.hpp"
#include "widgets/widget_frames.hpp"
#include "panels/settings_frames.hpp"

namespace ondrel {
namespace {

using test::AppFrames;
using ui::test::find_line;

const ui::FontSpec kHeading{kHarmonyBold, 17};
const ui::FontSpec kTitle{kHarmonyMedium, 14};
const ui::FontSpec kDescription{ui::kProportional, 12.5f};
const ui::FontSpec kPill{kHarmonyMedium, 13};
const ui::FontSpec kFixed{ui::kMonospace, 12.5f};
const ui::FontSpec kMeaning{ui::kProportional, 13};

// The program with the settings window open, tall enough for the whole page.
class SettingsPage : public ::testing::Test {
 protected:
  void SetUp() override {
    f.ctx.io().DisplaySize = {1180, 1300};
    f.app.document.replace({});  // nothing of the editor's own behind the window
    test::open_settings(f);
    ImGuiWindow* w = test::shown_window("Settings");
    ASSERT_NE(w, nullptr);
    test::resize(f, w, {w->Pos.x + 560, w->Pos.y + 1100});
    f.frame();
  }

  ImRect window_rect(const char* title = "Settings") { return test::shown_window(title)->Rect(); }
  // Theme pills, then language pills, left to right.
  std::vector<std::vector<test::DrawnPill>> pills() {
    auto rows = test::pill_rows(f.app.palette, window_rect());
    EXPECT_EQ(rows.size(), 2u);
    return rows;
  }
  std::string settings_file() { return test::read_file(*settings_path()); }

  AppFrames f;
};

TEST_F(SettingsPage, PillsReadInOrderAndAClickOnTheChosenOneSavesAgain) {
  auto rows = pills();
  ASSERT_EQ(rows[0].size(), 3u);
  ASSERT_EQ(rows[1].size(), 2u);
  const auto pill_text = lines_in(f, kPill);
  EXPECT_NE(find_line(pill_text, "System Dark Light"), nullptr);
  EXPECT_NE(find_line(pill_text, "中文 English"), nullptr);
  EXPECT_TRUE(rows[0][0].selected);  // System, the default
  EXPECT_TRUE(rows[1][1].selected);  // English

  ASSERT_FALSE(std::filesystem::exists(*settings_path()));  // nothing written so far
  f.click(rows[0][0].rect.GetCenter());
  EXPECT_TRUE(f.ctx.repaint_requested());
  EXPECT_EQ(parse_settings(settings_file()), Settings{});
  std::filesystem::remove(*settings_path());
  f.click(rows[1][1].rect.GetCenter());
  EXPECT_EQ(parse_settings(settings_file()), Settings{});
}

TEST_F(SettingsPage, AThemeClickShowsFromTheNextFrameOn) {
  // Pills left to right: System, Dark, Light. Light is drawn first, so the
  // second case shows that later pills keep the copy taken at the start.
  struct Case {
    Theme from, to;
    std::size_t from_pill, to_pill;
    const Palette& palette_after;
  } cases[] = {
      {Theme::Light, Theme::Dark, 2, 1, dark_palette},
      {Theme::Dark, Theme::Light, 1, 2, light_palette},
  };
  for (const Case& c : cases) {
    f.app.settings.theme = c.from;
    f.frame();
    const Palette before = f.app.palette;
    f.click(pills()[0][c.to_pill].rect.GetCenter());
    EXPECT_EQ(f.app.settings.theme, c.to);
    EXPECT_EQ(parse_settings(settings_file())->theme, c.to);
    auto rows = test::pill_rows(before, window_rect());
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_TRUE(rows[0][c.from_pill].selected);  // still drawn from this frame's copy
    EXPECT_FALSE(rows[0][c.to_pill].selected);

    f.frame();
    EXPECT_EQ(f.app.palette, c.palette_after);
    rows = test::pill_rows(c.palette_after, window_rect());
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_TRUE(rows[0][c.to_pill].selected);
    EXPECT_FALSE(rows[0][c.from_pill].selected);
  }
}

TEST_F(SettingsPage, ChineseTurnsEveryLabelInTheNextFrameButTheFixedTexts) {
  f.click(pills()[1][0].rect.GetCenter());
  EXPECT_EQ(f.app.settings.language, Language::Chinese);
  EXPECT_TRUE(test::drew_line(f, kHeading, "Appearance"));  // this frame drew the old copy

  for (int i = 0; i < 4; ++i) f.frame();  // the new window, and its glyphs baked
  EXPECT_EQ(test::shown_window("Settings"), nullptr);
  ImGuiWindow* w = test::shown_window("设置");
  ASSERT_NE(w, nullptr);
  test::resize(f, w, {w->Pos.x + 560, w->Pos.y + 1100});
  f.frame();

  const auto headings = lines_in(f, kHeading);
  for (const char* text : {"外观", "语言", "面板", "快捷键"}) EXPECT_NE(find_line(headings, text), nullptr) << text;
  EXPECT_EQ(find_line(headings, "Appearance"), nullptr);
  const auto titles = lines_in(f, kTitle);
  for (const char* text : {"主题", "正文字号", "中文字体", "界面语言", "文件树", "大纲", "预览", "版本"}) {
    EXPECT_NE(find_line(titles, text), nullptr) << text;
  }
  EXPECT_TRUE(test::drew_line(f, kDescription, "编辑区与预览会同步缩放"));
  const auto pill_text = lines_in(f, kPill);
  EXPECT_NE(find_line(pill_text, "系统 深色 浅色"), nullptr);
  EXPECT_NE(find_line(pill_text, "中文 English"), nullptr);
  const auto fixed = lines_in(f, kFixed);
  for (const char* text : {"Ondrel 0.1.0", "Ctrl / Cmd + N", "Ctrl / Cmd + ,"}) {
    EXPECT_NE(find_line(fixed, text), nullptr) << text;
  }
}

TEST_F(SettingsPage, VersionStandsAtTheRightEdgeWithoutDescription) {
  const auto fixed = lines_in(f, kFixed);
  const ui::test::DrawnLine* version = find_line(fixed, "Ondrel 0.1.0");
  const auto titles = lines_in(f, kTitle);
  const ui::test::DrawnLine* title = find_line(titles, "Version");
  ASSERT_TRUE(version && title);
  const ImGuiWindow* w = test::shown_window("Settings");
  EXPECT_NEAR(version->rect.Max.x, w->InnerRect.Max.x - ImGui::GetStyle().WindowPadding.x, 1.5);
  EXPECT_NEAR(version->rect.GetCenter().y, title->rect.GetCenter().y, 3);  // one line, level
  // Nothing in the description font between the version row and the shortcuts.
  const ui::test::DrawnLine* first_key = find_line(fixed, "Ctrl / Cmd + N");
  ASSERT_NE(first_key, nullptr);
  for (const auto& line : lines_in(f, kDescription)) {
    EXPECT_FALSE(line.rect.Min.y > title->rect.Min.y && line.rect.Min.y < first_key->rect.Min.y) << line.text;
  }
}

TEST_F(SettingsPage, ShortcutsAreListedInTheirOrderEachBesideItsMeaning) {
  const std::pair<const char*, const char*> rows[] = {
      {"Ctrl / Cmd + N", "New document"},  {"Ctrl / Cmd + O", "Open file"},       {"Ctrl / Cmd + S", "Save"},
      {"Ctrl / Cmd + B", "Bold (Ctrl+B)"}, {"Ctrl / Cmd + I", "Italic (Ctrl+I)"}, {"Ctrl / Cmd + ,", "Open settings"},
  };
  const auto keys = lines_in(f, kFixed);
  const auto meanings = lines_in(f, kMeaning);
  float above = 0;
  for (const auto& [key, meaning] : rows) {
    SCOPED_TRACE(key);
    const ui::test::DrawnLine* k = find_line(keys, key);
    const ui::test::DrawnLine* m = find_line(meanings, meaning);
    ASSERT_TRUE(k && m);
    EXPECT_GT(k->rect.Min.y, above);
    EXPECT_NEAR(k->rect.GetCenter().y, m->rect.GetCenter().y, 3);
    EXPECT_LT(k->rect.Max.x, m->rect.Min.x);
    above = k->rect.Max.y;
  }
}

TEST_F(SettingsPage, SwitchesAndTheSliderSaveTheirChange) {
  // The three switches are the tracks in the "off" colour, top to bottom.
  const auto tracks = ui::test::color_blobs(to_imgui(f.app.palette.active), window_rect());
  ASSERT_EQ(tracks.size(), 3u);
  f.click(tracks[0].GetCenter());
  EXPECT_TRUE(f.app.settings.show_file_panel);
  EXPECT_TRUE(parse_settings(settings_file())->show_file_panel);
  f.frame();
  EXPECT_NE(ImGui::FindWindowByName(kFilePanelId), nullptr);

  // The slider's rail: the 120-wide bar in the idle-widget colour.
  ImRect rail;
  for (const ImRect& r : ui::test::color_blobs(to_imgui(f.app.palette.surface_alt), window_rect())) {
    if (r.GetWidth() > 100 && r.GetWidth() < 121) rail = r;  // with the round handle on it
  }
  ASSERT_GT(rail.GetWidth(), 0);
  f.click({rail.Max.x - 1, rail.GetCenter().y});
  EXPECT_EQ(f.app.settings.font_size, 26.0f);
  EXPECT_EQ(parse_settings(settings_file())->font_size, 26.0f);
}

// The value's box grows with the body size the slider sets; it is as wide
// as the widest value at the largest size, so the rail stays where the
// pointer took it and the handle stays under the pointer.
TEST_F(SettingsPage, TheBodySizeRailStaysPutWhileDragging) {
  f.install_program_fonts();
  for (int i = 0; i < 4; ++i) f.frame();
  const auto find_rail = [&] {
    ImRect rail;
    for (const ImRect& r : ui::test::color_blobs(to_imgui(f.app.palette.surface_alt), window_rect())) {
      if (r.GetWidth() > 100 && r.GetWidth() < 121) rail = r;
    }
    return rail;
  };
  const ImRect rail = find_rail();
  ASSERT_GT(rail.GetWidth(), 0);
  ASSERT_EQ(f.app.settings.font_size, 16);
  // The handle (16 of 11..26) travels between the rail's ends less its radius.
  const float radius = rail.GetHeight() * 0.5f;
  const float travel = rail.GetWidth() - 2 * radius;
  const float y = rail.GetCenter().y;
  f.mouse = {rail.Min.x + radius + travel / 3, y};
  f.frame();
  f.mouse_down = true;
  f.frame();
  for (int k = 1; k <= 10; ++k) {
    f.mouse.x = rail.Min.x + radius + travel * (5.0f + static_cast<float>(k)) / 15.0f;
    f.frame();
    f.frame();  // the style takes the new body size
    EXPECT_EQ(f.app.settings.font_size, 16 + k);
    const ImRect now = find_rail();
    EXPECT_NEAR(now.Min.x, rail.Min.x, 0.5f) << k;
    EXPECT_NEAR(now.Max.x, rail.Max.x, 0.5f) << k;
  }
  f.mouse_down = false;
  f.frame();
}

// The knob's centre: the middle of the opaque white vertices inside the switch.
float knob_x(const ImRect& track) {
  ImRect knob(ImVec2(FLT_MAX, FLT_MAX), ImVec2(-FLT_MAX, -FLT_MAX));
  const ImDrawData* data = ImGui::GetDrawData();
  for (int l = 0; l < data->CmdListsCount; ++l) {
    for (const ImDrawVert& v : data->CmdLists[l]->VtxBuffer) {
      if (v.col == IM_COL32_WHITE && track.Contains(v.pos)) knob.Add(v.pos);
    }
  }
  return knob.GetCenter().x;
}

// The panel a switch turns on draws its rows before the settings window in
// the next frame; the switch keeps its id, so its knob slides all the way.
TEST_F(SettingsPage, ASwitchThatShowsAPanelSlides) {
  ui::record_items(f.ctx, true);
  f.frame();
  const ui::ItemRecord* item = ui::find_item(f.ctx, "show_file_panel");
  ASSERT_NE(item, nullptr);
  const ImGuiID id = item->id;
  const ImRect track = item->response.rect;
  f.click(track.GetCenter());
  ASSERT_TRUE(f.app.settings.show_file_panel);
  std::vector<float> xs;
  for (int i = 0; i < 8; ++i) {
    f.frame();
    xs.push_back(knob_x(track));
  }
  ASSERT_NE(ImGui::FindWindowByName(kFilePanelId), nullptr);
  EXPECT_EQ(ui::find_item(f.ctx, "show_file_panel")->id, id);
  EXPECT_GT(xs[0], track.Min.x + 12);  // under way, not at either end
  EXPECT_LT(xs[0], track.Max.x - 12);
  for (std::size_t i = 1; i < xs.size(); ++i) EXPECT_GE(xs[i], xs[i - 1]) << i;
  EXPECT_NEAR(xs.back(), track.Max.x - 11, 0.01);
}

// A row narrower than its control's room keeps a 120-wide left column.
TEST(SettingsRow, NarrowRowKeepsItsLeftColumn) {
  test::WidgetFrames f;
  const std::string title = "A title far too long for the column";
  const std::string hint = "A description that wraps onto several lines";
  float left = 0, control_right = 0, control_left = 0;
  const auto body = [&] {
    ImGui::SetCursorScreenPos({20, 20});
    ui::begin_region(f.h.ctx, {ui::Flow::TopDown, false, false, 300, -1});
    left = ui::available(f.h.ctx).x;
    settings_row(f.h.ctx, f.palette, title, hint, [&] {
      const ImRect r = ui::allocate(f.h.ctx, {40, 20});
      control_left = ui::current_region(f.h.ctx)->rect.Min.x;
      control_right = r.Max.x;
    });
    ui::end_region(f.h.ctx);
  };
  f.settle(body);
  EXPECT_EQ(left, 300);
  EXPECT_EQ(control_left, 20 + 120 + 8);
  EXPECT_EQ(control_right, 320);
  const auto titles = ui::test::drawn_lines(f.h.ctx.font(kTitle));
  ASSERT_EQ(titles.size(), 1u);
  EXPECT_TRUE(titles[0].text.ends_with("…"));
  EXPECT_LE(titles[0].rect.Max.x, 140);
  const auto lines = ui::test::drawn_lines(f.h.ctx.font(kDescription));
  EXPECT_GE(lines.size(), 2u);
  for (const auto& line : lines) EXPECT_LE(line.rect.Max.x, 140);
}

}  // namespace
}  // namespace ondrel
