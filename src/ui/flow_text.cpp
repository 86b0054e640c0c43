/*
 * Splits text into runs of spaces and runs of other characters, and gives each run its own place
 * in the current wrapping left-to-right row, so the row's wrapping moves later words to the next
 * line. place_flow_text drives a Placer, which measures with Measure and clears the row's gap_due
 * flag once part of the run is placed, so only the text's own spaces separate its pieces; after
 * the run it sets gap_due again. flow_label places the pieces, copies them into the context's flow
 * record when there is one, and paints each visible piece.
 */
#include "ui/flow_text.hpp"

#include <cfloat>

#include "text/utf8.hpp"
#include "ui/layout.hpp"
#include "ui/text.hpp"
#include "ui/emoji_presentation.hpp"
#include "ui/text_glyphs.hpp"

namespace ui {

namespace {

struct Measure {
  const FontManager& fonts;
  ImFont* font;
  float size;
  float width(std::string_view s) const { return text_width(fonts, font, size, s); }
  // The longest start of `word` no wider than `room`, at least one character.
  std::size_t fitting(std::string_view word, float room) const {
    // The advance of each character takes into account a following U+FE0F, which asks for its
    // emoji presentation. The selector's own bytes are then decoded as the next character.
    float used = 0;
    std::size_t pos = 0;
    while (pos < word.size()) {
      std::size_t next = pos;
      const char32_t c = ondrel::utf8::decode(word, next);
      used += glyph_advance(fonts, font, size, c, emoji_selector_at(word, next));
      // The break happens only after the first character, so a character wider than room is still
      // taken on its own. For example, with room 10 and advances 6 and 6, used reaches 12 at the
      // second character and pos stays at the end of the first.
      if (used > room && pos > 0) break;
      pos = next;
    }
    return pos;
  }
};

class Placer {
 public:
  Placer(Context& ctx, LayoutFrame& row, const FontSpec& font, std::vector<FlowPiece>& out)
      : ctx_(ctx), row_(row), font_(font), measure_{ctx.fonts(), ctx.font(font), font.size}, out_(out) {}

  void space(std::string_view spaces) {
    // Only spaces that come after part of this run clear the gap; leading spaces keep the row's
    // spacing before the run.
    if (placed_) row_.gap_due = false;
    add_space(ctx_, measure_.width(spaces));
    placed_ = true;
  }

  void word(std::string_view word) {
    const float width = measure_.width(word);
    const float line = row_.rect.GetWidth();
    if (width <= line) {
      piece(word, width);
      return;
    }
    // Wider than any line: fill what is left of this one, then whole lines.
    float room = row_.rect.Max.x - row_.cursor.x - (row_.gap_due && !placed_ ? row_.spacing.x : 0);
    while (!word.empty()) {
      // When no room is left (room <= 0), the first slice is cut as if for a full line.
      const std::size_t n = measure_.fitting(word, room > 0 ? room : line);
      piece(word.substr(0, n), measure_.width(word.substr(0, n)));
      word.remove_prefix(n);
      // After the first slice, each further slice is measured against the full line width.
      room = line;
    }
  }

  void piece(std::string_view text, float width) {
    if (placed_) row_.gap_due = false;  // inside the run only its own spaces separate words
    out_.push_back({allocate(ctx_, {width, font_.size}), text});
    placed_ = true;
  }

  bool placed() const { return placed_; }

 private:
  Context& ctx_;
  LayoutFrame& row_;
  const FontSpec& font_;
  Measure measure_;
  std::vector<FlowPiece>& out_;
  bool placed_ = false;
};

}  // namespace

std::vector<FlowPiece> place_flow_text(Context& ctx, std::string_view text, const FontSpec& font) {
  std::vector<FlowPiece> out;
  ctx.fonts().note_text(text, font);
  LayoutFrame* row = current_region(ctx);
  // Outside a wrapping left-to-right row, and for empty text, the whole text takes one place of
  // its full size.
  if (row == nullptr || row->options.flow != Flow::LeftToRight || !row->options.wrap || text.empty()) {
    out.push_back({allocate(ctx, text_size(ctx, text, font)), text});
    return out;
  }
  Placer placer(ctx, *row, font, out);
  std::size_t pos = 0;
  while (pos < text.size()) {
    // end is the first non-space after a run of spaces, or the next space after a word; npos means
    // the part runs to the end of the text.
    const std::size_t end = text[pos] == ' ' ? text.find_first_not_of(' ', pos) : text.find(' ', pos);
    const std::string_view part = text.substr(pos, end == std::string_view::npos ? std::string_view::npos : end - pos);
    if (part.front() == ' ') {
      placer.space(part);
    } else {
      placer.word(part);
    }
    pos += part.size();
  }
  // After the run the row's own spacing applies again.
  row->gap_due = true;
  return out;
}

Response flow_label(Context& ctx, std::string_view text, const FontSpec& font, ImU32 color) {
  const std::vector<FlowPiece> pieces = place_flow_text(ctx, text, font);
  if (FlowRecord* record = ctx.flow_record()) {
    // The run keeps text.data() and first_piece, which is the index of its first piece in
    // record->pieces; each piece's offset counts bytes from that pointer.
    record->runs.push_back({font, color, text.data(), record->pieces.size()});
    for (const FlowPiece& p : pieces) {
      // Positions are stored relative to the record's origin.
      record->pieces.push_back({p.rect.Min.x - record->origin.x, p.rect.Min.y - record->origin.y, p.rect.GetWidth(), p.rect.GetHeight(),
                                static_cast<std::uint32_t>(p.text.data() - text.data()),
                                static_cast<std::uint32_t>(p.text.size())});
    }
  }
  Response r;
  ImDrawList* list = ImGui::GetWindowDrawList();
  for (std::size_t i = 0; i < pieces.size(); ++i) {
    const FlowPiece& p = pieces[i];
    // The response rect grows to the union of all pieces, visible or not; visible is set when any
    // piece is visible.
    if (i == 0) {
      r.rect = p.rect;
    } else {
      r.rect.Add(p.rect);
    }
    if (!ImGui::IsRectVisible(p.rect.Min, p.rect.Max)) continue;
    r.visible = true;
    paint_text(ctx, list, p.rect.Min, p.text, font, color);
  }
  return r;
}

}  // namespace ui
