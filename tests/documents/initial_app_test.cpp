/*
 * Tests initial_app, which builds the starting App from the settings file. A fixture routes the
 * platform's settings-folder and dark-mode questions to fields of the test, backed by a temporary
 * folder. Each test writes a settings file, calls initial_app, and checks the welcome text,
 * palette and defaults, and that nothing new appears on disk. The dark-mode hook counts its calls,
 * so a test can check that the system is asked only when the theme is "system".
 */
#include "documents/initial_app.hpp"

#include <gtest/gtest.h>

#include "labels/labels.hpp"
#include "theme/palette.hpp"
#include "support/scoped_hooks.hpp"
#include "support/temp_dir.hpp"

namespace ondrel {
namespace {

namespace fs = std::filesystem;
using test::ScopedHooks;
using test::TempDir;

// Shared fixture: hooks_ answers the platform's questions from settings_folder_ and system_dark_,
// so a test changes those fields before calling initial_app.
class InitialAppTest : public ::testing::Test {
 protected:
  void write_settings(std::string_view text) { dir_.write("ondrel/settings.json", text); }
  // Counts every entry under the temporary folder, recursively, folders and files alike; a count
  // of 0 shows initial_app created nothing, not even a folder.
  std::size_t files_below() const {
    std::size_t n = 0;
    for ([[maybe_unused]] const auto& e : fs::recursive_directory_iterator(dir_.path())) ++n;
    return n;
  }

  TempDir dir_;
  // Declared after dir_ because its initializer reads dir_.path(), and members are initialized in
  // declaration order; a test sets it to nullopt to act as a platform with no settings folder.
  std::optional<fs::path> settings_folder_ = dir_.path() / "ondrel";
  bool system_dark_ = false;
  // Incremented by the dark-mode hook; reset before each case and compared with how many times the
  // system should be asked.
  int dark_questions_ = 0;
  ScopedHooks hooks_{platform::Hooks{
      .settings_folder = [this] { return settings_folder_; },
      .system_prefers_dark =
          [this] {
            ++dark_questions_;
            return system_dark_;
          },
  }};
};

TEST_F(InitialAppTest, LanguagePicksTheWelcomeDocument) {
  const std::pair<const char*, std::string_view> cases[] = {
      {R"({"language": "zh"})", welcome_zh},
      {R"({"language": "en"})", welcome_en},
      {R"({"theme": "dark"})", welcome_en},
      {"\xFF\xFE not even UTF-8", welcome_en},
  };
  // write_settings overwrites the same file each time, so each case sees only its own text; a file
  // without a language, or bytes that are not UTF-8, both fall back to English.
  for (const auto& [file, welcome] : cases) {
    SCOPED_TRACE(file);
    write_settings(file);
    EXPECT_EQ(initial_app().document.text(), welcome);
  }
}

TEST_F(InitialAppTest, ThemeResolvesThePalette) {
  const struct {
    const char* file;
    bool system_dark;
    bool expect_dark;
    int expect_questions;
  } cases[] = {
      {R"({"theme": "system"})", true, true, 1},
      {R"({"theme": "system"})", false, false, 1},
      {R"({"theme": "light"})", true, false, 0},
      {R"({"theme": "dark"})", false, true, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.file << " dark system: " << c.system_dark);
    write_settings(c.file);
    system_dark_ = c.system_dark;
    dark_questions_ = 0;
    // "system" asks the hook once and follows its answer; "light" and "dark" decide alone, and the
    // hook count stays 0.
    const App app = initial_app();
    EXPECT_EQ(app.is_dark, c.expect_dark);
    EXPECT_EQ(app.palette, c.expect_dark ? dark_palette : light_palette);
    EXPECT_EQ(dark_questions_, c.expect_questions);
  }
}

TEST_F(InitialAppTest, NoSettingsFolderStartsOnTheDefaults) {
  settings_folder_ = std::nullopt;
  // With no folder, system_dark_ keeps its false default, so the System theme resolves to the
  // light palette.
  const App app = initial_app();
  EXPECT_EQ(app.settings, Settings{});
  EXPECT_EQ(app.settings.theme, Theme::System);
  EXPECT_EQ(app.settings.font_size, 16.0f);
  EXPECT_EQ(app.document.text(), welcome_en);
  EXPECT_EQ(app.palette, light_palette);
}

TEST_F(InitialAppTest, StartsCleanAndWritesNothing) {
  const App app = initial_app();
  EXPECT_FALSE(app.dirty);
  EXPECT_EQ(app.status, StatusMessage{});
  EXPECT_EQ(app.status.kind, StatusMessage::Ready);
  EXPECT_FALSE(app.selection);
  EXPECT_FALSE(app.current_file);
  EXPECT_FALSE(app.folder);
  EXPECT_FALSE(app.applied_theme);
  EXPECT_FALSE(app.applied_font_family);
  EXPECT_EQ(app.applied_font_size, 0.0f);
  EXPECT_NE(app.parsed_revision, app.document.revision());  // so the first frame builds the preview
  EXPECT_FALSE(app.settings_open);
  EXPECT_FALSE(app.close_dialog_open);
  EXPECT_EQ(files_below(), 0u);  // not even the settings folder

  // The capitalised "Dark" is not accepted, so the defaults are used; the count of 2 is the ondrel
  // folder and the settings file, both written by the test.
  write_settings(R"({"theme": "Dark"})");  // a damaged file stays as it is
  const App again = initial_app();
  EXPECT_EQ(again.settings, Settings{});
  EXPECT_EQ(test::read_file(dir_.path() / "ondrel/settings.json"), R"({"theme": "Dark"})");
  EXPECT_EQ(files_below(), 2u);
}

}  // namespace
}  // namespace ondrel
