/*
 * Tests TextLayout and LineStarts. Line breaking is checked against a table of texts, laid out
 * with every character one unit wide. Single tests cover counting characters rather than bytes,
 * the cursor's end of a line, mapping an x position to a character, and an incremental update
 * after a random edit, which must match a fresh layout of the new text. The last test builds
 * LineStarts with narrow offsets, with wide offsets and with narrow offsets widened later, then
 * checks that all three give the same starts and lookups.
 */
#include "ui/text_layout.hpp"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace ui {
namespace {

// Cuts the text at each line's start byte, and the last line runs to the text's end, so the pieces
// joined always give the text back; "ab\n" gives "ab\n" and an empty last line.
std::vector<std::string> lines_of(const std::string& text, const TextLayout& layout) {
  std::vector<std::string> out;
  for (std::size_t i = 0; i < layout.line_count(); ++i) {
    const std::size_t end = i + 1 < layout.line_count() ? layout.line(i + 1).byte : text.size();
    out.push_back(text.substr(layout.line(i).byte, end - layout.line(i).byte));
  }
  return out;
}

struct WrapCase {
  const char* name;
  std::string text;
  // With GlyphWidths::fixed(1) this is how many characters fit on a line: "the quick " is ten
  // characters, so at width 10 "brown" starts the next line.
  float width;  // in characters of width 1
  std::vector<std::string> lines;
};

class Wrapping : public testing::TestWithParam<WrapCase> {};

TEST_P(Wrapping, BreaksWhereTheRulesAllow) {
  const WrapCase& c = GetParam();
  TextLayout layout;
  layout.build(c.text, GlyphWidths::fixed(1), c.width);
  EXPECT_EQ(lines_of(c.text, layout), c.lines);
}

// The name generator uses each case's name, so names must stay unique and hold only letters,
// digits and underscores, as gtest requires.
INSTANTIATE_TEST_SUITE_P(
    Cases, Wrapping,
    testing::Values(
        WrapCase{"latin_at_spaces", "the quick brown fox jumps", 10, {"the quick ", "brown fox ", "jumps"}},
        WrapCase{"spaces_hang_past_the_edge", "aaaa      bbbb", 5, {"aaaa      ", "bbbb"}},
        WrapCase{"long_word_breaks_at_the_width", "abcdefghijkl mn", 5, {"abcde", "fghij", "kl mn"}},
        WrapCase{"no_break_space_holds", "aaa\u00A0bbb", 5, {"aaa\u00A0b", "bb"}},
        WrapCase{"chinese_between_characters",
                 "\u4E2D\u6587\u5B57\u7B26\u6D4B\u8BD5\u4E2D\u6587",
                 3,
                 {"\u4E2D\u6587\u5B57", "\u7B26\u6D4B\u8BD5", "\u4E2D\u6587"}},
        WrapCase{
            "closing_mark_never_starts_a_line", "\u4E2D\u6587\uFF0C\u5B57", 2, {"\u4E2D", "\u6587\uFF0C", "\u5B57"}},
        WrapCase{"opening_mark_never_ends_a_line", "\u4E2D\u300C\u6587\u300D", 3, {"\u4E2D", "\u300C\u6587\u300D"}},
        WrapCase{"japanese_and_korean",
                 "\u3072\u3089\u304C\u306A\uD55C\uAD6D\uC5B4",
                 3,
                 {"\u3072\u3089\u304C", "\u306A\uD55C\uAD6D", "\uC5B4"}},
        WrapCase{"chinese_then_latin_word", "\u4E2D\u6587abc", 4, {"\u4E2D\u6587", "abc"}},
        WrapCase{"hard_breaks_and_empty_lines", "ab\n\ncd\r\n", 10, {"ab\n", "\n", "cd\r\n", ""}},
        WrapCase{"a_lone_cr_breaks_too", "ab\rcd\r\rx\n\ry\r", 10, {"ab\r", "cd\r", "\r", "x\n", "\r", "y\r", ""}},
        WrapCase{"empty_text_has_one_line", "", 10, {""}}),
    [](const testing::TestParamInfo<WrapCase>& case_info) { return std::string(case_info.param.name); });

// The bytes are a(0) emoji(1-4) b(5) CR(6) LF(7) c(8), and the characters are a, emoji, b, CR, LF,
// c, which is six; the second line starts at character 5, and character 2 (b) starts at byte
// 1+4=5.
TEST(TextLayout, CountsCharactersNotBytes) {
  const std::string text = "a\xF0\x9F\x98\x80" "b\r\nc";  // a😀b CR LF c
  TextLayout layout;
  layout.build(text, GlyphWidths::fixed(1), 100);
  EXPECT_EQ(layout.char_count(), 6u);
  ASSERT_EQ(layout.line_count(), 2u);
  EXPECT_EQ(layout.line(1).ch, 5u);
  EXPECT_EQ(layout.byte_of_char(text, 2), 5u);
  // The cursor's end of the first line is before the CR, not between CR and LF.
  EXPECT_EQ(layout.content_end(text, 0), (std::pair<std::size_t, std::size_t>{6, 3}));
  // CR measures as nothing.
  EXPECT_EQ(layout.x_of(text, GlyphWidths::fixed(1), 0, 4), 3.0f);
  // A lone CR ends its line, and the cursor's end of that line is before it.
  const std::string lone = "a\r\rb";
  // "a\r\rb" splits as "a\r", "\r", "b"; for the middle line the content end is {2,2}, just before
  // its CR.
  layout.build(lone, GlyphWidths::fixed(1), 100);
  ASSERT_EQ(layout.line_count(), 3u);
  EXPECT_TRUE(layout.ends_hard(lone, 0));
  EXPECT_EQ(layout.content_end(lone, 0), (std::pair<std::size_t, std::size_t>{1, 1}));
  EXPECT_EQ(layout.content_end(lone, 1), (std::pair<std::size_t, std::size_t>{2, 2}));
}

TEST(TextLayout, PointsMapToTheNearestBoundaryAndSoftEnds) {
  const std::string text = "aaaa bbbb";
  const GlyphWidths w = GlyphWidths::fixed(10);
  TextLayout layout;
  layout.build(text, w, 60);
  ASSERT_EQ(layout.line_count(), 2u);
  bool soft = false;
  EXPECT_EQ(layout.char_at_x(text, w, 0, 14, &soft), 1u);
  EXPECT_EQ(layout.char_at_x(text, w, 0, 16, &soft), 2u);
  EXPECT_FALSE(soft);
  // Past the end of a softly wrapped line: the next line's start, shown here.
  EXPECT_EQ(layout.char_at_x(text, w, 0, 500, &soft), 5u);
  EXPECT_TRUE(soft);
  EXPECT_EQ(layout.char_at_x(text, w, 1, 500, &soft), 9u);
  EXPECT_FALSE(soft);
}

// Every edit lays out only the paragraphs it touches; the result must be
// what laying out the whole new text gives.
TEST(TextLayout, UpdateAfterAnEditEqualsAFreshLayout) {
  const std::vector<std::string> pieces = {
      "word ", "\u4E2D\u6587", "\n", "\r\n", "\r", "x", " ", "\xF0\x9F\x98\x80", "longerwordhere", "\uFF0C"};
  // A fixed seed makes each failing step reproducible by its printed number.
  std::mt19937 rng(7);
  const GlyphWidths w = GlyphWidths::fixed(1);
  std::string text;
  for (int i = 0; i < 200; ++i) text += pieces[rng() % pieces.size()];
  TextLayout layout;
  layout.build(text, w, 12);
  for (int step = 0; step < 300; ++step) {
    // Edit at a byte that begins a character.
    std::size_t pos = rng() % (text.size() + 1);
    while (pos < text.size() && (static_cast<unsigned char>(text[pos]) & 0xC0) == 0x80) ++pos;
    std::size_t end = pos;
    // Removes between zero and eleven whole characters, stopping at the text's end.
    for (std::size_t k = rng() % 12; k > 0 && end < text.size(); --k) {
      ++end;
      while (end < text.size() && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) ++end;
    }
    // Every third step only deletes; the rest insert one piece, which can join or split a CR LF
    // pair or a paragraph.
    const std::string inserted = step % 3 == 0 ? std::string() : pieces[rng() % pieces.size()];
    text.replace(pos, end - pos, inserted);
    // The update gets the edit's start byte, the removed byte count and the inserted byte count,
    // after the text already holds the change.
    layout.update(text, pos, end - pos, inserted.size(), w, 12);
    TextLayout fresh;
    fresh.build(text, w, 12);
    ASSERT_EQ(layout.line_count(), fresh.line_count()) << "step " << step;
    for (std::size_t i = 0; i < fresh.line_count(); ++i) {
      ASSERT_EQ(layout.line(i).byte, fresh.line(i).byte) << "step " << step << " line " << i;
      ASSERT_EQ(layout.line(i).ch, fresh.line(i).ch) << "step " << step << " line " << i;
    }
    ASSERT_EQ(layout.char_count(), fresh.char_count());
  }
}

}  // namespace
}  // namespace ui

