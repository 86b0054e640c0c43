#pragma once
// Which characters draw as emoji. A character whose default presentation is
// emoji, or that U+FE0F (the emoji presentation selector) follows, draws from
// a colour face when the font has one; the selector itself draws nothing.
// Flags and joined sequences need text shaping and are not handled.
#include <string_view>

namespace ui {

inline constexpr char32_t kEmojiSelector = 0xFE0F;
// Set in a glyph key: the character in its emoji presentation (kept in the bits the
// toolkit's 30-bit code point leaves free).
inline constexpr char32_t kEmojiGlyphBit = 0x40000000;

bool emoji_in_table(char32_t c);

// Unicode's Emoji_Presentation property (Unicode 15.0).
inline bool emoji_by_default(char32_t c) {
  // Most text (Latin, Chinese) lies outside both blocks the table spans.
  if (c < 0x231A || (c > 0x2B55 && c < 0x1F004) || c > 0x1FAF8) return false;
  return emoji_in_table(c);
}

// Whether U+FE0F starts at byte `pos` of `text`.
inline bool emoji_selector_at(std::string_view text, std::size_t pos) {
  // Asked for every character laid out: the first byte decides almost always.
  return pos + 3 <= text.size() && text[pos] == '\xEF' && text[pos + 1] == '\xB8' && text[pos + 2] == '\x8F';
}

// The key of the glyph that draws `c`: c itself, c | kEmojiGlyphBit, or 0 for
// nothing (U+FE0F).
inline char32_t glyph_key(char32_t c, bool selector_follows) {
  if (c == kEmojiSelector) return 0;
  return selector_follows || emoji_by_default(c) ? c | kEmojiGlyphBit : c;
}

}  // namespace ui
