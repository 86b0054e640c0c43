#pragma once
// The glyphs the last frame drew, read back from the toolkit's draw data:
// each glyph quad is matched to the font and character whose atlas corner
// it samples, in the texture its draw command uses. The text probes build
// lines and runs from them.
#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>
#include <climits>
#include <map>
#include <tuple>
#include <utility>
#include <vector>

#include "ui/font_manager.hpp"

namespace ui::test {

struct DrawnGlyph {
  const ImFont* font = nullptr;
  const ImFontGlyph* glyph = nullptr;
  ImVec2 pen;     // the glyph's origin: pen position and line top
  float scale = 1;  // drawn size over baked size
  ImRect rect;    // the quad
  ImU32 color = 0;
};

// In drawing order; only glyphs of `only` when given. With the font
// manager, also the glyphs beside the toolkit's table (characters above
// U+FFFF, colour glyphs).
inline std::vector<DrawnGlyph> drawn_glyphs(const ImFont* only = nullptr, const FontManager* fonts = nullptr) {
  using Corners = std::map<std::pair<float, float>, std::pair<const ImFont*, const ImFontGlyph*>>;
  Corners atlas_corners, colour_corners;
  for (const ImFont* font : ImGui::GetIO().Fonts->Fonts) {
    if (only != nullptr && font != only) continue;
    for (const ImFontGlyph& g : font->Glyphs) {
      if (g.Visible) atlas_corners.emplace(std::pair{g.U0, g.V0}, std::pair{font, &g});
    }
    const auto* extras = fonts != nullptr ? fonts->glyph_atlas().extras(font) : nullptr;
    if (extras == nullptr) continue;
    for (const auto& [c, g] : *extras) {
      if (g.Visible) (g.Colored ? colour_corners : atlas_corners).emplace(std::pair{g.U0, g.V0}, std::pair{font, &g});
    }
  }
  const ImTextureID colour = fonts != nullptr ? fonts->colour_texture() : nullptr;
  std::vector<DrawnGlyph> glyphs;
  const ImDrawData* data = ImGui::GetDrawData();
  for (int l = 0; data != nullptr && l < data->CmdListsCount; ++l) {
    const ImDrawList* list = data->CmdLists[l];
    const ImVector<ImDrawVert>& v = list->VtxBuffer;
    for (const ImDrawCmd& cmd : list->CmdBuffer) {
      if (cmd.UserCallback != nullptr || cmd.ElemCount == 0) continue;
      const Corners& by_corner = colour != nullptr && cmd.TextureId == colour ? colour_corners : atlas_corners;
      int first = INT_MAX, last = -1;
      for (unsigned e = 0; e < cmd.ElemCount; ++e) {
        const int index = static_cast<int>(cmd.VtxOffset + list->IdxBuffer[static_cast<int>(cmd.IdxOffset + e)]);
        first = std::min(first, index);
        last = std::max(last, index);
      }
      // A glyph is four vertices in a row: top-left (U0, V0), then the
      // corner two on (U1, V1).
      for (int i = first; i + 3 <= last; ++i) {
        const auto found = by_corner.find({v[i].uv.x, v[i].uv.y});
        if (found == by_corner.end()) continue;
        const ImFontGlyph& g = *found->second.second;
        if (v[i + 2].uv.x != g.U1 || v[i + 2].uv.y != g.V1) continue;
        const float scale = g.Y1 != g.Y0 ? (v[i + 2].pos.y - v[i].pos.y) / (g.Y1 - g.Y0) : 1.0f;
        glyphs.push_back({found->second.first, &g, {v[i].pos.x - g.X0 * scale, v[i].pos.y - g.Y0 * scale}, scale,
                          ImRect(v[i].pos, v[i + 2].pos), v[i].col});
        i += 3;
      }
    }
  }
  return glyphs;
}

}  // namespace ui::test
