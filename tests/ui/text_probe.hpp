#pragma once
// Reads back the text the last frame drew: each glyph quad of the font atlas
// with its character, the font it came from, the size it was drawn at, its
// colour and its place. Spaces draw nothing, so they are not seen.
#include <imgui.h>
#include <imgui_internal.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace ui::test {

struct DrawnGlyph {
  unsigned c = 0;
  const ImFont* font = nullptr;
  const ImFontGlyph* glyph = nullptr;
  float size = 0;
  ImU32 color = 0;
  ImRect rect;  // the glyph's ink box
  // Where the pen stood: the ink box less the glyph's bearing.
  float pen_x() const { return rect.Min.x - glyph->X0 * size / font->FontSize; }
};

inline std::vector<DrawnGlyph> drawn_glyphs(const ImRect& area = ImRect(-1e9f, -1e9f, 1e9f, 1e9f)) {
  std::map<std::pair<float, float>, std::pair<const ImFont*, const ImFontGlyph*>> by_corner;
  for (const ImFont* font : ImGui::GetIO().Fonts->Fonts) {
    for (const ImFontGlyph& g : font->Glyphs) {
      if (g.Visible) by_corner[{g.U0, g.V0}] = {font, &g};
    }
  }
  std::vector<DrawnGlyph> out;
  const ImDrawData* data = ImGui::GetDrawData();
  if (data == nullptr) return out;
  for (int l = 0; l < data->CmdListsCount; ++l) {
    const ImVector<ImDrawVert>& v = data->CmdLists[l]->VtxBuffer;
    for (int i = 0; i + 2 < v.Size; ++i) {
      const auto it = by_corner.find({v[i].uv.x, v[i].uv.y});
      if (it == by_corner.end()) continue;
      const auto [font, g] = it->second;
      if (v[i + 2].uv.x != g->U1 || v[i + 2].uv.y != g->V1) continue;
      DrawnGlyph d{g->Codepoint, font, g, 0, v[i].col, ImRect(v[i].pos, v[i + 2].pos)};
      d.size = font->FontSize * d.rect.GetHeight() / (g->Y1 - g->Y0);
      if (area.Contains(d.rect.GetCenter())) out.push_back(d);
      i += 3;
    }
  }
  return out;
}

inline std::string utf8_of(unsigned c) {
  std::string s;
  if (c < 0x80) {
    s += static_cast<char>(c);
  } else if (c < 0x800) {
    s += static_cast<char>(0xC0 | (c >> 6));
    s += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    s += static_cast<char>(0xE0 | (c >> 12));
    s += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    s += static_cast<char>(0x80 | (c & 0x3F));
  }
  return s;
}

// The characters drawn in `color` inside `area`, in drawing order.
inline std::string drawn_text(ImU32 color, const ImRect& area) {
  std::string s;
  for (const DrawnGlyph& g : drawn_glyphs(area)) {
    if (g.color == color) s += utf8_of(g.c);
  }
  return s;
}

// `text` without its spaces, as the probe sees it.
inline std::string inked(std::string text) {
  std::erase(text, ' ');
  return text;
}

}  // namespace ui::test
