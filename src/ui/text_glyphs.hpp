#pragma once
// Measuring and drawing UTF-8 text with every code point the faces have.
// The toolkit's own text functions stop at U+FFFF and know one texture; text
// that holds characters above it, or colour glyphs, goes through here, and
// all other text through the toolkit as before, so both measure alike.
#include <imgui.h>

#include <string_view>

#include "ui/font_manager.hpp"

namespace ui {

// The advance of `c` in `font` drawn at `size`, when U+FE0F follows it or
// not (U+FE0F itself takes no room).
float glyph_advance(const FontManager& fonts, const ImFont* font, float size, char32_t c,
                    bool selector_follows = false);

// The width of `text` at `size`: its widest line (carriage returns take no
// room), as the toolkit measures.
float text_width(const FontManager& fonts, const ImFont* font, float size, std::string_view text);

// Draws `text` with its top left at `pos`, as ImDrawList::AddText does;
// colour glyphs keep their colours and take the alpha of `color`.
void draw_text(ImDrawList* list, const FontManager& fonts, const ImFont* font, float size, ImVec2 pos, ImU32 color,
               std::string_view text);

}  // namespace ui
