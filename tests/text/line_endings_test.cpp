#include "text/line_endings.hpp"

#include <gtest/gtest.h>

namespace ondrel::text {
namespace {

TEST(LineEndings, TheFirstLineBreakDecides) {
  const struct {
    std::string_view text, ending;
  } cases[] = {
      {"", "\n"},           {"no break", "\n"}, {"a\nb", "\n"},        {"a\r\nb", "\r\n"},
      {"\r\n", "\r\n"},     {"\n", "\n"},       {"a\r\nb\nc", "\r\n"}, {"a\nb\r\nc", "\n"},
      {"lone\rcr\n", "\r"}, {"a\rb\rc", "\r"},  {"ends in\r", "\r"},   {"\r\r\n", "\r"},
  };
  for (const auto& c : cases) EXPECT_EQ(line_ending_of(c.text), c.ending) << c.text;
}

// LF, CR LF and a lone CR each end a line; a position between CR and LF
// belongs to the line before them.
TEST(LineEndings, LinesEndAtEveryKindOfBreak) {
  const struct {
    std::string_view text;
    std::size_t pos;
    std::size_t start, next_break, break_size;  // of the line holding pos
  } cases[] = {
      {"", 0, 0, 0, 0},        {"ab", 1, 0, 2, 0},     {"a\nb", 2, 2, 3, 0},     {"a\nb", 1, 0, 1, 1},
      {"a\r\nb", 3, 3, 4, 0},  {"a\r\nb", 2, 0, 1, 2}, {"a\r\nb", 1, 0, 1, 2},   {"a\rb\rc", 2, 2, 3, 1},
      {"a\rb\rc", 4, 4, 5, 0}, {"a\r\rb", 2, 2, 2, 1}, {"a\n\r\nb", 2, 2, 2, 2}, {"ab\r", 3, 3, 3, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(std::string(c.text)) + " at " + std::to_string(c.pos));
    const std::size_t start = line_start(c.text, c.pos);
    EXPECT_EQ(start, c.start);
    const std::size_t at = line_break_from(c.text, start);
    EXPECT_EQ(at, c.next_break);
    EXPECT_EQ(line_break_size(c.text, at), c.break_size);
  }
}

}  // namespace
}  // namespace ondrel::text
