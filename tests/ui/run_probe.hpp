#pragma once
// Reads back the text runs the last frame drew: every glyph quad is matched to
// the font and character whose atlas corner it samples, and glyphs drawn one
// after another on a line join into runs (spaces put back from the gaps).
#include <imgui.h>
#include <imgui_internal.h>

#include <cmath>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace ui::test {

struct DrawnText {
  std::string text;            // UTF-8
  const ImFont* font = nullptr;
  ImU32 color = 0;
  ImVec2 pen;                  // where the run's pen started: its left edge and top
};

inline std::vector<DrawnText> drawn_texts() {
  struct Glyph {
    const ImFont* font;
    const ImFontGlyph* glyph;
  };
  std::map<std::pair<float, float>, Glyph> by_corner;
  for (const ImFont* font : ImGui::GetIO().Fonts->Fonts) {
    for (const ImFontGlyph& g : font->Glyphs) {
      if (g.Visible) by_corner.emplace(std::pair{g.U0, g.V0}, Glyph{font, &g});
    }
  }
  std::vector<DrawnText> runs;
  float next_pen = 0, space = 0;
  const ImDrawData* data = ImGui::GetDrawData();
  if (data == nullptr) return runs;
  for (int l = 0; l < data->CmdListsCount; ++l) {
    const ImVector<ImDrawVert>& v = data->CmdLists[l]->VtxBuffer;
    // A glyph is four vertices in a row: top-left (U0, V0), then the corner
    // two on (U1, V1).
    for (int i = 0; i + 3 < v.Size; ++i) {
      const auto found = by_corner.find({v[i].uv.x, v[i].uv.y});
      if (found == by_corner.end()) continue;
      const ImFontGlyph& g = *found->second.glyph;
      if (v[i + 2].uv.x != g.U1 || v[i + 2].uv.y != g.V1) continue;
      const float scale = (v[i + 2].pos.y - v[i].pos.y) / (g.Y1 - g.Y0);
      const ImVec2 pen{v[i].pos.x - g.X0 * scale, v[i].pos.y - g.Y0 * scale};
      const bool joins = !runs.empty() && runs.back().font == found->second.font && runs.back().color == v[i].col &&
                         std::fabs(runs.back().pen.y - pen.y) < 0.5f && pen.x > next_pen - 0.5f;
      if (!joins) {
        runs.push_back({{}, found->second.font, v[i].col, pen});
        const ImFontGlyph* blank = found->second.font->FindGlyphNoFallback(' ');
        space = blank ? blank->AdvanceX * scale : 0;
      } else if (space > 0) {
        runs.back().text.append(static_cast<std::size_t>(std::lround((pen.x - next_pen) / space)), ' ');
      }
      char utf8[5];
      runs.back().text += ImTextCharToUtf8(utf8, g.Codepoint);
      next_pen = pen.x + g.AdvanceX * scale;
      i += 3;
    }
  }
  return runs;
}

// The first run whose text is `text`, or nullptr.
inline const DrawnText* find_text(const std::vector<DrawnText>& runs, const std::string& text) {
  for (const DrawnText& run : runs) {
    if (run.text == text) return &run;
  }
  return nullptr;
}

}  // namespace ui::test