namespace ui {
namespace {

std::vector<std::pair<std::size_t, std::size_t>> starts_of(const LineStarts& lines) {
  std::vector<std::pair<std::size_t, std::size_t>> out;
  for (std::size_t i = 0; i < lines.size(); ++i) out.emplace_back(lines[i].byte, lines[i].ch);
  return out;
}

// Narrow offsets for a text under 4 GiB, wide ones beyond, and a list that
// widens as its text grows past that keeps its lines: all answer alike.
TEST(LineStarts, EveryWidthKeepsAndFindsTheSameLines) {
  // Five GiB is past the 4 GiB that narrow offsets can hold, so clear(kHuge) must choose wide
  // ones, while clear(100) chooses narrow.
  constexpr std::size_t kHuge = std::size_t{5} << 30;
  LineStarts narrow, wide, widened;
  narrow.clear(100);
  wide.clear(kHuge);
  widened.clear(100);
  for (LineStarts* lines : {&narrow, &wide, &widened}) {
    // Six starts: bytes 0,10,...,50 with characters 0,8,...,40.
    for (std::size_t i = 0; i < 6; ++i) lines->push_back({i * 10, i * 8});
  }
  widened.fit(kHuge);
  for (LineStarts* lines : {&narrow, &wide, &widened}) {
    // Entries 2 and 3 (bytes 20 and 30) give way to three, giving bytes 0,10,20,24,27,40,50; the
    // shift then adds two to both fields of entries 5 and 6: 40/32 becomes 42/34.
    lines->replace(2, 4, {{20, 16}, {24, 19}, {27, 21}});  // one line more
    lines->shift(5, 3, 5, 2, 4);                           // two bytes and two characters more after it
  }
  const std::vector<std::pair<std::size_t, std::size_t>> expected = {{0, 0},   {10, 8},  {20, 16}, {24, 19},
                                                                     {27, 21}, {42, 34}, {52, 42}};
  for (const LineStarts* lines : {&narrow, &wide, &widened}) {
    EXPECT_EQ(starts_of(*lines), expected);
    // The first start strictly after byte 24 is 27, at index 4; with true, the start equal to 24
    // counts, at index 3; past every start, the answer is the size, 7.
    EXPECT_EQ(lines->first_after_byte(24), 4u);
    EXPECT_EQ(lines->first_after_byte(24, true), 3u);
    EXPECT_EQ(lines->first_after_char(20), 4u);
    EXPECT_EQ(lines->first_after_char(100), 7u);
  }
  // Removes entries 1 to 5, leaving the first and last starts.
  for (LineStarts* lines : {&narrow, &wide, &widened}) lines->replace(1, 6, {});
  EXPECT_EQ(starts_of(wide), (std::vector<std::pair<std::size_t, std::size_t>>{{0, 0}, {52, 42}}));
  EXPECT_EQ(starts_of(narrow), starts_of(wide));
  EXPECT_EQ(starts_of(widened), starts_of(wide));
}

}  // namespace
}  // namespace ui
