#pragma once
// The top bar's word count.
#include <cstddef>
#include <string>
#include <string_view>

#include "model/app.hpp"

namespace ondrel {

// Each Han, kana or Hangul-syllable character is a word; any other maximal
// run of characters that are not Unicode white space is one word. One pass
// over the stored text, allocating nothing: it runs every frame.
std::size_t count_words(std::string_view text);

// "1 word", "N words"; "N 字" in the Chinese interface.
std::string word_count_text(std::size_t count, Language language);

}  // namespace ondrel
