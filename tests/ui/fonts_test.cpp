/*
 * Tests the font manager in a headless context: sizes are baked between frames, noted characters
 * join the atlas, unknown families fall back to the proportional one, and unreadable faces are
 * dropped on install.
 */
#include "ui/fonts.hpp"

#include <gtest/gtest.h>

#include "headless.hpp"

namespace ui {
namespace {

TEST(Fonts, BakesAskedSizesBetweenFrames) {
  test::Headless h;
  ImFont* first = nullptr;
  h.frame([&] { first = h.ctx.fonts().get(kProportional, 23.5f); });
  EXPECT_NE(first->FontSize, 23.5f);  // stand-in during the frame that asked
  EXPECT_TRUE(h.ctx.repaint_requested());
  ImFont* baked = nullptr;
  h.frame([&] { baked = h.ctx.fonts().get(kProportional, 23.5f); });
  EXPECT_FLOAT_EQ(baked->FontSize, 23.5f);
  // Taken after the bake, so only the next frame could raise it.
  const int rebuilds = h.ctx.fonts().rebuild_count();
  h.frame([&] { h.ctx.fonts().get(kProportional, 23.5f); });
  EXPECT_EQ(h.ctx.fonts().rebuild_count(), rebuilds);  // nothing new: no rebuild
}

TEST(Fonts, NotedCharactersJoinTheAtlas) {
  test::Headless h;
  h.settle([&] { h.ctx.fonts().get(kProportional, 16); });
  // Outside any frame after settling, `get` gives the font already baked at 16.
  ImFont* font = h.ctx.fonts().get(kProportional, 16);
  EXPECT_EQ(font->FindGlyphNoFallback(0x2603), nullptr);  // ☃ not yet seen
  // Noted between frames; the glyph is expected only after the following frame.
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
  // Same pointer: the unknown family reuses the proportional font itself.
  EXPECT_EQ(a, b);
}

TEST(Fonts, UnreadableFaceIsDroppedInsteadOfFailingTheAtlas) {
  test::Headless h;
  FontDefinitions defs = FontManager::default_definitions();
  static const unsigned char kGarbage[] = "not a font at all";
  // The size from `sizeof` includes the terminating NUL.
  defs.data["broken"] = FontData{{kGarbage, sizeof kGarbage}, {}, 0};
  defs.families[kProportional].push_back("broken");
  h.ctx.fonts().install(defs);
  // `install` removes the unreadable entry instead of failing the atlas build.
  EXPECT_FALSE(h.ctx.fonts().definitions().data.contains("broken"));
  ImFont* font = nullptr;
  h.settle([&] { font = h.ctx.fonts().get(kProportional, 16); });
  EXPECT_NE(font->FindGlyphNoFallback('A'), nullptr);
}

}  // namespace
}  // namespace ui
