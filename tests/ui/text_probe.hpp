#pragma once
// Reads back the text the last frame drew in one font, joined into lines by
// baseline and order, with a space wherever the pen jumped.
#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "ui/glyph_probe.hpp"

namespace ui::test {

struct DrawnLine {
  std::string text;
  ImRect rect;
};

inline std::vector<DrawnLine> drawn_lines(const ImFont* font) {
  std::map<long, std::vector<DrawnGlyph>> rows;  // by line top, in half points
  for (const DrawnGlyph& g : drawn_glyphs(font)) rows[std::lround(g.pen.y * 2)].push_back(g);
  std::vector<DrawnLine> lines;
  for (auto& [top, glyphs] : rows) {
    std::sort(glyphs.begin(), glyphs.end(), [](const DrawnGlyph& a, const DrawnGlyph& b) { return a.pen.x < b.pen.x; });
    DrawnLine line{{}, glyphs.front().rect};
    for (std::size_t k = 0; k < glyphs.size(); ++k) {
      if (k > 0 && glyphs[k].pen.x > glyphs[k - 1].pen.x + glyphs[k - 1].glyph->AdvanceX * glyphs[k - 1].scale + 0.5f) {
        line.text += ' ';
      }
      char utf8[5];
      line.text += ImTextCharToUtf8(utf8, glyphs[k].glyph->Codepoint);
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
