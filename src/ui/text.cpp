#include "ui/text.hpp"

#include <algorithm>
#include <cfloat>

#include "text/utf8.hpp"
#include "ui/layout.hpp"
#include "ui/emoji_presentation.hpp"
#include "ui/text_glyphs.hpp"
#include "ui/tooltip.hpp"

namespace ui {

namespace {

ImFont* prepared(Context& ctx, std::string_view text, const FontSpec& font) {
  ctx.fonts().note_text(text, font);
  return ctx.font(font);
}

// Breaks [p, end) at the last space that lets the line fit in `width`, or
// where the width runs out; the toolkit's rule, for any code point.
const char* wrap_position(const FontManager& fonts, ImFont* f, float size, const char* p, const char* end,
                          float width) {
  const std::string_view text(p, static_cast<std::size_t>(end - p));
  float x = 0;
  std::size_t last_break = 0;
  for (std::size_t pos = 0; pos < text.size();) {
    const std::size_t at = pos;
    const char32_t c = ondrel::utf8::decode(text, pos);
    if (c == ' ' && at > 0) last_break = at;
    const float w = glyph_advance(fonts, f, size, c, emoji_selector_at(text, pos));
    if (x + w > width && at > 0 && c != ' ') return p + (last_break > 0 ? last_break : at);
    x += w;
  }
  return end;
}

// Lines longer than this are painted only as far as they can be seen.
constexpr std::size_t kLongLineBytes = 1024;

// The start of a one-line `text` painted from `left` that reaches past the
// clip area's right edge (by its width again, so glyphs not baked yet, which
// measure as stand-ins, cannot fall short): a line of a megabyte costs what
// its visible part costs.
std::string_view within_clip(Context& ctx, ImDrawList* list, float left, std::string_view text, const FontSpec& font) {
  if (text.find('\n') != std::string_view::npos) return text;
  const float right = list->GetClipRectMax().x;
  const float stop = right + std::max(0.0f, right - list->GetClipRectMin().x);
  const ImFont* f = ctx.font(font);
  float x = left;
  for (std::size_t pos = 0; pos < text.size();) {
    if (x > stop) return text.substr(0, pos);
    const char32_t c = ondrel::utf8::decode(text, pos);
    x += glyph_advance(ctx.fonts(), f, font.size, c, emoji_selector_at(text, pos));
  }
  return text;
}

}  // namespace

ImVec2 text_size(Context& ctx, std::string_view text, const FontSpec& font) {
  ImFont* f = prepared(ctx, text, font);
  return {text_width(ctx.fonts(), f, font.size, text), font.size};
}

void paint_text(Context& ctx, ImDrawList* list, ImVec2 top_left, std::string_view text, const FontSpec& font,
                ImU32 color) {
  if (text.empty()) return;
  if (text.size() > kLongLineBytes) text = within_clip(ctx, list, top_left.x, text, font);
  ImFont* f = prepared(ctx, text, font);
  draw_text(list, ctx.fonts(), f, font.size, top_left, color, text);
}

std::string elide(Context& ctx, std::string_view text, const FontSpec& font, float width) {
  ImFont* f = prepared(ctx, text, font);
  const FontManager& fonts = ctx.fonts();
  if (text_width(fonts, f, font.size, text) <= width) return std::string(text);
  ctx.fonts().note_text(kElision, font);
  const float room = width - text_width(fonts, f, font.size, kElision);
  // Character boundaries, then the longest start that fits.
  std::vector<std::size_t> ends;
  for (std::size_t pos = 0; pos < text.size();) {
    ondrel::utf8::decode(text, pos);
    ends.push_back(pos);
  }
  std::size_t lo = 0, hi = ends.size();  // `lo` characters fit
  while (lo < hi) {
    const std::size_t mid = (lo + hi + 1) / 2;
    if (text_width(fonts, f, font.size, text.substr(0, ends[mid - 1])) <= room) {
      lo = mid;
    } else {
      hi = mid - 1;
    }
  }
  std::string out(text.substr(0, lo == 0 ? 0 : ends[lo - 1]));
  out += kElision;
  return out;
}

std::vector<std::string_view> wrap_lines(Context& ctx, std::string_view text, const FontSpec& font, float width) {
  ImFont* f = prepared(ctx, text, font);
  std::vector<std::string_view> lines;
  const char* p = text.data();
  const char* end = text.data() + text.size();
  const float scale = font.size / f->FontSize;
  const bool own_path = ctx.fonts().needs_own_path(f, text);
  // The end of the text's line at `p`, looked for once for all the lines it
  // wraps into: looking again for each would cost the rest of the text each time.
  const char* hard_end = nullptr;
  while (p < end) {
    if (hard_end == nullptr || hard_end < p) hard_end = std::find(p, end, '\n');
    const char* line_end = hard_end;
    if (width > 0) {
      const char* cut = own_path ? wrap_position(ctx.fonts(), f, font.size, p, line_end, std::max(width, 1.0f))
                                 : f->CalcWordWrapPositionA(scale, p, line_end, std::max(width, 1.0f));
      if (cut == p) cut = p + 1;  // at least one byte per line, so wrapping ends
      while (cut < line_end && (static_cast<unsigned char>(*cut) & 0xC0) == 0x80) ++cut;  // whole characters
      if (cut < line_end) line_end = cut;
    }
    std::string_view line(p, static_cast<std::size_t>(line_end - p));
    while (!line.empty() && line.back() == ' ') line.remove_suffix(1);
    lines.push_back(line);
    p = line_end;
    if (p < end && *p == '\n') {
      ++p;
    } else {
      while (p < end && *p == ' ') ++p;  // a wrapped line starts at its word
    }
  }
  return lines;
}

Response label(Context& ctx, std::string_view text, const FontSpec& font, ImU32 color) {
  const float room = available(ctx).x;
  const ImVec2 full = text_size(ctx, text, font);
  const bool cut = full.x > room;
  const std::string shown = cut ? elide(ctx, text, font, room) : std::string(text);
  const ImVec2 size{cut ? text_size(ctx, shown, font).x : full.x, font.size};
  const ImRect rect = allocate(ctx, size);
  Response r = sense_hover(ctx, rect, text);
  if (r.visible) paint_text(ctx, ImGui::GetWindowDrawList(), rect.Min, shown, font, color);
  if (cut) hover_tooltip(ctx, r, text);
  return r;
}

Response wrapped_label(Context& ctx, std::string_view text, const FontSpec& font, ImU32 color,
                       const WrapOptions& options) {
  const float width = options.width < 0 ? available(ctx).x : options.width;
  const std::vector<std::string_view> lines = wrap_lines(ctx, text, font, width);
  float widest = 0;
  for (std::string_view line : lines) widest = std::max(widest, text_size(ctx, line, font).x);
  const float box_width = options.centered ? width : std::min(width, widest);
  const ImRect rect = allocate(ctx, {box_width, font.size * static_cast<float>(lines.size())});
  Response r = sense_hover(ctx, rect, text);
  if (!r.visible) return r;
  ImDrawList* list = ImGui::GetWindowDrawList();
  float y = rect.Min.y;
  for (std::string_view line : lines) {
    float x = rect.Min.x;
    if (options.centered) x += std::max(0.0f, (box_width - text_size(ctx, line, font).x) * 0.5f);
    paint_text(ctx, list, {x, y}, line, font, color);
    y += font.size;
  }
  return r;
}

}  // namespace ui
