/*
 * Tests the font manager through a headless context, where `frame` runs one frame and `settle` is
 * used before checks that need the atlas already built. The checks cover several behaviours: sizes
 * asked for during a frame are baked for the next one, characters passed to `note_text` reach the
 * atlas, unknown families resolve to the proportional font, and faces that cannot be read are
 * removed on `install`. Later tests add a Chinese face mapped from disk. They check that new
 * glyphs join the existing font without a full rebuild, that faces are closed between bakes, and
 * that U+FFFD is added only to fonts that miss a character.
 */
#include "ui/font_manager.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "ui/headless.hpp"

namespace ui {
namespace {

// The first frame gets some other font plus a repaint request, and the second gets the 23.5 font.
// A third request of a size already baked must leave `rebuild_count` where it was.
TEST(Fonts, BakesAskedSizesBetweenFrames) {
  test::Headless h;
  ImFont* first = nullptr;
  h.frame([&] { first = h.ctx.fonts().get(kProportional, 23.5f); });
  EXPECT_NE(first->FontSize, 23.5f);  // stand-in during the frame that asked
  EXPECT_TRUE(h.ctx.repaint_requested());
  ImFont* baked = nullptr;
  h.frame([&] { baked = h.ctx.fonts().get(kProportional, 23.5f); });
  EXPECT_FLOAT_EQ(baked->FontSize, 23.5f);
  // Read after the bake, so any change seen below comes from the third frame alone.
  const int rebuilds = h.ctx.fonts().rebuild_count();
  h.frame([&] { h.ctx.fonts().get(kProportional, 23.5f); });
  EXPECT_EQ(h.ctx.fonts().rebuild_count(), rebuilds);  // nothing new: no rebuild
}

TEST(Fonts, NotedCharactersJoinTheAtlas) {
  test::Headless h;
  h.settle([&] { h.ctx.fonts().get(kProportional, 16); });
  // Outside a frame, after settling, `get` returns the font already baked at 16, so its glyphs can
  // be checked before anything is noted.
  ImFont* font = h.ctx.fonts().get(kProportional, 16);
  EXPECT_EQ(font->FindGlyphNoFallback(0x2603), nullptr);  // ☃ not yet seen
  // Noted between frames, the character is only looked for after the next frame has baked it.
  h.ctx.fonts().note_text("snow \xE2\x98\x83");
  h.frame([&] { font = h.ctx.fonts().get(kProportional, 16); });
  EXPECT_NE(font->FindGlyphNoFallback(0x2603), nullptr);
  EXPECT_NE(font->FindGlyphNoFallback(0x0416), nullptr);  // Cyrillic is always there
}

TEST(Fonts, UnknownFamilyFallsBackToProportional) {
  test::Headless h;
  ImFont* a = nullptr;
  ImFont* b = nullptr;
  h.settle([&] {
    a = h.ctx.fonts().get("no-such-family", 15);
    b = h.ctx.fonts().get(kProportional, 15);
  });
  // The same `ImFont` pointer, not merely a font of the same size.
  EXPECT_EQ(a, b);
}

TEST(Fonts, UnreadableFaceIsDroppedInsteadOfFailingTheAtlas) {
  test::Headless h;
  FontDefinitions defs = FontManager::default_definitions();
  static const unsigned char kGarbage[] = "not a font at all";
  // The size comes from `sizeof`, so the terminating NUL is counted. Appending the face to the
  // proportional family makes `install` deal with it.
  defs.data["broken"] = FontData{{kGarbage, sizeof kGarbage}, {}, 0};
  defs.families[kProportional].push_back("broken");
  h.ctx.fonts().install(defs);
  // The unreadable face is taken out of the definitions rather than kept to fail the atlas build.
  EXPECT_FALSE(h.ctx.fonts().definitions().data.contains("broken"));
  ImFont* font = nullptr;
  h.settle([&] { font = h.ctx.fonts().get(kProportional, 16); });
  // The default faces still supply 'A' once the broken one is gone.
  EXPECT_NE(font->FindGlyphNoFallback('A'), nullptr);
}

}  // namespace
}  // namespace ui

