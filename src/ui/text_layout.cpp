/*
 * Breaks UTF-8 text into soft-wrapped visual lines and keeps them current while it is edited.
 * wrap_range cuts a range into paragraphs at line breaks, and wrap_paragraph places line starts
 * using the advances GlyphWidths gives and the rules of can_break_between. Each visual line is
 * stored in LineStarts as its first byte and character index. TextLayout::build lays out the whole
 * text; update rewraps from the paragraph holding the change, shifts the later starts and splices
 * the fresh ones in. The queries find a line by binary search and then walk that one line from its
 * stored start.
 */
#include "ui/text_layout.hpp"

#include <algorithm>
#include <iterator>
#include <limits>
#include <type_traits>

#include "text/line_endings.hpp"
#include "text/utf8.hpp"

namespace ui {

namespace {

// Marks that no break opportunity has been seen yet on the current line.
constexpr std::size_t kNone = static_cast<std::size_t>(-1);

// ASCII bytes are handled here without a call; everything else goes to the UTF-8 decoder, so every
// character count in this file agrees with it.
inline char32_t next_char(std::string_view text, std::size_t& pos) {
  const auto b = static_cast<unsigned char>(text[pos]);
  if (b < 0x80) {
    ++pos;
    return b;
  }
  return ondrel::utf8::decode(text, pos);
}

// White space a line may break after; no-break spaces are not among them.
bool is_break_space(char32_t c) {
  if (c == ' ' || c == '\t') return true;
  // U+00A0, U+2007 and U+202F are ruled out before the general white-space test, so text joined by
  // them wraps as one word.
  if (c < 0x80 || c == 0xA0 || c == 0x2007 || c == 0x202F) return false;
  return ondrel::utf8::is_white_space(c);
}

// Closing marks and small kana, which never begin a line.
constexpr char32_t kNoBreakBefore[] = {
    '!', ')', ',', '.', ':', ';', '?', ']', '}', 0x2019, 0x201D, 0x2026, 0x3001, 0x3002, 0x3005, 0x3009,
    0x300B, 0x300D, 0x300F, 0x3011, 0x3015, 0x3017, 0x3019, 0x301B, 0x301F, 0x3041, 0x3043, 0x3045, 0x3047,
    0x3049, 0x3063, 0x3083, 0x3085, 0x3087, 0x308E, 0x3099, 0x309A, 0x30A1, 0x30A3, 0x30A5, 0x30A7, 0x30A9,
    0x30C3, 0x30E3, 0x30E5, 0x30E7, 0x30EE, 0x30F5, 0x30F6, 0x30FB, 0x30FC, 0xFF01, 0xFF09, 0xFF0C, 0xFF0E,
    0xFF1A, 0xFF1B, 0xFF1F, 0xFF3D, 0xFF5D,
};
// Opening marks, which never end a line.
constexpr char32_t kNoBreakAfter[] = {
    '(', '[', '{', 0x2018, 0x201C, 0x3008, 0x300A, 0x300C, 0x300E, 0x3010, 0x3014, 0x3016, 0x3018, 0x301A,
    0x301D, 0xFF08, 0xFF3B, 0xFF5B,
};

// among() uses binary_search, which needs sorted tables; an entry added out of order stops the
// build here.
static_assert(std::is_sorted(std::begin(kNoBreakBefore), std::end(kNoBreakBefore)));
static_assert(std::is_sorted(std::begin(kNoBreakAfter), std::end(kNoBreakAfter)));

template <std::size_t N>
bool among(const char32_t (&table)[N], char32_t c) {
  return std::binary_search(std::begin(table), std::end(table), c);
}

// Combining marks and joiners stay with the character before them.
bool joins_previous(char32_t c) {
  // These are the combining diacritical marks, the zero width joiner and both variation selector
  // blocks.
  return (c >= 0x0300 && c <= 0x036F) || c == 0x200D || (c >= 0xFE00 && c <= 0xFE0F) ||
         (c >= 0xE0100 && c <= 0xE01EF);
}

// Wraps one paragraph [pos, end) (no line feed inside) into `out`; returns
// the character index after its last character.
template <class Lines>
std::size_t wrap_paragraph(std::string_view text, std::size_t pos, std::size_t end, std::size_t ch,
                           const GlyphWidths& widths, float wrap_width, Lines& out) {
  // Every paragraph opens a line, even an empty one, so a blank line between two breaks gets a
  // visual line of its own.
  out.push_back({pos, ch});
  std::size_t line_start = pos;
  float x = 0;
  // The last break opportunity on the current line, as its byte, its character index and the x
  // where it stands; x - brk_x is the width that carries over to the next line.
  std::size_t brk = kNone, brk_ch = 0;
  float brk_x = 0;
  char32_t prev = 0;
  while (pos < end) {
    const std::size_t at = pos;
    const char32_t c = next_char(text, pos);
    // `pos` is already past `c`, so this asks whether U+FE0F comes next.
    const float w = widths(c, emoji_selector_at(text, pos));
    // No break is allowed before a line's first character, so a line never comes out empty.
    if (at > line_start && can_break_between(prev, c)) {
      brk = at;
      brk_ch = ch;
      brk_x = x;
    }
    // White space hangs past the edge instead of starting a line.
    if (x + w > wrap_width && at > line_start && w > 0 && !is_break_space(c)) {
      if (brk != kNone) {
        out.push_back({brk, brk_ch});
        line_start = brk;
        // Example with every character 3 wide, wrap width 10, text "ab cd": the space fits at x 6
        // to 9, "c" records a break at byte 3 with brk_x 9 and then overflows at 12. The new line
        // starts at byte 3 with x 9 - 9 = 0, and the space hangs at the end of "ab ".
        x -= brk_x;
        brk = kNone;
      }
      // No break opportunity left on the line: break at the width.
      if (x + w > wrap_width && at > line_start) {
        out.push_back({at, ch});
        line_start = at;
        x = 0;
        brk = kNone;
      }
    }
    x += w;
    prev = c;
    ++ch;
  }
  return ch;
}

bool is_line_break(char c) { return c == '\n' || c == '\r'; }

// Lays out the paragraphs of [start, end) (start begins a paragraph, end is
// after a line break or the text's end; a break is LF, CR LF or a lone CR).
// `to_end`: nothing follows, so a text ending with a line break gets its
// empty last line.
template <class Lines>
std::size_t wrap_range(std::string_view text, std::size_t start, std::size_t end, std::size_t ch, bool to_end,
                       const GlyphWidths& widths, float wrap_width, Lines& out) {
  std::size_t p = start;
  while (p < end) {
    // The paragraph stops at the next line break, or at `end` when the range ends first.
    const std::size_t para_end = std::min(ondrel::text::line_break_from(text, p), end);
    ch = wrap_paragraph(text, p, para_end, ch, widths, wrap_width, out);
    // The line break belongs to the paragraph's last line.
    const std::size_t feed = std::min(ondrel::text::line_break_size(text, para_end), end - para_end);
    ch += feed;
    p = para_end + feed;
  }
  // Example: "a\n" gives lines at bytes 0 and 2, and an empty text gives one line at 0.
  if (to_end && (start == end || is_line_break(text[end - 1]))) out.push_back({end, ch});
  return ch;
}

}  // namespace

GlyphWidths::GlyphWidths(const ImFont* font, float size, const FontManager* fonts) : font_(font), fonts_(fonts) {
  // When set, characters below U+10000 are measured through the font manager too, as they are
  // drawn.
  extras_ = fonts != nullptr && font != nullptr && fonts->glyph_atlas().has_bmp_extras(font);
  // Advances are stored at the font's own size; the ratio scales them to `size`, falling back to 1
  // for a font without a size.
  scale_ = font != nullptr && font->FontSize > 0 ? size / font->FontSize : 1.0f;
  // The ASCII table lets the inline operator() answer with a single lookup.
  for (char32_t c = 0; c < 0x80; ++c) ascii_[c] = font != nullptr ? font->GetCharAdvance(static_cast<ImWchar>(c)) * scale_ : 0;
  ascii_['\r'] = ascii_['\n'] = 0;
}

float GlyphWidths::other(char32_t c, bool selector_follows) const {
  // Without a font, the width comes from fixed(), or is 0 for a default-constructed object.
  if (font_ == nullptr) return fixed_;
  const char32_t key = glyph_key(c, selector_follows);
  if (key == 0) return 0;
  // A glyph the font manager lacks measures 0.
  if (fonts_ != nullptr && (key > 0xFFFF || extras_)) {
    const ImFontGlyph* g = fonts_->glyph(font_, key);
    return g != nullptr ? g->AdvanceX * scale_ : 0.0f;
  }
  c = key & ~kEmojiGlyphBit;
  if (c > 0xFFFF) c = 0xFFFD;
  return font_->GetCharAdvance(static_cast<ImWchar>(c)) * scale_;
}

// Used to test the wrapping rules without a font; CR and LF stay zero wide so breaks measure as in
// real fonts.
GlyphWidths GlyphWidths::fixed(float width) {
  GlyphWidths w;
  w.fixed_ = width;
  w.ascii_.fill(width);
  w.ascii_['\r'] = w.ascii_['\n'] = 0;
  return w;
}

bool is_cjk(char32_t c) {
  // Everything below U+1100, such as Latin, Greek and Cyrillic text, is decided by this one
  // comparison.
  if (c < 0x1100) return false;
  return c <= 0x11FF || (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xA960 && c <= 0xA97F) ||
         (c >= 0xAC00 && c <= 0xD7FF) || (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFE30 && c <= 0xFE4F) ||
         (c >= 0xFF00 && c <= 0xFFEF) || (c >= 0x20000 && c <= 0x3FFFF);
}

bool can_break_between(char32_t before, char32_t after) {
  // A break between ASCII characters only follows a space or tab and precedes a non-blank, so a
  // run of spaces stays with the word before it.
  if (before < 0x80 && after < 0x80) return (before == ' ' || before == '\t') && after != ' ' && after != '\t';
  if (is_break_space(before)) return !is_break_space(after) && !joins_previous(after);
  // Between two non-space characters, at least one must be CJK; Latin words never break inside,
  // but "漢a" can.
  if (!is_cjk(before) && !is_cjk(after)) return false;
  // Example: no break falls before "。" (kNoBreakBefore) or after "「" (kNoBreakAfter).
  return !is_break_space(after) && !joins_previous(after) && !among(kNoBreakBefore, after) &&
         !among(kNoBreakAfter, before);
}

void LineStarts::clear(std::size_t text_size) {
  narrow_.clear();
  wide_lines_.clear();
  // 32-bit offsets are used unless the text is already too large for them.
  wide_ = text_size > std::numeric_limits<std::uint32_t>::max();
}

void LineStarts::fit(std::size_t text_size) {
  // fit only widens; narrowing happens in clear. The conversion copies every start into 64-bit
  // pairs and frees the narrow storage.
  if (wide_ || text_size <= std::numeric_limits<std::uint32_t>::max()) return;
  wide_lines_.reserve(narrow_.size());
  for (const auto& l : narrow_) wide_lines_.push_back({l.byte, l.ch});
  narrow_ = {};
  wide_ = true;
}

void LineStarts::push_back(const VisualLine& line) {
  if (wide_) {
    wide_lines_.push_back({line.byte, line.ch});
  } else {
    // The casts keep every value, because a start's byte and character index never exceed the text
    // size that clear or fit checked.
    narrow_.push_back({static_cast<std::uint32_t>(line.byte), static_cast<std::uint32_t>(line.ch)});
  }
}

void LineStarts::replace(std::size_t first, std::size_t last, const std::vector<VisualLine>& fresh) {
  visit([&](auto& lines) {
    using Line = std::remove_reference_t<decltype(lines[0])>;
    using T = decltype(Line::byte);
    std::vector<Line> kept;
    kept.reserve(fresh.size());
    // Fresh lines are converted to the stored width first, then spliced in with one erase and one
    // insert.
    for (const VisualLine& l : fresh) kept.push_back({static_cast<T>(l.byte), static_cast<T>(l.ch)});
    const auto at = lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(first),
                                lines.begin() + static_cast<std::ptrdiff_t>(last));
    lines.insert(at, kept.begin(), kept.end());
  });
}

