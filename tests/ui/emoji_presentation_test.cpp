// The emoji-presentation table against the Unicode data ICU ships.
#include "ui/emoji_presentation.hpp"

#include <gtest/gtest.h>
#include <unicode/uchar.h>

namespace ui {
namespace {

TEST(EmojiPresentation, TheTableIsUnicodesEmojiPresentation) {
  // ICU of Debian 12 carries Unicode 15.0, the table's version.
  ASSERT_GE(U_ICU_VERSION_MAJOR_NUM, 72);
  int differing = 0;
  for (char32_t c = 0; c <= 0x10FFFF; ++c) {
    const bool expected = u_hasBinaryProperty(static_cast<UChar32>(c), UCHAR_EMOJI_PRESENTATION) != 0;
    if (emoji_by_default(c) != expected && ++differing <= 10)
      ADD_FAILURE() << std::hex << "U+" << static_cast<unsigned>(c);
  }
  EXPECT_EQ(differing, 0);
}

TEST(EmojiPresentation, TheSelectorDrawsNothingAndAsksForTheEmojiPresentation) {
  struct Case {
    char32_t c;
    bool selector_follows;
    char32_t key;
  } cases[] = {
      {'a', false, 'a'},
      {'a', true, 'a' | kEmojiGlyphBit},
      {0x2600, false, 0x2600},                   // ☀: text by default
      {0x2600, true, 0x2600 | kEmojiGlyphBit},   // ☀️
      {0x26A1, false, 0x26A1 | kEmojiGlyphBit},  // ⚡: emoji by default
      {0x1F600, false, 0x1F600 | kEmojiGlyphBit},
      {kEmojiSelector, false, 0},
      {0x4E2D, false, 0x4E2D},  // 中
  };
  for (const Case& c : cases)
    EXPECT_EQ(glyph_key(c.c, c.selector_follows), c.key) << std::hex << static_cast<unsigned>(c.c);
  EXPECT_TRUE(emoji_selector_at("a\xEF\xB8\x8F", 1));
  EXPECT_FALSE(emoji_selector_at("a\xEF\xB8", 1));  // cut short
  EXPECT_FALSE(emoji_selector_at("a", 1));
}

}  // namespace
}  // namespace ui
