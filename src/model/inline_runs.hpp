#pragma once
// The runs of inline text of a paragraph or list item, each with one style,
// held compactly: a long document's preview model is mostly runs. All their
// text lies in one string; a link is stored once for each row of runs that
// share it (a link's words split by emphasis), each run costs 16 bytes more.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <iterator>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ondrel {

// One run of inline text with one style, as read from its `Runs` (whose
// text it views).
struct Span {
  std::string_view text;
  std::optional<std::string_view> link;
  bool bold = false;
  bool italic = false;
  bool code = false;
  bool operator==(const Span&) const = default;
};

class Runs {
 public:
  // A run's bytes and its link's end where they are kept; more than this in
  // one paragraph (beyond what the parser can give one) is left out.
  static constexpr std::size_t kMaxBytes = std::numeric_limits<std::uint32_t>::max();

  class Iterator {
   public:
    using iterator_category = std::forward_iterator_tag;
    using value_type = Span;
    using difference_type = std::ptrdiff_t;
    using pointer = void;
    using reference = Span;

    Iterator() = default;
    Iterator(const Runs* runs, std::size_t i) : runs_(runs), i_(i) {}
    Span operator*() const { return (*runs_)[i_]; }
    Iterator& operator++() {
      ++i_;
      return *this;
    }
    Iterator operator++(int) {
      Iterator before = *this;
      ++i_;
      return before;
    }
    bool operator==(const Iterator& other) const { return i_ == other.i_; }

   private:
    const Runs* runs_ = nullptr;
    std::size_t i_ = 0;
  };

  Runs() = default;
  Runs(std::initializer_list<Span> spans) {
    for (const Span& span : spans) push_back(span);
  }

  void push_back(const Span& span) {
    const bool fresh_link = span.link && !(!pieces_.empty() && link_of(pieces_.back()) == span.link);
    const std::size_t adds = span.text.size() + (fresh_link ? span.link->size() : 0);
    if (adds > kMaxBytes - chars_.size()) return;
    Piece piece;
    chars_ += span.text;
    piece.text_end = static_cast<std::uint32_t>(chars_.size());
    if (fresh_link) {
      piece.link_begin = piece.text_end;
      chars_ += *span.link;
      piece.link_end = static_cast<std::uint32_t>(chars_.size());
    } else if (span.link) {
      piece.link_begin = pieces_.back().link_begin;
      piece.link_end = pieces_.back().link_end;
    }
    piece.style = static_cast<std::uint8_t>((span.bold ? kBold : 0) | (span.italic ? kItalic : 0) |
                                            (span.code ? kCode : 0) | (span.link ? kLinked : 0));
    pieces_.push_back(piece);
  }

  std::size_t size() const { return pieces_.size(); }
  bool empty() const { return pieces_.empty(); }
  Span operator[](std::size_t i) const {
    const Piece& p = pieces_[i];
    const std::size_t begin = i == 0 ? 0 : end_of(pieces_[i - 1]);
    return Span{std::string_view(chars_).substr(begin, p.text_end - begin), link_of(p), (p.style & kBold) != 0,
                (p.style & kItalic) != 0, (p.style & kCode) != 0};
  }
  Iterator begin() const { return {this, 0}; }
  Iterator end() const { return {this, pieces_.size()}; }

  // Keeps the room for the next runs (a builder's gathering buffer).
  void clear() {
    chars_.clear();
    pieces_.clear();
  }
  // The same runs are always kept the same way, so this compares the runs.
  bool operator==(const Runs&) const = default;

 private:
  static constexpr std::uint8_t kBold = 1, kItalic = 2, kCode = 4, kLinked = 8;

  // A run's text ends at `text_end` and starts where the run before it ended
  // (with its link when that was stored after it); its link is
  // [link_begin, link_end), stored after the first run of a row sharing it.
  struct Piece {
    std::uint32_t text_end = 0;
    std::uint32_t link_begin = 0;
    std::uint32_t link_end = 0;
    std::uint8_t style = 0;
    bool operator==(const Piece&) const = default;
  };

  static std::size_t end_of(const Piece& p) { return std::max(p.text_end, p.link_end); }
  std::optional<std::string_view> link_of(const Piece& p) const {
    if ((p.style & kLinked) == 0) return std::nullopt;
    return std::string_view(chars_).substr(p.link_begin, p.link_end - p.link_begin);
  }

  std::string chars_;
  std::vector<Piece> pieces_;
};

}  // namespace ondrel
