#include "documents/word_count.hpp"

#include <gtest/gtest.h>

namespace ondrel {
namespace {

struct Case {
  const char* text;
  std::size_t words;
};

TEST(WordCount, CountsRunsAndEastAsianCharacters) {
  const Case cases[] = {
      {"", 0},
      {"word", 1},
      {"  two\twords\n", 2},
      {"\u4e2d\u6587", 2},
      {"\u4e2d\u6587\uff0c\u4e2d\u6587", 5},    // the full-width comma is a run of its own
      {"\u4e2d\u3002", 2},                      // so is the ideographic full stop
      {"abc\u4e2ddef", 3},                      // a Han character ends a word
      {"\u3072\u3089\u30ab\u30fc", 4},          // kana, prolonged sound mark included
      {"\ud55c\uad6d", 2},                      // Hangul syllables
      {"\u1100\u1161 \uf900\uf901 \U00020000\U00020001", 3},  // Jamo, compatibility, supplementary: runs
      {"\u304b\u3099", 2},                      // combining voiced mark lies in the kana range
      {"don't well-known", 2},
      {"a\u3000b a\u00a0b", 4},
      {"a\u200bb", 1},                          // zero width space is not white space
      {"\u2028a\u2029b\u0085c\u1680d\u205fe\u202f", 5},
      {"\U0001F600 \U0001F600\U0001F600", 2},
  };
  for (const Case& c : cases) EXPECT_EQ(count_words(c.text), c.words) << c.text;
}

TEST(WordCount, TextByLanguage) {
  EXPECT_EQ(word_count_text(0, Language::English), "0 words");
  EXPECT_EQ(word_count_text(1, Language::English), "1 word");
  EXPECT_EQ(word_count_text(12345, Language::English), "12345 words");
  EXPECT_EQ(word_count_text(0, Language::Chinese), "0 \u5b57");
  EXPECT_EQ(word_count_text(1, Language::Chinese), "1 \u5b57");
}

}  // namespace
}  // namespace ondrel
