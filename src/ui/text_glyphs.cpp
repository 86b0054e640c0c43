/*
 * Measures and draws UTF-8 text with one font. When the font manager says the text needs no path
 * of its own, both functions hand the run straight to Dear ImGui. Otherwise they walk the
 * characters themselves, map each one through glyph_key (which also sees whether an emoji selector
 * follows), look the glyph up through the manager and scale it by size over the font's own size.
 * Colour glyphs are gathered apart and drawn under the manager's colour texture.
 */
#include "ui/text_glyphs.hpp"

#include <cfloat>
#include <cmath>
#include <vector>

#include "text/utf8.hpp"
#include "ui/emoji_presentation.hpp"

namespace ui {

namespace {

// ASCII bytes are taken without calling the decoder, and pos moves on by one byte.
char32_t next_char(std::string_view text, std::size_t& pos) {
  const auto b = static_cast<unsigned char>(text[pos]);
  if (b < 0x80) {
    ++pos;
    return b;
  }
  return ondrel::utf8::decode(text, pos);
}

struct Quad {
  ImVec2 a, b, uv_a, uv_b;
};

// Reserves 6 indices and 4 vertices per quad in one go; PrimRectUV then fills exactly that much
// for each quad.
void emit(ImDrawList* list, const std::vector<Quad>& quads, ImU32 color) {
  if (quads.empty()) return;
  list->PrimReserve(static_cast<int>(quads.size()) * 6, static_cast<int>(quads.size()) * 4);
  for (const Quad& q : quads) list->PrimRectUV(q.a, q.b, q.uv_a, q.uv_b, color);
}

}  // namespace

float glyph_advance(const FontManager& fonts, const ImFont* font, float size, char32_t c, bool selector_follows) {
  const char32_t key = glyph_key(c, selector_follows);
  // A key of 0 means the character has no glyph, for example when glyph_key leaves it out, so it
  // takes no width.
  if (key == 0) return 0;
  const ImFontGlyph* g = fonts.glyph(font, key);
  return g != nullptr ? g->AdvanceX * size / font->FontSize : 0.0f;
}

float text_width(const FontManager& fonts, const ImFont* font, float size, std::string_view text) {
  // An empty view may have no data at all, and a null end tells the
  // toolkit to measure up to a NUL.
  if (text.empty()) return 0;
  if (!fonts.needs_own_path(font, text)) {
    return font->CalcTextSizeA(size, FLT_MAX, 0, text.data(), text.data() + text.size()).x;
  }
  // Keeps the widest of the lines split at '\n'. A '\r' adds nothing, so "ab\r\ncd" measures as
  // its wider line.
  const float scale = size / font->FontSize;
  float widest = 0, line = 0;
  for (std::size_t pos = 0; pos < text.size();) {
    const char32_t c = next_char(text, pos);
    if (c == '\n') {
      widest = std::max(widest, line);
      line = 0;
    } else if (const char32_t key = glyph_key(c, emoji_selector_at(text, pos)); c != '\r' && key != 0) {
      if (const ImFontGlyph* g = fonts.glyph(font, key)) line += g->AdvanceX * scale;
    }
  }
  return std::max(widest, line);
}

void draw_text(ImDrawList* list, const FontManager& fonts, const ImFont* font, float size, ImVec2 pos, ImU32 color,
               std::string_view text) {
  if (text.empty() || (color & IM_COL32_A_MASK) == 0) return;
  if (!fonts.needs_own_path(font, text)) {
    list->AddText(font, size, pos, color, text.data(), text.data() + text.size());
    return;
  }
  const float scale = size / font->FontSize;
  // The start is floored to whole pixels, and each '\n' returns x to that floored left edge.
  const float left = std::floor(pos.x);
  float x = left, y = std::floor(pos.y);
  std::vector<Quad> plain, colour;
  for (std::size_t at = 0; at < text.size();) {
    const char32_t c = next_char(text, at);
    if (c == '\n') {
      x = left;
      y += size;
      continue;
    }
    const char32_t key = glyph_key(c, emoji_selector_at(text, at));
    if (c == '\r' || key == 0) continue;
    const ImFontGlyph* g = fonts.glyph(font, key);
    if (g == nullptr) continue;
    // Invisible glyphs such as spaces make no quad but still advance x.
    if (g->Visible) {
      (g->Colored ? colour : plain)
          .push_back({{x + g->X0 * scale, y + g->Y0 * scale}, {x + g->X1 * scale, y + g->Y1 * scale}, {g->U0, g->V0},
                      {g->U1, g->V1}});
    }
    x += g->AdvanceX * scale;
  }
  emit(list, plain, color);
  // Colour quads come after the plain ones, under the colour texture, which is popped again so
  // later drawing keeps the default texture.
  if (!colour.empty()) {
    list->PushTextureID(fonts.colour_texture());
    // The vertex colour is white with the caller's alpha, so colour glyphs keep their own colours
    // and only fade with it. For example, an alpha of 0x80 draws them half transparent.
    emit(list, colour, (color & IM_COL32_A_MASK) | IM_COL32(255, 255, 255, 0));
    list->PopTextureID();
  }
}

}  // namespace ui
