#pragma once
// The top bar's word count.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "model/app.hpp"

namespace ondrel {

// Each Han, kana or Hangul-syllable character is a word; any other maximal
// run of characters that are not Unicode white space is one word. One pass
// over the stored text, allocating nothing.
std::size_t count_words(std::string_view text);

// The count of a text followed through its edits: the text is counted in
// pieces of a few kilobytes, and an edit counts again only the pieces it
// touched, so typing into a long text costs what the edit costs. Always
// count_words of the text it was last given.
class WordTally {
 public:
  void reset(std::string_view text);
  // `text` is the text of the previous call after `edit`.
  void update(std::string_view text, const TextEdit& edit);
  std::size_t words() const { return words_; }

  struct Piece {
    std::size_t start = 0;
    std::size_t words = 0;  // counted as if the piece began the text
    bool starts_in_run = false;  // its first character would go on a run before it
    bool ends_in_run = false;    // its last character leaves a run open
  };

 private:
  void recount(std::string_view text, std::size_t from, std::size_t to, std::vector<Piece>& out) const;
  void total();

  std::vector<Piece> pieces_;
  std::size_t size_ = 0;
  std::size_t words_ = 0;
};

// "1 word", "N words"; "N 字" in the Chinese interface.
std::string word_count_text(std::size_t count, Language language);

}  // namespace ondrel
