#include "theme/cjk_fonts.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/temp_dir.hpp"

namespace ondrel {
namespace {

using test::TempDir;

// The real table's ids and names, with the paths moved into a folder of the
// test's own.
class Table {
 public:
  explicit Table(const TempDir& dir) {
    for (const CjkFontOption& row : cjk_font_options) {
      paths_.push_back(row.path.empty() ? std::string() : (dir.path() / (std::string(row.id) + ".ttf")).string());
    }
    for (std::size_t i = 0; i < cjk_font_options.size(); ++i) {
      CjkFontOption row = cjk_font_options[i];
      row.path = paths_[i];
      rows_.push_back(row);
    }
  }
  CjkFontTable table() const { return rows_; }
  const std::string& path_of(std::string_view id) const {
    for (std::size_t i = 0; i < rows_.size(); ++i) {
      if (rows_[i].id == id) return paths_[i];
    }
    return paths_.front();
  }

 private:
  std::vector<std::string> paths_;  // the rows point into these
  std::vector<CjkFontOption> rows_;
};

TEST(CjkFonts, TableHasTheEightChoicesInOrder) {
  const char* ids[] = {"harmonyos-sans-sc", "system", "microsoft-yahei", "simsun",
                       "simhei", "kaiti", "pingfang", "noto-sans-sc"};
  ASSERT_EQ(cjk_font_options.size(), 8u);
  for (std::size_t i = 0; i < 8; ++i) EXPECT_EQ(cjk_font_options[i].id, ids[i]);
  EXPECT_EQ(cjk_font_options[1].path, "");
  EXPECT_EQ(cjk_font_options[1].name_zh, "系统默认（自动）");
  EXPECT_EQ(cjk_font_options[0].path, "/usr/share/fonts/truetype/harmonyos-sans/HarmonyOS_Sans_SC.ttf");
}

TEST(CjkFonts, FindMatchesIdsExactly) {
  EXPECT_EQ(find_cjk_option("simsun")->name_zh, "宋体");
  for (const char* other : {"SimSun", " simsun", "simsun ", "", "sim"}) {
    EXPECT_FALSE(find_cjk_option(other).has_value()) << other;
  }
}

TEST(CjkFonts, DetectTakesTheFirstExistingPathInTableOrder) {
  TempDir dir;
  const Table t(dir);
  EXPECT_FALSE(detect_cjk_font(t.table()).has_value());
  dir.write("kaiti.ttf", "x");
  dir.write("simhei.ttf", "x");
  EXPECT_EQ(detect_cjk_font(t.table()), t.path_of("simhei"));
  dir.write("harmonyos-sans-sc.ttf", "x");
  EXPECT_EQ(detect_cjk_font(t.table()), t.path_of("harmonyos-sans-sc"));
  // The text handed back is the table's own.
  EXPECT_EQ(detect_cjk_font(t.table())->data(), t.table()[0].path.data());
}

TEST(CjkFonts, AFolderAtATablePathCountsAsFound) {
  TempDir dir;
  const Table t(dir);
  std::filesystem::create_directories(t.path_of("microsoft-yahei"));
  EXPECT_EQ(detect_cjk_font(t.table()), t.path_of("microsoft-yahei"));
}

TEST(CjkFonts, ChoiceFallsBackToTheSearch) {
  TempDir dir;
  const Table t(dir);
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
    std::filesystem::remove(t.path_of("simsun"));
    if (c.simsun_present) dir.write("simsun.ttf", "x");
    EXPECT_EQ(cjk_font_for_choice(c.choice, t.table()), t.path_of(c.expected_id));
  }
}

}  // namespace
}  // namespace ondrel
