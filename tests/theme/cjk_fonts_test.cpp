/*
 * Tests the table of Chinese font choices and the lookups over it: search by exact id, detection
 * of the first table path that exists, and a named choice that falls back to detection. Most tests
 * use CjkTableInFolder, the real rows with their paths moved into a temporary folder, so the files
 * written there decide what is found. The last test plants the table's relative paths below the
 * working folder and checks that detection and choice never report them.
 */
#include "theme/cjk_fonts.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "theme/cjk_table.hpp"
#include "support/temp_dir.hpp"

namespace ondrel {
namespace {

using test::TempDir;

using Table = test::CjkTableInFolder;

TEST(CjkFonts, TableHasTheEightChoicesInOrder) {
  const char* ids[] = {"harmonyos-sans-sc", "system", "microsoft-yahei", "simsun",
                       "simhei", "kaiti", "pingfang", "noto-sans-sc"};
  ASSERT_EQ(cjk_font_options.size(), 8u);
  for (std::size_t i = 0; i < 8; ++i) EXPECT_EQ(cjk_font_options[i].id, ids[i]);
  // The "system" row has no path, so there is no file to look for.
  EXPECT_EQ(cjk_font_options[1].path, "");
  EXPECT_EQ(cjk_font_options[1].name_zh, "系统默认（自动）");
  EXPECT_EQ(cjk_font_options[0].path, "/usr/share/fonts/truetype/harmonyos-sans/HarmonyOS_Sans_SC.ttf");
}

TEST(CjkFonts, FindMatchesIdsExactly) {
  EXPECT_EQ(find_cjk_option("simsun")->name_zh, "宋体");
  // Different case, a surrounding space, empty text and a prefix all miss, because the whole id
  // must match byte for byte.
  for (const char* other : {"SimSun", " simsun", "simsun ", "", "sim"}) {
    EXPECT_FALSE(find_cjk_option(other).has_value()) << other;
  }
}

TEST(CjkFonts, DetectTakesTheFirstExistingPathInTableOrder) {
  TempDir dir;
  const Table t(dir, ".ttf");
  // The folder is still empty, so no row's file exists.
  EXPECT_FALSE(detect_cjk_font(t.table()).has_value());
  dir.write("kaiti.ttf", "x");
  dir.write("simhei.ttf", "x");
  // simhei comes before kaiti in the table, so simhei wins even though kaiti was written first.
  EXPECT_EQ(detect_cjk_font(t.table()), t.path_of("simhei"));
  dir.write("harmonyos-sans-sc.ttf", "x");
  EXPECT_EQ(detect_cjk_font(t.table()), t.path_of("harmonyos-sans-sc"));
  // The text handed back is the table's own.
  EXPECT_EQ(detect_cjk_font(t.table())->data(), t.table()[0].path.data());
}

TEST(CjkFonts, AFolderAtATablePathCountsAsFound) {
  TempDir dir;
  const Table t(dir, ".ttf");
  // A directory counts as present, just as a file does.
  std::filesystem::create_directories(t.path_of("microsoft-yahei"));
  EXPECT_EQ(detect_cjk_font(t.table()), t.path_of("microsoft-yahei"));
}

TEST(CjkFonts, ChoiceFallsBackToTheSearch) {
  TempDir dir;
  const Table t(dir, ".ttf");
  dir.write("microsoft-yahei.ttf", "x");
  struct Case {
    const char* choice;
    bool simsun_present;
    const char* expected_id;
  };
  const Case cases[] = {
      {"simsun", true, "simsun"},            // the chosen file, whatever earlier rows hold
      {"simsun", false, "microsoft-yahei"},  // absent: first existing in table order
      {"system", true, "microsoft-yahei"},
      {"SimSun", true, "microsoft-yahei"},  // no row has that id: like "system"
      {"no-such-font", true, "microsoft-yahei"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.choice) + (c.simsun_present ? " with simsun" : " without simsun"));
    // Every case starts without simsun and writes it back only when asked. microsoft-yahei stays
    // present throughout and comes before simsun in the table.
    std::filesystem::remove(t.path_of("simsun"));
    if (c.simsun_present) dir.write("simsun.ttf", "x");
    EXPECT_EQ(cjk_font_for_choice(c.choice, t.table()), t.path_of(c.expected_id));
  }
}

}  // namespace
}  // namespace ondrel

namespace ondrel {
namespace {

// Restores the working folder when the test ends.
class InFolder {
 public:
  // Remembers the working folder and switches to `folder`. The destructor switches back, so a
  // failed assertion later in the test still restores it.
  explicit InFolder(const std::filesystem::path& folder) : before_(std::filesystem::current_path()) {
    std::filesystem::current_path(folder);
  }
  ~InFolder() { std::filesystem::current_path(before_); }

 private:
  std::filesystem::path before_;
};

TEST(CjkFonts, PathsOfAnotherSystemAreNeverLookedUpBelowTheWorkingFolder) {
  TempDir dir;
  std::vector<std::string_view> foreign;
  for (const CjkFontOption& row : cjk_font_options) {
    // This skips the row with no path and every absolute path. The remaining paths would resolve
    // against the working folder.
    if (row.path.empty() || std::filesystem::path(row.path).is_absolute()) continue;
    foreign.push_back(row.path);
    dir.write(std::string(row.path), "planted");  // e.g. C:/Windows/Fonts/msyh.ttc below the folder
  }
  ASSERT_FALSE(foreign.empty());  // the Windows rows, on this system
  const InFolder in(dir.path());
  // The planted file is reachable from the working folder, so a search that tried relative paths
  // would find it.
  ASSERT_TRUE(std::filesystem::exists("C:/Windows/Fonts/msyh.ttc"));
  const std::optional<std::string_view> found = detect_cjk_font();
  if (found) {
    // Whatever is found must be an absolute path, so it cannot be one of the files planted here.
    EXPECT_TRUE(std::filesystem::path(*found).is_absolute()) << *found;
  }
  for (const CjkFontOption& row : cjk_font_options) {
    if (row.path.empty() || std::filesystem::path(row.path).is_absolute()) continue;
    SCOPED_TRACE(std::string(row.id));
    EXPECT_EQ(cjk_font_for_choice(row.id), found);  // the row is absent: the search takes over
  }
}

}  // namespace
}  // namespace ondrel
