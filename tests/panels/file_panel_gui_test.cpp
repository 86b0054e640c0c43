#include "panels/file_panel.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>

#include "ui/draw_probe.hpp"
#include "ui/run_probe.hpp"
#include "ui/test_probe_ranges.hpp"
#include "ui/text.hpp"
#include "documents/display_name.hpp"
#include "widgets/color.hpp"
#include "widgets/program_fonts.hpp"
#include "app/app_frames.hpp"

namespace ondrel {
namespace {

namespace fs = std::filesystem;
using test::AppFrames;

// Below the top bar, left of the panel's right edge.
const ImRect kPanelArea({0, 56}, {224, 780});
// Fills are measured by their inner, anti-aliased edge.
constexpr float kAa = 1e-3f;

class FilePanel : public ::testing::Test {
 protected:
  FilePanel() {
    f.app.settings.show_file_panel = true;
    settle();
  }

  void settle() {
    for (int i = 0; i < 4; ++i) f.frame();
  }

  // The header's three icons come first, left to right: the title's icon,
  // Choose folder, Refresh; below them the rows' or the empty state's icons.
  std::vector<ui::test::DrawnImage> panel_images() const {
    std::vector<ui::test::DrawnImage> out;
    for (const auto& image : ui::test::drawn_images()) {
      if (kPanelArea.Contains(image.rect)) out.push_back(image);
    }
    std::sort(out.begin(), out.end(), [](const auto& a, const auto& b) {
      const float ay = std::round(a.rect.GetCenter().y), by = std::round(b.rect.GetCenter().y);
      return ay != by ? ay < by : a.rect.Min.x < b.rect.Min.x;
    });
    return out;
  }
  ImVec2 choose_button() const { return panel_images().at(1).rect.GetCenter(); }
  ImVec2 refresh_button() const { return panel_images().at(2).rect.GetCenter(); }

  std::vector<ui::test::DrawnText> panel_texts() const {
    std::vector<ui::test::DrawnText> out;
    for (const auto& run : ui::test::drawn_texts()) {
      if (kPanelArea.Contains(run.pen)) out.push_back(run);
    }
    return out;
  }
  // Every text of the panel, runs joined by spaces (wrapped lines rejoin).
  std::string panel_text() const {
    std::string out;
    for (const auto& run : panel_texts()) out += run.text + " ";
    return out;
  }
  bool shows(const std::string& text) const { return panel_text().find(text) != std::string::npos; }
  // A point on the row that shows `name`.
  ImVec2 row_of(const std::string& name) const {
    const auto runs = panel_texts();
    const ui::test::DrawnText* run = ui::test::find_text(runs, name);
    EXPECT_NE(run, nullptr) << name << " is not shown";
    return run == nullptr ? ImVec2{-1000, -1000} : ImVec2{run->pen.x + 4, run->pen.y + 6};
  }
  void choose(const std::optional<fs::path>& folder) {
    chosen = folder;
    f.click(choose_button());
    settle();
  }

