#include "documents/word_count.hpp"

#include <gtest/gtest.h>

#include <array>
#include <random>
#include <string>
#include <string_view>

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

// Bytes of every kind the count tells apart, broken sequences included.
const std::array<std::string_view, 16> kPieces = {
    "word",   " ",      "\n",      "\t",      "don't",  "\u4e2d\u6587", "\u3000",  "\u00a0",
    "\u3072", "\ud55c", "\xe4\xb8", "\x80",    "\xff",   "\U0001F600", "\u200b", "a\u2028b"};

std::string random_text(std::mt19937& rng, std::size_t pieces) {
  std::string text;
  for (std::size_t i = 0; i < pieces; ++i) text += kPieces[rng() % kPieces.size()];
  return text;
}

// Random edits at any byte, of a few bytes up to more than a piece of the
// tally: after each the tally is the count of the whole text.
TEST(WordTally, FollowsRandomEditsToTheCountOfTheWholeText) {
  std::mt19937 rng(11);
  for (int round = 0; round < 3; ++round) {
    std::string text = random_text(rng, 6000);
    WordTally tally;
    tally.reset(text);
    ASSERT_EQ(tally.words(), count_words(text));
    for (int step = 0; step < 600; ++step) {
      const std::size_t at = text.empty() ? 0 : rng() % (text.size() + 1);
      const std::size_t most = rng() % 10 == 0 ? 9000 : 6;
      const std::size_t removed = std::min(text.size() - at, static_cast<std::size_t>(rng() % (most + 1)));
      const std::string inserted = random_text(rng, rng() % 10 == 0 ? rng() % 2000 : rng() % 3);
      text.replace(at, removed, inserted);
      tally.update(text, {at, removed, inserted.size()});
      ASSERT_EQ(tally.words(), count_words(text)) << "round " << round << ", step " << step;
    }
  }
}

// Continuation bytes put after a broken sequence complete it into one
// character, wherever the tally cut the text.
TEST(WordTally, AnEditThatCompletesACharacterAtAnyPlace) {
  std::string text;
  while (text.size() < 10000) text += "ab\xe4\xb8";
  for (std::size_t at = 4; at <= text.size(); at += 4) {
    std::string edited = text;
    edited.insert(at, "\x80");
    WordTally tally;
    tally.reset(text);
    tally.update(edited, {at, 0, 1});
    ASSERT_EQ(tally.words(), count_words(edited)) << at;
  }
}

TEST(WordTally, AnEditThatDoesNotFitTheTextCountsItWhole) {
  WordTally tally;
  tally.reset("one two three");
  tally.update("four", {20, 1, 0});
  EXPECT_EQ(tally.words(), 1u);
  tally.reset("");
  tally.update("x y", {0, 0, 3});
  EXPECT_EQ(tally.words(), 2u);
}

}  // namespace
}  // namespace ondrel