void LineStarts::shift(std::size_t first, std::size_t byte_from, std::size_t byte_to, std::size_t ch_from,
                       std::size_t ch_to) {
  visit([&](auto& lines) {
    using T = decltype(lines[0].byte);
    for (std::size_t i = first; i < lines.size(); ++i) {
      // The sum is computed in std::size_t and wraps when lines move back; the cast still yields
      // the true value, since that value is a valid offset.
      lines[i].byte = static_cast<T>(lines[i].byte + byte_to - byte_from);
      lines[i].ch = static_cast<T>(lines[i].ch + ch_to - ch_from);
    }
  });
}

void LineStarts::shrink_to_fit() {
  // After a full build the spare capacity is dropped, and memory_bytes, which counts capacity,
  // shrinks with it.
  narrow_.shrink_to_fit();
  wide_lines_.shrink_to_fit();
}

std::size_t LineStarts::first_after_byte(std::size_t byte, bool at_or_after) const {
  return visit([&](const auto& lines) {
    // The result is an index from 0 to size(); size() means no start qualifies.
    const auto it = at_or_after ? std::lower_bound(lines.begin(), lines.end(), byte,
                                                   [](const auto& l, std::size_t p) { return l.byte < p; })
                                : std::upper_bound(lines.begin(), lines.end(), byte,
                                                   [](std::size_t p, const auto& l) { return p < l.byte; });
    return static_cast<std::size_t>(it - lines.begin());
  });
}

