// The text editor's painting: only the lines inside the clip rectangle.
#include <algorithm>
#include <cmath>

#include "text/utf8.hpp"
#include "ui/text_editor_state.hpp"
#include "ui/text_glyphs.hpp"

namespace ui {

namespace {

// The range is inclusive at both ends, so callers loop while `i <= last`; `any` false means no
// line lies in view and `first`/`last` are not to be used.
struct LineRange {
  std::size_t first = 0, last = 0;  // inclusive
  bool any = false;
};

LineRange visible_lines(const EditorPlacement& g, std::size_t count) {
  const ImVec2 clip_min = ImGui::GetWindowDrawList()->GetClipRectMin();
  const ImVec2 clip_max = ImGui::GetWindowDrawList()->GetClipRectMax();
  LineRange r;
  // Returns empty when there are no lines, which also keeps `count - 1` from wrapping, or when the
  // clip lies wholly above or below the editor.
  if (count == 0 || clip_max.y <= g.rect.Min.y || clip_min.y >= g.rect.Max.y) return r;
  const auto clamp_line = [&](float y) {
    const float line = std::floor((y - g.origin.y) / g.line_height);
    return static_cast<std::size_t>(std::clamp(line, 0.0f, static_cast<float>(count - 1)));
  };
  r.first = clamp_line(clip_min.y);
  r.last = clamp_line(clip_max.y);
  r.any = true;
  return r;
}

// The bytes of a line as the font can draw them: no line end, carriage
// returns left out, broken bytes as U+FFFD.
void drawable(std::string_view text, std::size_t pos, std::size_t end, std::string& out) {
  out.clear();
  while (pos < end) {
    const auto b = static_cast<unsigned char>(text[pos]);
    // ASCII bytes are copied as they are, except '\r'. Any other byte goes through `decode`, which
    // advances `pos` and whose code point is written back as UTF-8.
    if (b < 0x80) {
      if (b != '\r') out.push_back(static_cast<char>(b));
      ++pos;
      continue;
    }
    ondrel::utf8::append(out, ondrel::utf8::decode(text, pos));
  }
}

void draw_selection(EditorFrame& f, const EditorPlacement& g, const LineRange& lines, ImU32 fill) {
  // Unfocused, the editor's own selection may no longer be the program's.
  if (!f.has_selection() || !f.state().focused) return;
  const TextLayout& layout = f.layout();
  const std::string_view text = f.text();
  const GlyphWidths& widths = f.state().widths;
  const std::size_t sa = f.selection_start(), sb = f.selection_end();
  ImDrawList* list = ImGui::GetWindowDrawList();
  for (std::size_t i = lines.first; i <= lines.last; ++i) {
    const std::size_t ls = layout.line(i).ch;
    const std::size_t le = layout.content_end(text, i).second;
    const bool hard = layout.ends_hard(text, i);
    // The selection is cut to this line's characters; `lo < hi` means part of the line is
    // selected.
    const std::size_t lo = std::max(sa, ls), hi = std::min(sb, le);
    // A selected line break shows as a space's width past the line's end.
    const bool feed = hard && sa <= le && sb > le;
    if (!(lo < hi) && !feed) continue;
    float x0 = layout.x_of(text, widths, i, lo);
    // If only the break is selected, the mark starts and ends at the content's end before the
    // space width is added.
    float x1 = lo < hi ? layout.x_of(text, widths, i, hi) : x0;
    if (feed) x1 += widths(' ');
    const float y = g.origin.y + static_cast<float>(i) * g.line_height;
    list->AddRectFilled({g.origin.x + x0, y}, {g.origin.x + x1, y + g.line_height}, fill);
  }
}

}  // namespace

void draw_editor(EditorFrame& f, const EditorPlacement& g, const ImFont* font, const TextEditorOptions& options,
                 bool show_cursor) {
  Context& ctx = f.ctx();
  ImDrawList* list = ImGui::GetWindowDrawList();
  // A fill whose alpha is zero paints nothing, so it is skipped.
  if ((options.fill >> IM_COL32_A_SHIFT) != 0) list->AddRectFilled(g.rect.Min, g.rect.Max, options.fill);
  const TextLayout& layout = f.layout();
  const LineRange lines = visible_lines(g, layout.line_count());
  if (!lines.any) return;
  const std::string_view text = f.text();
  const float size = f.state().key.size;

  // The selection is painted before the text so the glyphs lie on top of it.
  draw_selection(f, g, lines, ctx.style().selection_fill);

  if (text.empty()) {
    if (!options.hint.empty()) {
      list->AddText(font, size, g.origin, ctx.style().weak_text_color, options.hint.data(),
                    options.hint.data() + options.hint.size(), g.wrap_width);
    }
  } else {
    const ImU32 color = options.text_color != 0 ? options.text_color : ctx.style().text_color;
    std::string buffer;
    for (std::size_t i = lines.first; i <= lines.last; ++i) {
      // A hard-ended line stops one byte before the next line's start, leaving out the '\n'. A
      // wrapped line runs to the next line's start, or to the text's end on the last line.
      const std::size_t end = layout.ends_hard(text, i) ? layout.line(i + 1).byte - 1
                                                        : (i + 1 < layout.line_count() ? layout.line(i + 1).byte : text.size());
      drawable(text, layout.line(i).byte, end, buffer);
      if (buffer.empty()) continue;
      ctx.fonts().note_text(buffer, options.font);  // what is drawn must be in the atlas
      const ImVec2 at(g.origin.x, g.origin.y + static_cast<float>(i) * g.line_height);
      draw_text(list, ctx.fonts(), font, size, at, color, buffer);
    }
  }

  if (show_cursor) {
    const TextEditorState& s = f.state();
    const auto [line, x] = f.visual_pos(s.cursor, s.at_line_end);
    if (line >= lines.first && line <= lines.last) {
      // Hanging white space may run past the edge; the cursor stays inside.
      const float cx = g.origin.x + std::min(x, g.wrap_width);
      const float y = g.origin.y + static_cast<float>(line) * g.line_height;
      // The caret bar is centred on x, extending half its width to each side.
      const float half = ctx.style().text_cursor.width * 0.5f;
      list->AddRectFilled({cx - half, y}, {cx + half, y + g.line_height}, ctx.style().text_cursor.color);
    }
  }
}

}  // namespace ui
