/*
 * Answers line break questions by byte position, treating CR LF, a lone CR and a lone LF each as
 * one break. The queries cover the next break at or after a position, that break's size, where a
 * position's line starts, and the text's first break taken as its line ending.
 */
#include "text/line_endings.hpp"

namespace ondrel::text {

namespace {

bool is_break(char c) { return c == '\n' || c == '\r'; }

}  // namespace

std::string_view line_ending_of(std::string_view text) {
  const std::size_t at = line_break_from(text, 0);
  // No break at all, or a first break that is LF, yields "\n".
  if (at == text.size() || text[at] == '\n') return "\n";
  // A CR followed by LF measures 2 and yields "\r\n"; a CR at the end or before any other byte
  // yields "\r".
  return line_break_size(text, at) == 2 ? "\r\n" : "\r";
}

std::size_t line_break_from(std::string_view text, std::size_t from) {
  std::size_t i = from;
  while (i < text.size() && !is_break(text[i])) ++i;
  return i < text.size() ? i : text.size();
}

std::size_t line_break_size(std::string_view text, std::size_t at) {
  if (at >= text.size() || !is_break(text[at])) return 0;
  // For "a\r\nb" at 1 this is 2, and at 2 it is 1 (the LF alone).
  return text[at] == '\r' && at + 1 < text.size() && text[at + 1] == '\n' ? 2 : 1;
}

std::size_t line_start(std::string_view text, std::size_t pos) {
  if (pos > text.size()) pos = text.size();
  // A CR right before `pos` ends no line when its LF lies at `pos`.
  std::size_t i = pos > 0 && text[pos - 1] == '\r' && pos < text.size() && text[pos] == '\n' ? pos - 1 : pos;
  while (i > 0 && !is_break(text[i - 1])) --i;
  // For "a\r\nb", a pos of 4 steps back over 'b' and stops after the LF, giving 3.
  return i;
}

}  // namespace ondrel::text
