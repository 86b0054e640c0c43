#include "text/line_endings.hpp"

#include <gtest/gtest.h>

namespace ondrel::text {
namespace {

TEST(LineEndings, TheFirstLineBreakDecides) {
  const struct {
    std::string_view text, ending;
  } cases[] = {
      {"", "\n"},   {"no break", "\n"},    {"a\nb", "\n"},      {"a\r\nb", "\r\n"},   {"\r\n", "\r\n"},
      {"\n", "\n"}, {"a\r\nb\nc", "\r\n"}, {"a\nb\r\nc", "\n"}, {"lone\rcr\n", "\n"},
  };
  for (const auto& c : cases) EXPECT_EQ(line_ending_of(c.text), c.ending) << c.text;
}

}  // namespace
}  // namespace ondrel::text