namespace ui {
namespace {

// A Chinese face for the toolkit's own tests; the package is part of the
// project's dependencies.
constexpr const char* kChineseFace = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc";

// Copies the default definitions and adds the face file under "chinese" at the end of the
// proportional family. `value()` throws, failing the test, when `map_file` gives no data.
FontDefinitions with_chinese_face(FontManager& fonts) {
  FontDefinitions defs = FontManager::default_definitions();
  defs.data["chinese"] = fonts.map_file(kChineseFace).value();
  defs.families[kProportional].push_back("chinese");
  return defs;
}

TEST(Fonts, NewCharactersJoinTheBuiltAtlasInPlace) {
  test::Headless h;
  h.ctx.fonts().install(with_chinese_face(h.ctx.fonts()));
  ASSERT_TRUE(h.ctx.fonts().definitions().data.contains("chinese"));
  ImFont* before = nullptr;
  h.settle([&] { before = h.ctx.fonts().get(kProportional, 16); });
  // Taken after settling, so the in-place addition of 中 below must leave this count unchanged.
  const int full_builds = h.ctx.fonts().full_rebuild_count();
  EXPECT_EQ(before->FindGlyphNoFallback(0x4E2D), nullptr);  // 中 not seen yet

  h.ctx.fonts().note_text("\xE4\xB8\xAD");  // 中
  ImFont* after = nullptr;
  h.frame([&] { after = h.ctx.fonts().get(kProportional, 16); });
  EXPECT_EQ(after, before);  // same font, glyph added in place
  EXPECT_EQ(h.ctx.fonts().full_rebuild_count(), full_builds);
  const ImFontGlyph* glyph = after->FindGlyphNoFallback(0x4E2D);
  ASSERT_NE(glyph, nullptr);
  EXPECT_TRUE(glyph->Visible);
  // Only what was drawn is rasterised: 一 was never written.
  EXPECT_EQ(after->FindGlyphNoFallback(0x4E00), nullptr);
  // Earlier glyphs keep working after the addition.
  EXPECT_NE(after->FindGlyphNoFallback('A'), nullptr);
  // Tab advances four spaces; checked after the addition to show that derived metrics survive it.
  EXPECT_EQ(after->FindGlyph('\t')->AdvanceX, after->FindGlyph(' ')->AdvanceX * 4);
}

// A fresh context bakes 文 from the start and records its metrics. A second context bakes without
// it, notes it afterwards, and must produce identical metrics while leaving the faces closed.
TEST(Fonts, FacesCloseBetweenBakesAndReopenAlikeForNewCharacters) {
  struct Metrics {
    float advance, x0, y0, x1, y1;
    bool operator==(const Metrics&) const = default;
  };
  // Compared with the defaulted `==`, so advance and all four corners must match exactly as
  // floats.
  const auto metrics = [](const ImFontGlyph* g) { return Metrics{g->AdvanceX, g->X0, g->Y0, g->X1, g->Y1}; };
  Metrics expected{};
  {
    test::Headless fresh;
    fresh.ctx.fonts().install(with_chinese_face(fresh.ctx.fonts()));
    fresh.ctx.fonts().note_text("\xE6\x96\x87");  // 文
    ImFont* font = nullptr;
    fresh.settle([&] { font = fresh.ctx.fonts().get(kProportional, 16); });
    ASSERT_NE(font->FindGlyphNoFallback(0x6587), nullptr);
    expected = metrics(font->FindGlyphNoFallback(0x6587));
  }

  test::Headless h;
  h.ctx.fonts().install(with_chinese_face(h.ctx.fonts()));
  ImFont* font = nullptr;
  h.settle([&] { font = h.ctx.fonts().get(kProportional, 16); });
  // After settling, no face stays open between bakes.
  EXPECT_FALSE(h.ctx.fonts().glyph_atlas().faces_open());

  const int full_builds = h.ctx.fonts().full_rebuild_count();
  h.ctx.fonts().note_text("\xE6\x96\x87");
  h.frame([&] { font = h.ctx.fonts().get(kProportional, 16); });
  EXPECT_EQ(h.ctx.fonts().full_rebuild_count(), full_builds);
  const ImFontGlyph* glyph = font->FindGlyphNoFallback(0x6587);
  ASSERT_NE(glyph, nullptr);
  EXPECT_TRUE(glyph->Visible);
  EXPECT_EQ(metrics(glyph), expected);
  EXPECT_FALSE(h.ctx.fonts().glyph_atlas().faces_open());
}

TEST(Fonts, CharactersNoFaceHasStayMissingWithoutHarm) {
  test::Headless h;
  ImFont* font = nullptr;
  h.settle([&] { font = h.ctx.fonts().get(kProportional, 16); });
  h.ctx.fonts().note_text("\xE4\xB8\xAD");  // no Chinese face installed
  h.frame([&] { font = h.ctx.fonts().get(kProportional, 16); });
  // With no face holding 中, it stays absent from the font's own glyphs after the frame.
  EXPECT_EQ(font->FindGlyphNoFallback(0x4E2D), nullptr);
  EXPECT_NE(font->FindGlyph(0x4E2D), nullptr);  // the replacement glyph stands in
}

// The toolkit's lookup table runs up to a font's highest code point, so
// the replacement character (U+FFFD) in every font would cost each one 64K
// entries; it joins the fonts that miss a character, built or not.
TEST(Fonts, TheReplacementJoinsOnlyTheFontsThatMissACharacter) {
  test::Headless h;
  ImFont* plain = nullptr;
  h.settle([&] { plain = h.ctx.fonts().get(kProportional, 16); });
  // A lookup table this short shows the font was not extended up to U+FFFD.
  EXPECT_LT(plain->IndexLookup.Size, 0x3000);
  EXPECT_EQ(plain->FindGlyphNoFallback(0xFFFD), nullptr);

  // Noting with a `FontSpec` targets one font: the built 16 and the not yet built 21.
  h.ctx.fonts().note_text("\xE4\xB8\xAD", FontSpec{kProportional, 16});  // no Chinese face installed
  h.ctx.fonts().note_text("\xE4\xB8\xAD", FontSpec{kProportional, 21});  // a font not built yet
  ImFont* larger = nullptr;
  h.settle([&] {
    plain = h.ctx.fonts().get(kProportional, 16);
    larger = h.ctx.fonts().get(kProportional, 21);
  });
  for (ImFont* font : {plain, larger}) {
    ASSERT_NE(font->FindGlyphNoFallback(0xFFFD), nullptr);
    // The missing 中 resolves to that font's own U+FFFD glyph in both sizes.
    EXPECT_EQ(font->FindGlyph(0x4E2D), font->FindGlyphNoFallback(0xFFFD));
  }
  h.ctx.fonts().note_text("\xFF", FontSpec{kProportional, 30});  // a broken byte draws as U+FFFD
  ImFont* broken = nullptr;
  h.settle([&] { broken = h.ctx.fonts().get(kProportional, 30); });
  EXPECT_NE(broken->FindGlyphNoFallback(0xFFFD), nullptr);
}

// 13.0 and 13.9 must give two fonts, with ten M's wider in the larger, so 13.9 is not baked as 13.
TEST(Fonts, FractionalSizesAreBakedAtTheirOwnSize) {
  test::Headless h;
  ImFont* small = nullptr;
  ImFont* larger = nullptr;
  h.settle([&] {
    small = h.ctx.fonts().get(kProportional, 13.0f);
    larger = h.ctx.fonts().get(kProportional, 13.9f);
  });
  ASSERT_NE(small, larger);
  EXPECT_LT(small->CalcTextSizeA(small->FontSize, FLT_MAX, 0, "MMMMMMMMMM").x,
            larger->CalcTextSizeA(larger->FontSize, FLT_MAX, 0, "MMMMMMMMMM").x);
}

}  // namespace
}  // namespace ui