std::size_t LineStarts::first_after_char(std::size_t ch) const {
  return visit([&](const auto& lines) {
    // A line starting exactly at `ch` counts as not after it, which makes line_of_char choose the
    // later line at a soft wrap.
    const auto it =
        std::upper_bound(lines.begin(), lines.end(), ch, [](std::size_t c, const auto& l) { return c < l.ch; });
    return static_cast<std::size_t>(it - lines.begin());
  });
}

void TextLayout::build(std::string_view text, const GlyphWidths& widths, float wrap_width) {
  lines_.clear(text.size());
  // chars_ counts every character, including the bytes of the line breaks.
  chars_ = wrap_range(text, 0, text.size(), 0, true, widths, wrap_width, lines_);
  lines_.shrink_to_fit();
}

void TextLayout::update(std::string_view text, std::size_t pos, std::size_t removed, std::size_t inserted,
                        const GlyphWidths& widths, float wrap_width) {
  if (lines_.empty()) return build(text, widths, wrap_width);
  // Widens the storage before any offset of the new text is stored.
  lines_.fit(text.size());
  const std::size_t old_size = text.size() + removed - inserted;
  // Back to the start of the paragraph that held `pos`: the bytes before
  // `pos` are unchanged, so the old line starts still point at them.
  // From the paragraph before when the change starts one: an LF put behind
  // a lone CR joins the two breaks into one.
  const std::size_t after_pos = lines_.first_after_byte(pos > 0 ? pos - 1 : 0);
  // This is the line holding byte pos - 1. Example: inserting "\n" at 2 into "a\rb" (starts 0 and
  // 2) finds the line at 0, so "\r\n" is rewrapped as one break.
  std::size_t first = after_pos == 0 ? 0 : after_pos - 1;
  while (first > 0 && !is_line_break(text[lines_[first].byte - 1])) --first;
  const std::size_t start = lines_[first].byte;

  // The change reaches to the end of the paragraph holding its last byte.
  const std::size_t feed = ondrel::text::line_break_from(text, pos + inserted);
  const bool to_end = feed == text.size();
  // Bytes after the change are unchanged, so the old end is the new one moved back by inserted -
  // removed.
  const std::size_t end_new = to_end ? text.size() : feed + ondrel::text::line_break_size(text, feed);
  const std::size_t end_old = to_end ? old_size : end_new + removed - inserted;
  std::size_t last = lines_.size();
  if (!to_end) {
    // The first old line at or after the region's end; from it on, lines keep their layout and
    // only move.
    last = lines_.first_after_byte(end_old, true);
  }

  std::vector<VisualLine> fresh;
  // Counting continues from lines_[first].ch, which lies before the change and is still valid.
  const std::size_t ch_end = wrap_range(text, start, end_new, lines_[first].ch, to_end, widths, wrap_width, fresh);
  if (to_end) {
    chars_ = ch_end;
  } else {
    const std::size_t old_ch = last < lines_.size() ? lines_[last].ch : chars_;
    // Shifting must come before replace, because `last` indexes the old list.
    lines_.shift(last, removed, inserted, old_ch, ch_end);
    chars_ = chars_ + ch_end - old_ch;
  }
  lines_.replace(first, last, fresh);
}

