/*
 * Tests how refresh_fonts installs the program's font families. The embedded faces lead the
 * proportional families, a Chinese fallback found through a table of paths in a temporary folder
 * is appended as "cjk" to every family, and an emoji face, when installed, ends every list. The
 * cases write real face bytes, so the installed "cjk" bytes show which file was read. Further
 * tests check that a refresh reinstalls only when the choice changes, that labels take Chinese
 * glyphs from the fallback, that the simplified face of a collection is chosen, and that a
 * drive-letter path below the working folder is never read.
 */
#include "widgets/program_fonts.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "assets/assets.hpp"
#include "ui/headless.hpp"
#include "ui/text.hpp"
#include "theme/cjk_table.hpp"
#include "support/temp_dir.hpp"

namespace ondrel {
namespace {

using test::TempDir;
using Families = std::map<std::string, std::vector<std::string>>;

// Two real faces of different content, so a test can tell which file "cjk"
// holds: a Chinese face, and DejaVu Sans standing in for another one.
std::string chinese_face() { return test::read_file("/usr/share/fonts/truetype/wqy/wqy-microhei.ttc"); }
// A face that is not Chinese, so a "cjk" holding these bytes shows that the wrong file was taken.
std::string other_face() {
  const auto bytes = assets::find("DejaVuSans.ttf");
  return {reinterpret_cast<const char*>(bytes->data()), bytes->size()};
}

// The proportional family is harmony, then the toolkit's own proportional list; monospace keeps
// the toolkit's list; each weight family is its own face, then that same proportional list. "cjk"
// is appended before "emoji", so when both are present the fallback comes second to last.
Families expected_families(bool with_cjk) {
  const std::vector<std::string> toolkit = ui::FontManager::default_definitions().families[ui::kProportional];
  const std::vector<std::string> mono = ui::FontManager::default_definitions().families[ui::kMonospace];
  Families f;
  f[ui::kProportional] = {"harmony"};
  f[ui::kProportional].insert(f[ui::kProportional].end(), toolkit.begin(), toolkit.end());
  f[ui::kMonospace] = mono;
  for (const char* named : {"harmony-medium", "harmony-semibold", "harmony-bold"}) {
    f[named] = {named};
    f[named].insert(f[named].end(), toolkit.begin(), toolkit.end());
  }
  if (with_cjk) {
    for (auto& [name, list] : f) list.push_back("cjk");
  }
  // The emoji face, when installed, ends every family.
  if (std::filesystem::exists(kEmojiFile)) {
    for (auto& [name, list] : f) list.push_back("emoji");
  }
  return f;
}

struct Installed {
  Families families;
  std::string cjk;  // the bytes "cjk" holds; empty without it
};

// Runs one refresh in a fresh context and app, so nothing carries over from an earlier case, and
// returns what was installed.
Installed refresh_with(const test::CjkTableInFolder& table, const std::string& choice) {
  ui::test::Headless h;
  App app;
  app.settings.font_family = choice;
  refresh_fonts(app, h.ctx, table.table());
  // The applied choice is recorded even when its file is missing or no row has the id.
  EXPECT_EQ(app.applied_font_family, choice);
  const ui::FontDefinitions& d = h.ctx.fonts().definitions();
  Installed out{d.families, {}};
  if (auto it = d.data.find("cjk"); it != d.data.end()) {
    out.cjk.assign(reinterpret_cast<const char*>(it->second.bytes.data()), it->second.bytes.size());
  }
  for (const char* name : {"harmony", "harmony-medium", "harmony-semibold", "harmony-bold"}) {
    EXPECT_TRUE(d.data.contains(name)) << name;
    EXPECT_EQ(d.data.at(name).keeper, nullptr) << name;  // the embedded bytes, not a copy
  }
  return out;
}

TEST(ProgramFonts, FamiliesFollowTheFallbackFileThatIsFound) {
  enum class Holds { Nothing, Chinese };
  struct Case {
    const char* name;
    std::vector<std::pair<const char*, bool>> files;  // file, Chinese (else another face)
    std::vector<const char*> folders;
    const char* choice;
    Holds cjk;
  };
  // Each case lists the files written (Chinese face or the other one), folders created at table
  // paths, the chosen id, and whether "cjk" must end up holding the Chinese bytes.
  const Case cases[] = {
      {"no fallback file", {}, {}, "system", Holds::Nothing},
      {"the chosen file, whatever earlier rows hold",
       {{"harmonyos-sans-sc.ttc", false}, {"simsun.ttc", true}}, {}, "simsun", Holds::Chinese},
      {"the chosen file absent", {{"microsoft-yahei.ttc", true}, {"kaiti.ttc", false}}, {}, "simsun", Holds::Chinese},
      {"an id in other case", {{"microsoft-yahei.ttc", true}, {"kaiti.ttc", false}}, {}, "SimSun", Holds::Chinese},
      {"an id no row has", {{"microsoft-yahei.ttc", true}}, {}, "no-such-font", Holds::Chinese},
      {"a folder at a table path", {{"noto-sans-sc.ttc", true}}, {"harmonyos-sans-sc.ttc"}, "system", Holds::Nothing},
  };
  const std::string chinese = chinese_face();
  const std::string other = other_face();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    // The table's rows point into dir, so only files written in this case can be found.
    const test::CjkTableInFolder table(dir, ".ttc");
    for (const auto& [file, is_chinese] : c.files) dir.write(file, is_chinese ? chinese : other);
    for (const char* folder : c.folders) std::filesystem::create_directories(dir.path() / folder);
    const Installed got = refresh_with(table, c.choice);
    EXPECT_EQ(got.families, expected_families(c.cjk == Holds::Chinese));
    // Exact bytes are compared, so Nothing requires no "cjk" data at all and Chinese requires the
    // Chinese file and not the other face.
    EXPECT_EQ(got.cjk, c.cjk == Holds::Chinese ? chinese : std::string());
  }
}

TEST(ProgramFonts, RefreshInstallsOnlyWhenTheChoiceChanged) {
  TempDir dir;
  const test::CjkTableInFolder table(dir, ".ttc");
  ui::test::Headless h;
  App app;
  refresh_fonts(app, h.ctx, table.table());
  dir.write("simsun.ttc", chinese_face());
  // A refresh with an unchanged choice skips the search, so the file written after the first
  // refresh stays unseen.
  refresh_fonts(app, h.ctx, table.table());  // same choice: the new file is not seen
  EXPECT_FALSE(h.ctx.fonts().definitions().data.contains("cjk"));
  // Changing the choice makes the next refresh search again and install the file now present.
  app.settings.font_family = "simsun";
  refresh_fonts(app, h.ctx, table.table());
  EXPECT_TRUE(h.ctx.fonts().definitions().data.contains("cjk"));
}

TEST(ProgramFonts, ChineseLabelsTakeTheirGlyphsFromTheFallbackFile) {
  TempDir dir;
  const test::CjkTableInFolder table(dir, ".ttc");
  dir.write("noto-sans-sc.ttc", chinese_face());
  ui::test::Headless h;
  App app;
  refresh_fonts(app, h.ctx, table.table());
  const std::string text = "打开文件夹";
  // Monospace at a fractional size as well, since "cjk" is appended to every family and not only
  // the proportional ones.
  const ui::FontSpec fonts[] = {{ui::kProportional, 16}, {"harmony-semibold", 13}, {ui::kMonospace, 14.72f}};
  // The labels are drawn before the glyph lookups below.
  h.settle([&] {
    for (const auto& font : fonts) ui::label(h.ctx, text, font, IM_COL32_WHITE);
  });
  for (const auto& wanted : fonts) {
    SCOPED_TRACE(wanted.family);
    ImFont* font = h.ctx.fonts().get(wanted.family, wanted.size);
    for (char32_t c : {U'打', U'开', U'文', U'件', U'夹'}) {
      EXPECT_NE(font->FindGlyphNoFallback(static_cast<ImWchar>(c)), nullptr) << static_cast<unsigned>(c);
    }
  }
}

TEST(ProgramFonts, WithoutAFallbackChineseTextDrawsAndNothingIsSaid) {
  TempDir dir;
  const test::CjkTableInFolder table(dir, ".ttc");
  // Both streams are captured before the context is made, so messages from setup, refresh or
  // drawing would all be caught.
  testing::internal::CaptureStderr();
  testing::internal::CaptureStdout();
  ui::test::Headless h;
  App app;
  refresh_fonts(app, h.ctx, table.table());
  h.settle([&] { ui::label(h.ctx, "打开 Open", {ui::kProportional, 16}, IM_COL32_WHITE); });
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  ImFont* font = h.ctx.fonts().get(ui::kProportional, 16);
  // No glyph of its own for this code point, yet the Latin letter is there: the label drew without
  // the fallback and without any message.
  EXPECT_EQ(font->FindGlyphNoFallback(0x6253), nullptr);
  EXPECT_NE(font->FindGlyphNoFallback('O'), nullptr);
}

}  // namespace
}  // namespace ondrel

