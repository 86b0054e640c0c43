#pragma once
// Soft-wrapped lines of a UTF-8 text at one width, and the measuring the
// text editor needs on them. Positions are character indices (as
// ondrel::utf8::decode counts them) or byte offsets; a visual line is stored
// as where it starts, so a long text costs 8 bytes per line (16 beyond 4 GiB).
#include <imgui.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <utility>
#include <vector>

#include "ui/emoji_presentation.hpp"
#include "ui/font_manager.hpp"

namespace ui {

// Advances of one font at one size. A carriage return and a line feed take
// no room. With the font manager, characters above U+FFFF (and colour
// glyphs) measure as they draw; without it, as U+FFFD.
class GlyphWidths {
 public:
  GlyphWidths() = default;
  GlyphWidths(const ImFont* font, float size, const FontManager* fonts = nullptr);
  // Every character `width` wide (tests of the wrapping rules).
  static GlyphWidths fixed(float width);

  // `selector_follows`: U+FE0F comes next, asking for the emoji presentation.
  float operator()(char32_t c, bool selector_follows = false) const {
    if (c < 0x80 && !selector_follows) [[likely]] return ascii_[c];
    return other(c, selector_follows);
  }

 private:
  // Out of line, so the common case above stays small enough to inline.
  float other(char32_t c, bool selector_follows) const;

  const ImFont* font_ = nullptr;
  const FontManager* fonts_ = nullptr;
  bool extras_ = false;  // the font has colour glyphs below U+10000
  float scale_ = 1;
  float fixed_ = 0;
  std::array<float, 0x80> ascii_{};
};

// Line breaking: after white space, and between characters of Chinese,
// Japanese and Korean text except before closing and after opening marks.
bool is_cjk(char32_t c);
bool can_break_between(char32_t before, char32_t after);

struct VisualLine {
  std::size_t byte = 0;  // first byte of the line
  std::size_t ch = 0;    // character index of that byte
};

// The starts of the visual lines, in 32-bit offsets while the text is
// shorter than 4 GiB (a line start is no further in than the text is long),
// in 64-bit ones beyond.
class LineStarts {
 public:
  std::size_t size() const { return wide_ ? wide_lines_.size() : narrow_.size(); }
  bool empty() const { return size() == 0; }
  VisualLine operator[](std::size_t i) const {
    return wide_ ? VisualLine{wide_lines_[i].byte, wide_lines_[i].ch} : VisualLine{narrow_[i].byte, narrow_[i].ch};
  }
  // Empties the list for a text of `text_size` bytes.
  void clear(std::size_t text_size);
  // Makes room for offsets up to `text_size`.
  void fit(std::size_t text_size);
  void push_back(const VisualLine& line);
  // Lines [first, last) give way to `fresh`.
  void replace(std::size_t first, std::size_t last, const std::vector<VisualLine>& fresh);
  // The lines from `first` on moved by the given bytes and characters.
  void shift(std::size_t first, std::size_t byte_from, std::size_t byte_to, std::size_t ch_from, std::size_t ch_to);
  void shrink_to_fit();
  // The first line whose start is after `byte` (at or after, `at_or_after`).
  std::size_t first_after_byte(std::size_t byte, bool at_or_after = false) const;
  std::size_t first_after_char(std::size_t ch) const;
  std::size_t memory_bytes() const {
    return narrow_.capacity() * sizeof(Start<std::uint32_t>) + wide_lines_.capacity() * sizeof(Start<std::uint64_t>);
  }

 private:
  template <class T>
  struct Start {
    T byte;
    T ch;
  };
  template <class F>
  decltype(auto) visit(F&& f) {
    return wide_ ? f(wide_lines_) : f(narrow_);
  }
  template <class F>
  decltype(auto) visit(F&& f) const {
    return wide_ ? f(wide_lines_) : f(narrow_);
  }

  std::vector<Start<std::uint32_t>> narrow_;
  std::vector<Start<std::uint64_t>> wide_lines_;
  bool wide_ = false;
};

class TextLayout {
 public:
  void build(std::string_view text, const GlyphWidths& widths, float wrap_width);
  // `text` is the new text, in which bytes [pos, pos + inserted) replaced
  // `removed` bytes of the text laid out before. Only the paragraphs the
  // change touches are wrapped again; the lines after them are shifted.
  void update(std::string_view text, std::size_t pos, std::size_t removed, std::size_t inserted,
              const GlyphWidths& widths, float wrap_width);

  std::size_t line_count() const { return lines_.size(); }
  VisualLine line(std::size_t i) const { return lines_[i]; }
  std::size_t char_count() const { return chars_; }

  // The line holding character `ch`; at a soft wrap the later line's start wins.
  std::size_t line_of_char(std::size_t ch) const;
  std::size_t byte_of_char(std::string_view text, std::size_t ch) const;
  // The line ends with a line break (LF, CR LF or a lone CR) rather than a
  // soft wrap.
  bool ends_hard(std::string_view text, std::size_t i) const;
  // Where a cursor at the end of line `i` sits, as (byte, character): before
  // its line break, or at the next line's start after a soft wrap.
  std::pair<std::size_t, std::size_t> content_end(std::string_view text, std::size_t i) const;
  // Distance from the start of line `i` to character `ch` on it.
  float x_of(std::string_view text, const GlyphWidths& widths, std::size_t i, std::size_t ch) const;
  // The character boundary of line `i` nearest to `x`; `at_soft_end` when it
  // is the end of a line that wraps softly (shown at this line's end).
  std::size_t char_at_x(std::string_view text, const GlyphWidths& widths, std::size_t i, float x,
                        bool* at_soft_end) const;

  std::size_t memory_bytes() const { return lines_.memory_bytes(); }

 private:
  std::size_t next_byte(std::string_view text, std::size_t i) const {
    return i + 1 < lines_.size() ? lines_[i + 1].byte : text.size();
  }

  LineStarts lines_;
  std::size_t chars_ = 0;
};

}  // namespace ui