std::size_t TextLayout::line_of_char(std::size_t ch) const {
  const std::size_t after = lines_.first_after_char(ch);
  // That is the last line starting at or before `ch`.
  return after == 0 ? 0 : after - 1;
}

std::size_t TextLayout::byte_of_char(std::string_view text, std::size_t ch) const {
  if (lines_.empty()) return 0;
  const std::size_t i = line_of_char(ch);
  std::size_t pos = lines_[i].byte;
  // Walks one character at a time from the line's start; a `ch` past the text stops at
  // text.size().
  for (std::size_t k = lines_[i].ch; k < ch && pos < text.size(); ++k) next_char(text, pos);
  return std::min(pos, text.size());
}

bool TextLayout::ends_hard(std::string_view text, std::size_t i) const {
  // The byte before the next line's start is checked; the last line has no next line, so it never
  // ends hard.
  return i + 1 < lines_.size() && is_line_break(text[lines_[i + 1].byte - 1]);
}

std::pair<std::size_t, std::size_t> TextLayout::content_end(std::string_view text, std::size_t i) const {
  std::size_t byte = next_byte(text, i);
  std::size_t ch = i + 1 < lines_.size() ? lines_[i + 1].ch : chars_;
  if (ends_hard(text, i)) {
    --byte;
    --ch;
    // For CR LF, the CR is stepped back over too, but never before the line's own start.
    if (text[byte] == '\n' && byte > lines_[i].byte && text[byte - 1] == '\r') {
      --byte;
      --ch;
    }
  }
  return {byte, ch};
}

