#pragma once
// The line ending a text already uses, so that what is added to it (a line
// break typed, a block inserted) does not mix LF into a CR LF file.
#include <string_view>

namespace ondrel::text {

// "\r\n" when the text's first line break is CR LF, otherwise "\n" (also for
// a text without one).
std::string_view line_ending_of(std::string_view text);

}  // namespace ondrel::text