#include <ft2build.h>
#include FT_FREETYPE_H

namespace ondrel {
namespace {

// A collection installed system-wide; the test below skips when it is absent.
constexpr const char* kNotoCjk = "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc";

// The family name and the left bearing of `c` at `pixels`, straight from
// FreeType, of one face of a file.
struct FaceFacts {
  std::string family;
  int left = 0;
};
// Opens a fresh FreeType library for each call and loads face `index` from the bytes in memory.
// When the face fails to open, the result keeps an empty family and a left of 0.
FaceFacts face_facts(const std::string& bytes, int index, char32_t c, int pixels) {
  FT_Library library = nullptr;
  FT_Init_FreeType(&library);
  FT_Face face = nullptr;
  FaceFacts facts;
  if (FT_New_Memory_Face(library, reinterpret_cast<const FT_Byte*>(bytes.data()), static_cast<FT_Long>(bytes.size()),
                         index, &face) == 0) {
    facts.family = face->family_name;
    // FreeType sizes are 26.6 fixed point, so 32 pixels is a height of 2048; a width of 0 takes
    // the same value as the height.
    FT_Size_RequestRec request{FT_SIZE_REQUEST_TYPE_REAL_DIM, 0, pixels * 64, 0, 0};
    FT_Request_Size(face, &request);
    // Embedded bitmaps are skipped, so the left bearing comes from the rendered outline.
    FT_Load_Char(face, c, FT_LOAD_RENDER | FT_LOAD_NO_BITMAP);
    facts.left = face->glyph->bitmap_left;
    FT_Done_Face(face);
  }
  FT_Done_FreeType(library);
  return facts;
}

TEST(ProgramFonts, ChineseIsDrawnFromTheSimplifiedFaceOfACollectionWhoseFirstFaceIsJapanese) {
  if (!std::filesystem::exists(kNotoCjk)) GTEST_SKIP() << "fonts-noto-cjk is not installed";
  const std::string bytes = test::read_file(kNotoCjk);
  const FaceFacts first = face_facts(bytes, 0, U'：', 32);
  ASSERT_EQ(first.family, "Noto Sans CJK JP");  // the fixture: face 0 is Japanese
  int simplified = -1;
  // Searches at most the first ten faces and stops at the first simplified one; the assertion
  // below also rules out face 0.
  for (int i = 0; i < 10 && simplified < 0; ++i) {
    if (face_facts(bytes, i, U'：', 32).family == "Noto Sans CJK SC") simplified = i;
  }
  ASSERT_GT(simplified, 0);
  const FaceFacts sc = face_facts(bytes, simplified, U'：', 32);
  ASSERT_NE(sc.left, first.left);  // the Japanese colon is centred, the Chinese one sits left

  TempDir dir;
  const test::CjkTableInFolder table(dir, ".ttc");
  // The link sits at the table's path for that row, so the refresh reads the real collection
  // through it.
  std::filesystem::create_symlink(kNotoCjk, table.path_of("noto-sans-sc"));
  ui::test::Headless h;
  App app;
  refresh_fonts(app, h.ctx, table.table());
  ASSERT_TRUE(h.ctx.fonts().definitions().data.contains("cjk"));
  // The installed "cjk" must name the simplified face of the collection, not face 0.
  EXPECT_EQ(h.ctx.fonts().definitions().data.at("cjk").face_index, simplified);

  const ui::FontSpec font{ui::kProportional, 32};
  h.settle([&] { ui::label(h.ctx, "角：", font, IM_COL32_WHITE); });
  const ImFontGlyph* colon = h.ctx.font(font)->FindGlyphNoFallback(0xFF1A);
  ASSERT_NE(colon, nullptr);
  // The built font's glyph starts at the left bearing FreeType gives for the simplified face, and
  // that bearing differs from face 0's, so the glyph came from that face.
  EXPECT_EQ(static_cast<int>(colon->X0), sc.left);
}

// Restores the working folder when the test ends.
struct InFolder {
  // Saves the working folder before switching to `folder`; the destructor switches back.
  explicit InFolder(const std::filesystem::path& folder) : before(std::filesystem::current_path()) {
    std::filesystem::current_path(folder);
  }
  ~InFolder() { std::filesystem::current_path(before); }
  std::filesystem::path before;
};

TEST(ProgramFonts, AWindowsPathBelowTheWorkingFolderIsNeverRead) {
  TempDir dir;
  const std::string planted = other_face();  // a real face, so it would load if read
  // The path is written below dir as nested folders, so a lookup resolving it against the working
  // folder would find a loadable face.
  dir.write("C:/Windows/Fonts/msyh.ttc", planted);
  // Declared after dir, so it is destroyed first and the working folder is restored before the
  // temporary folder goes away.
  const InFolder in(dir.path());
  for (const char* choice : {"microsoft-yahei", "system"}) {
    SCOPED_TRACE(choice);
    ui::test::Headless h;
    App app;
    app.settings.font_family = choice;
    // Without a table argument the refresh uses the program's own table.
    refresh_fonts(app, h.ctx);
    const ui::FontDefinitions& d = h.ctx.fonts().definitions();
    // Having no "cjk" at all passes; when one is installed, its bytes must not be the planted
    // face.
    if (const auto it = d.data.find("cjk"); it != d.data.end()) {
      const std::string_view held(reinterpret_cast<const char*>(it->second.bytes.data()), it->second.bytes.size());
      EXPECT_NE(held, planted);
    }
  }
}

}  // namespace
}  // namespace ondrel