float TextLayout::x_of(std::string_view text, const GlyphWidths& widths, std::size_t i, std::size_t ch) const {
  const std::size_t end = next_byte(text, i);
  std::size_t pos = lines_[i].byte;
  float x = 0;
  // Stops at the line's end even when `ch` lies further.
  for (std::size_t k = lines_[i].ch; k < ch && pos < end; ++k) {
    const char32_t c = next_char(text, pos);
    x += widths(c, emoji_selector_at(text, pos));
  }
  return x;
}

std::size_t TextLayout::char_at_x(std::string_view text, const GlyphWidths& widths, std::size_t i, float x,
                                  bool* at_soft_end) const {
  const auto [end_byte, end_ch] = content_end(text, i);
  std::size_t pos = lines_[i].byte;
  std::size_t k = lines_[i].ch;
  float left = 0;
  // Walking only to content_end means a line break's bytes are never chosen, and an x past the end
  // gives the end.
  while (pos < end_byte) {
    const char32_t c = next_char(text, pos);
    const float w = widths(c, emoji_selector_at(text, pos));
    // Example with 8-wide characters: x 3 gives the line's first boundary and x 5 the next, since
    // 5 passes the midpoint 4.
    if (x < left + w * 0.5f) break;
    left += w;
    ++k;
  }
  if (at_soft_end != nullptr) *at_soft_end = k == end_ch && i + 1 < lines_.size() && !ends_hard(text, i);
  return k;
}

}  // namespace ui
