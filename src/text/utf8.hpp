#pragma once
// UTF-8 helpers shared by the core and the toolkit layer. Positions that the
// user sees (cursor, selection) are character indices: Unicode scalar values.
#include <cstddef>
#include <string>
#include <string_view>

namespace ondrel::utf8 {

constexpr char32_t kReplacement = 0xFFFD;

// Decodes the character starting at byte `pos` and advances `pos` past it.
// Invalid or truncated sequences decode as U+FFFD and advance one byte.
char32_t decode(std::string_view text, std::size_t& pos);
void append(std::string& out, char32_t c);
std::string encode(char32_t c);

bool is_valid(std::string_view text);
// Invalid sequences replaced by U+FFFD (for names from the file system).
std::string sanitize(std::string_view text);

std::size_t count_chars(std::string_view text);
// Byte offset of character index `index`, or text.size() past the end.
std::size_t byte_offset(std::string_view text, std::size_t index);

// Unicode White_Space.
bool is_white_space(char32_t c);
std::string_view trim_white_space(std::string_view text);

// Whether `text` equals `lower` once its letters A to Z are folded to lower
// case (file extensions, URL schemes); `lower` is given in lower case.
bool equals_ascii_folded(std::string_view text, std::string_view lower);

}  // namespace ondrel::utf8