  test::TempDir dir;
  std::optional<fs::path> chosen;
  int dialogs = 0;
  std::optional<fs::path> save_to;
  int saves = 0;
  AppFrames f{[this] {
    platform::Hooks hooks;
    hooks.choose_folder_dialog = [this] {
      ++dialogs;
      return chosen;
    };
    hooks.save_file_dialog = [this](const platform::FileFilter&, std::string_view) {
      ++saves;
      return save_to;
    };
    return hooks;
  }()};
};

// In the smallest window, with every panel on, the file panel is at its
// narrowest: its title stays clear of the header's buttons in both languages.
TEST(FilePanelHeader, TheTitleEndsBeforeTheButtonsAtTheNarrowestWidth) {
  for (const Language language : {Language::English, Language::Chinese}) {
    AppFrames f({}, {760, 480});
    f.install_program_fonts();
    f.app.settings.language = language;
    f.app.settings.show_file_panel = f.app.settings.show_outline_panel = f.app.settings.show_preview_panel = true;
    for (int i = 0; i < 6; ++i) f.frame();
    ASSERT_TRUE(f.ctx.frame_complete());
    const ImGuiWindow* panel = ImGui::FindWindowByName(kFilePanelId);
    ASSERT_LT(panel->Size.x, 180);
    // The header's images, left to right: the title's icon, Choose folder, Refresh.
    std::vector<ImRect> header;
    for (const auto& image : ui::test::drawn_images()) {
      if (panel->Rect().Contains(image.rect) && image.rect.Max.y < panel->Pos.y + 40) header.push_back(image.rect);
    }
    std::sort(header.begin(), header.end(), [](const ImRect& a, const ImRect& b) { return a.Min.x < b.Min.x; });
    ASSERT_EQ(header.size(), 3u);
    // The title's glyphs, whole or cut to a shorter start with "…".
    std::string title;
    ImRect drawn(ImVec2(FLT_MAX, FLT_MAX), ImVec2(-FLT_MAX, -FLT_MAX));
    for (const auto& g : ui::test::drawn_glyphs(f.ctx.font({kHarmonyBold, 14.5f}))) {
      if (!panel->Rect().Contains(g.pen) || g.pen.y > panel->Pos.y + 40) continue;
      char utf8[5];
      title += ImTextCharToUtf8(utf8, g.glyph->Codepoint);
      drawn.Add(g.rect);
    }
    const std::string full = language == Language::English ? "Files" : "文件";
    ASSERT_FALSE(title.empty());
    EXPECT_TRUE(title == full || title.ends_with(ui::kElision)) << title;
    EXPECT_GT(drawn.Min.x, header[0].Max.x);
    EXPECT_LT(drawn.Max.x, header[1].Min.x) << title;
  }
}

TEST_F(FilePanel, BeforeAnyFolderShowsTheHintAndRefreshDoesNothing) {
  EXPECT_TRUE(shows("Files "));
  EXPECT_TRUE(shows("No folder open Click the folder icon above to pick one"));
  f.click(refresh_button());
  EXPECT_FALSE(f.app.folder);
  EXPECT_TRUE(f.app.file_tree.empty());
  EXPECT_EQ(f.app.status.kind, StatusMessage::Ready);
  EXPECT_EQ(dialogs, 0);
}

TEST_F(FilePanel, ChoosingAnEmptyFolderSaysSoAndReportsThePath) {
  const fs::path empty = dir.path() / "empty";
  fs::create_directory(empty);
  choose(empty);
  EXPECT_EQ(dialogs, 1);
  EXPECT_EQ(f.app.folder, empty);
  EXPECT_EQ(f.app.status, (StatusMessage{StatusMessage::LoadedFolder, path_text(empty)}));
  EXPECT_TRUE(shows("No documents here Supports .md / .markdown / .txt"));
  EXPECT_FALSE(shows("No folder open"));
}

TEST_F(FilePanel, CancellingTheDialogKeepsTreeOpenFoldersAndStatus) {
  dir.write("notes/x.md", "x");
  choose(dir.path());
  f.click(row_of("notes"));
  const App before = f.app;
  choose(std::nullopt);
  EXPECT_EQ(dialogs, 2);
  EXPECT_EQ(f.app.folder, before.folder);
  EXPECT_EQ(f.app.file_tree, before.file_tree);
  EXPECT_EQ(f.app.expanded_folders, before.expanded_folders);
  EXPECT_EQ(f.app.status, before.status);
}

TEST_F(FilePanel, RefreshShowsNewFilesAndKeepsFoldersOpenChoosingClosesThem) {
  dir.write("notes/x.md", "x");
  choose(dir.path());
  f.click(row_of("notes"));
  settle();
  EXPECT_TRUE(shows("x.md"));
  dir.write("notes/y.md", "y");
  f.app.status = {};
  f.click(refresh_button());
  settle();
  EXPECT_TRUE(shows("y.md"));
  EXPECT_TRUE(shows("x.md"));  // notes is still open
  EXPECT_EQ(f.app.status.kind, StatusMessage::Ready);
  choose(dir.path());
  EXPECT_TRUE(f.app.expanded_folders.empty());
  EXPECT_FALSE(shows("x.md"));
}

// The scan runs beside the frames: the frame that asks for it says the folder
// is being read, and a later one shows the tree. The tree let go for another
// folder is handed to the scanner's thread to free.
TEST_F(FilePanel, AChosenFolderIsReadBesideTheFrames) {
  dir.write("a.md", "");
  chosen = dir.path();
  f.click(choose_button());
  EXPECT_TRUE(shows("Reading the folder"));
  EXPECT_FALSE(shows("No documents here"));
  f.frame();
  EXPECT_TRUE(shows("a.md"));
  EXPECT_FALSE(shows("Reading the folder"));

  chosen = dir.path() / "other";
  fs::create_directory(*chosen);
  f.click(choose_button());
  ASSERT_EQ(f.app.dropped_file_trees.size(), 1u);
  EXPECT_EQ(f.app.dropped_file_trees[0].size(), 1u);
  f.frame();
  EXPECT_TRUE(f.app.dropped_file_trees.empty());
}

// Only the rows in sight are laid out; the rest only take their room, so
// the rows keep their places wherever the tree is scrolled to.
TEST_F(FilePanel, RowsOfALongTreeKeepTheirPlacesWhenScrolled) {
  for (int i = 0; i < 300; ++i) dir.write("long/f" + std::to_string(1000 + i) + ".md", "");
  dir.write("a/inner.md", "");
  choose(dir.path());
  f.app.expanded_folders = {dir.path() / "long"};
  settle();
  const auto row_y = [&](const std::string& name) { return row_of(name).y; };
  const float first = row_y("f1000.md");
  EXPECT_NEAR(row_y("f1001.md") - first, 32, kAa);
  EXPECT_FALSE(shows("f1299.md"));
  f.mouse = kPanelArea.GetCenter();
  f.wheel = -50;
  settle();
  f.wheel = 0;
  settle();
  // At the end: the last row at the bottom, the rows above it 32 points apart.
  const float last = row_y("f1299.md");
  EXPECT_NEAR(last - row_y("f1298.md"), 32, kAa);
  EXPECT_FALSE(shows("f1000.md"));
  const ImGuiWindow* area = ImGui::GetCurrentContext()->HoveredWindow;
  ASSERT_NE(area, nullptr);
  EXPECT_NEAR(area->ScrollMax.y, area->ContentSize.y - area->InnerRect.GetHeight(), 1);
  // 2 folders of 30 points and 300 files of 32 fill the whole content.
  EXPECT_NEAR(area->ContentSize.y, 2 * 30 + 300 * 32, 1);
  f.click(row_of("f1299.md"));
  EXPECT_EQ(f.app.current_file, dir.path() / "long" / "f1299.md");
}

TEST_F(FilePanel, RowsPlaceChevronIconAndNameByDepth) {
  dir.write("a/b/c/deep.md", "");
  choose(dir.path());
  f.app.expanded_folders = {dir.path() / "a", dir.path() / "a" / "b", dir.path() / "a" / "b" / "c"};
  settle();
  // Hovering a row fills all of it; the fill's inner edge lies half a point in.
  f.mouse = row_of("c");
  settle();
  const auto fills = ui::test::color_blobs(to_imgui(f.app.palette.hover), kPanelArea);
  ASSERT_EQ(fills.size(), 1u);
  ImRect row = fills[0];
  row.Expand(0.5f);
  EXPECT_NEAR(row.GetHeight(), 30, kAa);

  const auto images = panel_images();
  const auto at_row = [&](float side) {
    for (const auto& image : images) {
      if (image.rect.GetWidth() == side && row.Contains(image.rect.GetCenter())) return image;
    }
    ADD_FAILURE() << "no icon of side " << side << " in the row";
    return ui::test::DrawnImage{};
  };
  EXPECT_NEAR(at_row(14).rect.GetCenter().x - row.Min.x, 28 + 9, kAa);   // chevron
  EXPECT_NEAR(at_row(15).rect.GetCenter().x - row.Min.x, 28 + 24, kAa);  // folder icon
  EXPECT_EQ(at_row(14).color, to_imgui(f.app.palette.text));            // hovered
  const auto runs = panel_texts();
  const auto* name = ui::test::find_text(runs, "c");
  ASSERT_NE(name, nullptr);
  EXPECT_NEAR(name->pen.x - row.Min.x, 28 + 39, kAa);
  EXPECT_EQ(name->font, f.ctx.fonts().get(kHarmonyMedium, 13));
  const auto* file = ui::test::find_text(runs, "deep.md");
  ASSERT_NE(file, nullptr);
  EXPECT_NEAR(file->pen.x - row.Min.x, 42 + 41, kAa);  // depth 3
  EXPECT_EQ(file->color, to_imgui(f.app.palette.text_secondary));
}

TEST_F(FilePanel, CurrentFileIsFilledActiveInSemiboldAndAnotherIsFilledOnHover) {
  dir.write("a.md", "");
  dir.write("b.md", "");
  choose(dir.path());
  f.app.current_file = fs::path(dir.path().native() + "//a.md");  // the same file, spelt another way
  f.mouse = row_of("b.md");
  settle();
  const auto active = ui::test::color_blobs(to_imgui(f.app.palette.active), kPanelArea);
  const auto hover = ui::test::color_blobs(to_imgui(f.app.palette.hover), kPanelArea);
  ASSERT_EQ(active.size(), 1u);
  ASSERT_EQ(hover.size(), 1u);
  EXPECT_NEAR(active[0].GetHeight() + 1, 32, kAa);
  EXPECT_LT(active[0].Max.y, hover[0].Min.y);
  const auto runs = panel_texts();
  const auto *a = ui::test::find_text(runs, "a.md"), *b = ui::test::find_text(runs, "b.md");
  ASSERT_TRUE(a && b);
  EXPECT_EQ(a->font, f.ctx.fonts().get(kHarmonySemibold, 13.5f));
  EXPECT_EQ(b->font, f.ctx.fonts().get(ui::kProportional, 13.5f));
  EXPECT_EQ(a->color, to_imgui(f.app.palette.text));
  EXPECT_EQ(b->color, to_imgui(f.app.palette.text));
  EXPECT_TRUE(active[0].Contains(a->pen + ImVec2(1, 1)));
}

TEST_F(FilePanel, AFolderClickShowsFromTheNextFrameOn) {
  dir.write("notes/x.md", "");
  choose(dir.path());
  struct Case {
    bool open_after;
  };
  for (const Case c : {Case{true}, Case{false}}) {
    const bool shown_before = shows("x.md");
    f.click(row_of("notes"));  // the last of these frames is the click's
    EXPECT_EQ(f.app.expanded_folders.contains(dir.path() / "notes"), c.open_after);
    EXPECT_EQ(shows("x.md"), shown_before);
    f.frame();
    EXPECT_EQ(shows("x.md"), c.open_after);
  }
}

TEST_F(FilePanel, AFileClickInASubFolderOpensItAndMakesTheFolderTheRoot) {
  dir.write("top.md", "");
  const fs::path file = dir.write("notes/x.md", "# x\n");
  choose(dir.path());
  f.click(row_of("notes"));
  settle();
  f.click(row_of("x.md"));
  EXPECT_EQ(f.app.current_file, file);
  EXPECT_EQ(f.app.document.text(), "# x\n");
  EXPECT_EQ(f.app.folder, dir.path() / "notes");
  f.frame();  // the folder's scan is taken in a frame of its own
  ASSERT_EQ(f.app.file_tree.size(), 1u);
  EXPECT_EQ(f.app.file_tree[0].name, "x.md");
  EXPECT_TRUE(f.app.expanded_folders.contains(dir.path() / "notes"));  // opening leaves them
  settle();
  EXPECT_FALSE(shows("top.md"));
  EXPECT_TRUE(shows("x.md"));
}

// A click on a file while the text is unsaved saves it first, and opens
// nothing while it stays unsaved.
TEST_F(FilePanel, AFileClickKeepsUnsavedText) {
  const fs::path file = dir.write("x.md", "file text");
  choose(dir.path());
  splice_document(f.app, 0, f.app.document.size(), "a typed paragraph");
  f.click(row_of("x.md"));  // asks first, with nothing saved yet
  EXPECT_EQ(saves, 0);
  EXPECT_EQ(f.app.pending_command, (PendingCommand{PendingCommand::Open, file}));
  EXPECT_EQ(f.app.document.text(), "a typed paragraph");
  EXPECT_TRUE(f.app.dirty);
  EXPECT_FALSE(f.app.current_file);
}

}  // namespace
}  // namespace ondrel
