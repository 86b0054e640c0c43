#pragma once
// Reads back the text the last frame drew in one font: glyph quads are told
// apart from other shapes by their atlas coordinates, then joined into
// lines by baseline and order, with a space wherever the pen jumped.
#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace ui::test {

struct DrawnLine {
  std::string text;
  ImRect rect;
};

inline void append_utf8(std::string& out, unsigned c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

inline std::vector<DrawnLine> drawn_lines(const ImFont* font) {
  struct Placed {
    float x, advance;
    unsigned codepoint;
    ImRect rect;
  };
  std::map<std::pair<float, float>, const ImFontGlyph*> by_uv;
  for (const ImFontGlyph& g : font->Glyphs) by_uv[{g.U0, g.V0}] = &g;
  std::map<long, std::vector<Placed>> rows;  // by baseline, in half points
  const ImDrawData* data = ImGui::GetDrawData();
  for (int l = 0; data != nullptr && l < data->CmdListsCount; ++l) {
    const ImVector<ImDrawVert>& v = data->CmdLists[l]->VtxBuffer;
    for (int i = 0; i + 3 < v.Size; ++i) {
      const auto it = by_uv.find({v[i].uv.x, v[i].uv.y});
      if (it == by_uv.end()) continue;
      const ImFontGlyph& g = *it->second;
      if (v[i + 2].uv.x != g.U1 || v[i + 2].uv.y != g.V1) continue;  // a quad's opposite corner
      const float scale = g.Y1 != g.Y0 ? (v[i + 2].pos.y - v[i].pos.y) / (g.Y1 - g.Y0) : 1.0f;
      const float origin_y = v[i].pos.y - g.Y0 * scale;
      rows[std::lround(origin_y * 2)].push_back(
          {v[i].pos.x - g.X0 * scale, g.AdvanceX * scale, g.Codepoint, ImRect(v[i].pos, v[i + 2].pos)});
    }
  }
  std::vector<DrawnLine> lines;
  for (auto& [baseline, glyphs] : rows) {
    std::sort(glyphs.begin(), glyphs.end(), [](const Placed& a, const Placed& b) { return a.x < b.x; });
    DrawnLine line{{}, glyphs.front().rect};
    for (std::size_t k = 0; k < glyphs.size(); ++k) {
      if (k > 0 && glyphs[k].x > glyphs[k - 1].x + glyphs[k - 1].advance + 0.5f) line.text += ' ';
      append_utf8(line.text, glyphs[k].codepoint);
      line.rect.Add(glyphs[k].rect);
    }
    lines.push_back(std::move(line));
  }
  return lines;
}

// The first line that reads `text`, ignoring spaces; nullptr if none.
inline const DrawnLine* find_line(const std::vector<DrawnLine>& lines, std::string text) {
  const auto squeeze = [](std::string s) {
    std::erase(s, ' ');
    return s;
  };
  text = squeeze(text);
  for (const DrawnLine& line : lines) {
    if (squeeze(line.text) == text) return &line;
  }
  return nullptr;
}

}  // namespace ui::test
