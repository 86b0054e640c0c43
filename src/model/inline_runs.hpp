#pragma once
// The runs of inline text of a paragraph or list item, each with one style,
// held compactly: a long document's preview model is mostly runs. Their
// text and their pieces lie in one allocation, the text from the front and
// the pieces (9 bytes each) from the back; a link is stored once for each
// row of runs that share it (a link's words split by emphasis).
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <iterator>
#include <limits>
#include <memory>
#include <optional>
#include <string_view>
#include <utility>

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
  // What one set of runs keeps, text and pieces together; more than this in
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
  // A copy holds just the room its runs need.
  Runs(const Runs& other) { *this = other; }
  Runs(Runs&& other) noexcept { *this = std::move(other); }
  Runs& operator=(const Runs& other) {
    if (this == &other) return *this;
    const std::size_t chars = other.chars_size();
    const std::size_t pieces = std::size_t{other.count_} * kPieceBytes;
    std::unique_ptr<char[]> data;
    if (chars + pieces > 0) {
      data = std::make_unique_for_overwrite<char[]>(chars + pieces);
      if (chars > 0) std::memcpy(data.get(), other.data_.get(), chars);
      std::memcpy(data.get() + chars, other.pieces_begin(), pieces);
    }
    data_ = std::move(data);
    count_ = other.count_;
    room_ = static_cast<std::uint32_t>(chars + pieces);
    return *this;
  }
  Runs& operator=(Runs&& other) noexcept {
    data_ = std::move(other.data_);
    count_ = std::exchange(other.count_, 0);
    room_ = std::exchange(other.room_, 0);
    return *this;
  }
  ~Runs() = default;

  void push_back(const Span& span) {
    const bool fresh_link = span.link && !(count_ > 0 && link_of(piece(count_ - 1)) == span.link);
    const std::size_t chars = chars_size();
    const std::size_t adds = span.text.size() + (fresh_link ? span.link->size() : 0);
    const std::size_t pieces = (std::size_t{count_} + 1) * kPieceBytes;
    if (chars + pieces > kMaxBytes || adds > kMaxBytes - chars - pieces) return;
    if (chars + adds + pieces > room_) grow(chars + adds + pieces);
    Piece p;
    if (!span.text.empty()) std::memcpy(data_.get() + chars, span.text.data(), span.text.size());
    p.text_end = static_cast<std::uint32_t>(chars + span.text.size());
    if (fresh_link) {
      if (!span.link->empty()) std::memcpy(data_.get() + p.text_end, span.link->data(), span.link->size());
      p.link = static_cast<std::uint32_t>(p.text_end + span.link->size());
    } else if (span.link) {
      const Piece before = piece(count_ - 1);
      p.link = (before.style & kFreshLink) != 0 ? count_ - 1 : before.link;
    }
    p.style =
        static_cast<std::uint8_t>((span.bold ? kBold : 0) | (span.italic ? kItalic : 0) | (span.code ? kCode : 0) |
                                  (span.link ? kLinked : 0) | (fresh_link ? kFreshLink : 0));
    ++count_;
    put_piece(count_ - 1, p);
  }

  std::size_t size() const { return count_; }
  bool empty() const { return count_ == 0; }
  Span operator[](std::size_t i) const {
    const Piece p = piece(i);
    const std::size_t begin = i == 0 ? 0 : end_of(piece(i - 1));
    return Span{chars().substr(begin, p.text_end - begin), link_of(p), (p.style & kBold) != 0, (p.style & kItalic) != 0,
                (p.style & kCode) != 0};
  }
  Iterator begin() const { return {this, 0}; }
  Iterator end() const { return {this, count_}; }

  // Keeps the room for the next runs (a builder's gathering buffer).
  void clear() { count_ = 0; }
  // The same runs are always kept the same way, so this compares the runs.
  bool operator==(const Runs& other) const {
    const std::size_t pieces = std::size_t{count_} * kPieceBytes;
    return count_ == other.count_ && chars() == other.chars() &&
           (pieces == 0 || std::memcmp(pieces_begin(), other.pieces_begin(), pieces) == 0);
  }

 private:
  static constexpr std::uint8_t kBold = 1, kItalic = 2, kCode = 4, kLinked = 8, kFreshLink = 16;

  // A run's text ends at `text_end` and starts where the run before it ended
  // (with its link when that was stored after it). The first run of a row
  // sharing a link stores the link right after its text (kFreshLink), and
  // `link` is where the link ends; for the others `link` is that run.
  struct Piece {
    std::uint32_t text_end = 0;
    std::uint32_t link = 0;
    std::uint8_t style = 0;
  };
  // Stored without padding: the fields one after another.
  static constexpr std::size_t kPieceBytes = 9;

  // Piece i lies at room - (i + 1) * kPieceBytes: the last one first.
  const char* pieces_begin() const { return data_.get() + (room_ - std::size_t{count_} * kPieceBytes); }
  Piece piece(std::size_t i) const {
    const char* at = data_.get() + (room_ - (i + 1) * kPieceBytes);
    Piece p;
    std::memcpy(&p.text_end, at, 4);
    std::memcpy(&p.link, at + 4, 4);
    p.style = static_cast<std::uint8_t>(at[8]);
    return p;
  }
  void put_piece(std::size_t i, const Piece& p) {
    char* at = data_.get() + (room_ - (i + 1) * kPieceBytes);
    std::memcpy(at, &p.text_end, 4);
    std::memcpy(at + 4, &p.link, 4);
    at[8] = static_cast<char>(p.style);
  }
  void grow(std::size_t needed) {
    const std::size_t room = std::min(kMaxBytes, std::max({needed, 2 * std::size_t{room_}, std::size_t{64}}));
    const std::size_t chars = chars_size();
    const std::size_t pieces = std::size_t{count_} * kPieceBytes;
    std::unique_ptr<char[]> data = std::make_unique_for_overwrite<char[]>(room);
    if (chars > 0) std::memcpy(data.get(), data_.get(), chars);
    if (pieces > 0) std::memcpy(data.get() + room - pieces, pieces_begin(), pieces);
    data_ = std::move(data);
    room_ = static_cast<std::uint32_t>(room);
  }

  static std::size_t end_of(const Piece& p) { return (p.style & kFreshLink) != 0 ? p.link : p.text_end; }
  std::size_t chars_size() const { return count_ == 0 ? 0 : end_of(piece(count_ - 1)); }
  std::string_view chars() const { return {data_.get(), chars_size()}; }
  std::optional<std::string_view> link_of(const Piece& p) const {
    if ((p.style & kLinked) == 0) return std::nullopt;
    const Piece holder = (p.style & kFreshLink) != 0 ? p : piece(p.link);
    return chars().substr(holder.text_end, holder.link - holder.text_end);
  }

  std::unique_ptr<char[]> data_;
  std::uint32_t count_ = 0;
  std::uint32_t room_ = 0;  // bytes of data_
};

// A stretch of consecutive runs of one `Runs` (a list item's), read as runs.
class RunsView {
 public:
  RunsView(const Runs& runs) : RunsView(runs, 0, runs.size()) {}
  RunsView(const Runs& runs, std::size_t first, std::size_t count) : runs_(&runs), first_(first), count_(count) {}

  std::size_t size() const { return count_; }
  bool empty() const { return count_ == 0; }
  Span operator[](std::size_t i) const { return (*runs_)[first_ + i]; }
  Runs::Iterator begin() const { return {runs_, first_}; }
  Runs::Iterator end() const { return {runs_, first_ + count_}; }

 private:
  const Runs* runs_;
  std::size_t first_;
  std::size_t count_;
};

}  // namespace ondrel
