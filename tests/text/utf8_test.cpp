/*
 * Checks the UTF-8 helpers: validation against the standard's rejects, character counts, mapping a
 * character index to a byte offset, decoding with a moving position, replacement of invalid bytes
 * and trimming of white space.
 */
#include <gtest/gtest.h>

#include "text/utf8.hpp"

namespace ondrel::utf8 {
namespace {

TEST(Utf8, ValidatesLikeTheStandard) {
  struct Case {
    std::string bytes;
    bool valid;
  };
  const Case cases[] = {
      {"", true},
      {"h\xC3\xA9llo", true},
      {"\xF0\x9F\x98\x80", true},
      {"\xE4\xB8\xAD", true},
      {"\xFF", false},
      {"\xC3", false},               // truncated
      {"\xC0\xAF", false},           // overlong
      {"\xED\xA0\x80", false},       // surrogate
      {"\xF4\x90\x80\x80", false},   // above U+10FFFF
      {"\xE0\x80\x80", false},       // overlong three-byte
  };
  for (const Case& c : cases) EXPECT_EQ(is_valid(c.bytes), c.valid) << c.bytes;
}

TEST(Utf8, CountsAndIndexesCharacters) {
  // These are a, U+1F600 (4 bytes), b, CR, LF and U+00E9 (2 bytes): 10 bytes and 6 characters, so
  // CR LF counts as two characters.
  const std::string text = "a\xF0\x9F\x98\x80" "b\r\n\xC3\xA9";
  EXPECT_EQ(count_chars(text), 6u);
  EXPECT_EQ(byte_offset(text, 0), 0u);
  EXPECT_EQ(byte_offset(text, 2), 5u);
  EXPECT_EQ(byte_offset(text, 6), text.size());
  // An index past the last character gives the text's size.
  EXPECT_EQ(byte_offset(text, 99), text.size());
  std::size_t pos = 1;
  // decode reads the four bytes starting at 1 and leaves pos at 5, the byte after them.
  EXPECT_EQ(decode(text, pos), U'\U0001F600');
  EXPECT_EQ(pos, 5u);
}

TEST(Utf8, SanitizeReplacesOnlyInvalidBytes) {
  // The lone invalid byte becomes the three bytes of U+FFFD, and the bytes around it are kept.
  EXPECT_EQ(sanitize("a\xFF" "b"), "a\xEF\xBF\xBD" "b");
  EXPECT_EQ(sanitize("\xC3\xA9"), "\xC3\xA9");
}

TEST(Utf8, TrimsUnicodeWhiteSpaceOnly) {
  EXPECT_EQ(trim_white_space("  a b\t"), "a b");
  EXPECT_EQ(trim_white_space("\xE3\x80\x80" "x" "\xC2\xA0"), "x");   // U+3000, U+00A0
  EXPECT_EQ(trim_white_space("\xE2\x80\x8B" "x"), "\xE2\x80\x8B" "x");  // U+200B is not white space
  EXPECT_EQ(trim_white_space("   "), "");
}

}  // namespace
}  // namespace ondrel::utf8
