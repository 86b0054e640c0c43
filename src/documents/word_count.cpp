#include "documents/word_count.hpp"

#include <algorithm>

#include "text/utf8.hpp"
#include "documents/text_edits.hpp"

namespace ondrel {

namespace {

// Small enough to count in microseconds, large enough that 10 MB makes a
// few thousand pieces.
constexpr std::size_t kPieceSize = 4096;

bool is_one_char_word(char32_t c) {
  return (c >= 0x3400 && c <= 0x4DBF) || (c >= 0x4E00 && c <= 0x9FFF) || (c >= 0x3040 && c <= 0x30FF) ||
         (c >= 0xAC00 && c <= 0xD7AF);
}

// The decoder never takes a byte that is not a continuation byte into the
// character before it, so the text decodes the same in pieces cut there.
bool is_continuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

WordTally::Piece count_piece(std::string_view text) {
  WordTally::Piece piece;
  bool in_word = false;
  bool first = true;
  for (std::size_t pos = 0; pos < text.size();) {
    const auto byte = static_cast<unsigned char>(text[pos]);
    bool runs = false;  // the character goes on a run, or starts one
    if (byte < 0x80) {  // most text: no decoding needed
      ++pos;
      runs = !(byte == ' ' || (byte >= 0x09 && byte <= 0x0D));
      piece.words += runs && !in_word;
    } else {
      const char32_t c = utf8::decode(text, pos);
      if (is_one_char_word(c)) {
        ++piece.words;
      } else if (!utf8::is_white_space(c)) {
        runs = true;
        piece.words += !in_word;
      }
    }
    in_word = runs;
    if (first) piece.starts_in_run = runs;
    first = false;
  }
  piece.ends_in_run = in_word;
  return piece;
}

}  // namespace

std::size_t count_words(std::string_view text) { return count_piece(text).words; }

void WordTally::recount(std::string_view text, std::size_t from, std::size_t to, std::vector<Piece>& out) const {
  while (from < to) {
    std::size_t end = to;
    if (to - from > kPieceSize + kPieceSize / 2) {
      end = from + kPieceSize;
      while (end < to && is_continuation(text[end])) ++end;
    }
    Piece piece = count_piece(text.substr(from, end - from));
    piece.start = from;
    out.push_back(piece);
    from = end;
  }
}

void WordTally::total() {
  words_ = 0;
  for (std::size_t i = 0; i < pieces_.size(); ++i) {
    words_ += pieces_[i].words;
    // A run across the cut was counted in both pieces.
    if (i > 0 && pieces_[i - 1].ends_in_run && pieces_[i].starts_in_run) --words_;
  }
}

void WordTally::reset(std::string_view text) {
  pieces_.clear();
  recount(text, 0, text.size(), pieces_);
  size_ = text.size();
  total();
}

void WordTally::update(std::string_view text, const TextEdit& edit) {
  if (pieces_.empty() || !edit_fits(edit, size_, text.size())) {
    reset(text);
    return;
  }
  const auto end_of = [&](std::size_t i) { return i + 1 < pieces_.size() ? pieces_[i + 1].start : size_; };
  const auto containing = [&](std::size_t byte) {
    const auto it = std::upper_bound(pieces_.begin(), pieces_.end(), byte,
                                     [](std::size_t b, const Piece& p) { return b < p.start; });
    return static_cast<std::size_t>(it - pieces_.begin()) - 1;
  };
  // The pieces that hold a changed byte, or the place of an insertion.
  std::size_t first = containing(edit.at);
  std::size_t last = edit.removed == 0 ? first : containing(edit.at + edit.removed - 1);
  // A cut must stay before a character's first byte; the edit may have put
  // continuation bytes there.
  while (first > 0 && pieces_[first].start < text.size() && is_continuation(text[pieces_[first].start])) --first;
  const std::size_t from = pieces_[first].start;
  const auto new_end_of = [&](std::size_t i) { return end_of(i) - edit.removed + edit.inserted; };
  // A piece that deletions left small joins the next.
  if (new_end_of(last) - from < kPieceSize / 2 && last + 1 < pieces_.size()) ++last;
  const std::size_t to = new_end_of(last);
  std::vector<Piece> fresh;
  recount(text, from, to, fresh);
  for (std::size_t i = last + 1; i < pieces_.size(); ++i) pieces_[i].start = pieces_[i].start - edit.removed + edit.inserted;
  pieces_.erase(pieces_.begin() + static_cast<std::ptrdiff_t>(first), pieces_.begin() + static_cast<std::ptrdiff_t>(last + 1));
  pieces_.insert(pieces_.begin() + static_cast<std::ptrdiff_t>(first), fresh.begin(), fresh.end());
  size_ = text.size();
  total();
}

std::string word_count_text(std::size_t count, Language language) {
  std::string text = std::to_string(count);
  if (language == Language::Chinese) return text + " 字";
  return count == 1 ? text + " word" : text + " words";
}

}  // namespace ondrel
