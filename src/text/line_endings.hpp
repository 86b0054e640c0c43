#pragma once
// Line breaks as the editor, the preview's parser and the toolbar read them:
// LF, CR LF and a lone CR each end a line. And the line ending a text
// already uses, so that what is added to it (a line break typed, a block
// inserted) does not mix another kind into it.
#include <cstddef>
#include <string_view>

namespace ondrel::text {

// The text's first line break: "\r\n", "\r" or "\n"; "\n" for a text
// without one.
std::string_view line_ending_of(std::string_view text);

// The first CR or LF at or after `from`; the text's size when there is none.
std::size_t line_break_from(std::string_view text, std::size_t from);
// The bytes of the line break at `at`: 2 for CR LF, 1 for a lone CR or LF, 0
// for anything else.
std::size_t line_break_size(std::string_view text, std::size_t at);
// Where the line holding `pos` starts: behind the last line break that ends
// at or before `pos` (a position between CR and LF is on the line before).
std::size_t line_start(std::string_view text, std::size_t pos);

}  // namespace ondrel::text
