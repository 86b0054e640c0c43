#include "documents/word_count.hpp"

#include "text/utf8.hpp"

namespace ondrel {

namespace {

bool is_one_char_word(char32_t c) {
  return (c >= 0x3400 && c <= 0x4DBF) || (c >= 0x4E00 && c <= 0x9FFF) || (c >= 0x3040 && c <= 0x30FF) ||
         (c >= 0xAC00 && c <= 0xD7AF);
}

}  // namespace

std::size_t count_words(std::string_view text) {
  std::size_t count = 0;
  bool in_word = false;
  for (std::size_t pos = 0; pos < text.size();) {
    const auto byte = static_cast<unsigned char>(text[pos]);
    if (byte < 0x80) {  // most text: no decoding needed
      ++pos;
      const bool space = byte == ' ' || (byte >= 0x09 && byte <= 0x0D);
      count += !space && !in_word;
      in_word = !space;
      continue;
    }
    const char32_t c = utf8::decode(text, pos);
    if (is_one_char_word(c)) {
      ++count;
      in_word = false;
    } else if (utf8::is_white_space(c)) {
      in_word = false;
    } else if (!in_word) {
      ++count;
      in_word = true;
    }
  }
  return count;
}

std::string word_count_text(std::size_t count, Language language) {
  std::string text = std::to_string(count);
  if (language == Language::Chinese) return text + " 字";
  return count == 1 ? text + " word" : text + " words";
}

}  // namespace ondrel
