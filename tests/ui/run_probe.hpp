#pragma once
// Reads back the text runs the last frame drew: glyphs drawn one after
// another on a line in one font and colour join into runs (spaces put back
// from the gaps).
#include <imgui.h>
#include <imgui_internal.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "ui/glyph_probe.hpp"

namespace ui::test {

struct DrawnText {
  std::string text;            // UTF-8
  const ImFont* font = nullptr;
  ImU32 color = 0;
  ImVec2 pen;                  // where the run's pen started: its left edge and top
};

inline std::vector<DrawnText> drawn_texts() {
  std::vector<DrawnText> runs;
  float next_pen = 0, space = 0;
  for (const DrawnGlyph& g : drawn_glyphs()) {
    const bool joins = !runs.empty() && runs.back().font == g.font && runs.back().color == g.color &&
                       std::fabs(runs.back().pen.y - g.pen.y) < 0.5f && g.pen.x > next_pen - 0.5f;
    if (!joins) {
      runs.push_back({{}, g.font, g.color, g.pen});
      const ImFontGlyph* blank = g.font->FindGlyphNoFallback(' ');
      space = blank ? blank->AdvanceX * g.scale : 0;
    } else if (space > 0) {
      runs.back().text.append(static_cast<std::size_t>(std::lround((g.pen.x - next_pen) / space)), ' ');
    }
    char utf8[5];
    runs.back().text += ImTextCharToUtf8(utf8, g.glyph->Codepoint);
    next_pen = g.pen.x + g.glyph->AdvanceX * g.scale;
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
