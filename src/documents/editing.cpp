#include "documents/editing.hpp"

#include <algorithm>
#include <array>
#include <string>

#include "text/line_endings.hpp"
#include "text/utf8.hpp"
#include "documents/text_edits.hpp"

namespace ondrel {

namespace {

constexpr std::array<std::string_view, 6> kBlockMarkers = {"### ", "## ", "# ", "- ", "> ", "1. "};

std::string_view without_block_marker(std::string_view line) {
  for (std::string_view marker : kBlockMarkers) {
    if (line.starts_with(marker)) return line.substr(marker.size());
  }
  return line;
}

// A position between the CR and the LF of a line end moves before the CR:
// text put there would leave a lone CR, which the editor and the preview
// read differently. `byte` and `ch` name the same position.
void keep_line_end_whole(std::string_view text, std::size_t& byte, std::size_t& ch) {
  if (byte > 0 && byte < text.size() && text[byte - 1] == '\r' && text[byte] == '\n') {
    --byte;
    --ch;
  }
}

// The line breaks (LF, CR LF or a lone CR) at the start of `text`.
std::size_t breaks_at_start(std::string_view text) {
  std::size_t n = 0;
  for (std::size_t size; (size = text::line_break_size(text, 0)) != 0; ++n) text.remove_prefix(size);
  return n;
}

std::size_t breaks_at_end(std::string_view text) {
  std::size_t n = 0;
  for (; !text.empty() && (text.back() == '\n' || text.back() == '\r'); ++n) {
    text.remove_suffix(text.ends_with("\r\n") ? 2 : 1);
  }
  return n;
}

// A thematic break ("---", "* * *"): no line below it can join it.
bool is_rule(std::string_view line) {
  const std::size_t first = line.find_first_not_of(" \t\r");
  if (first == std::string_view::npos || first > 3) return false;
  const char mark = line[first];
  if (mark != '-' && mark != '*' && mark != '_') return false;
  std::size_t marks = 0;
  for (char c : line) {
    if (c == mark) ++marks;
    else if (c != ' ' && c != '\t' && c != '\r') return false;
  }
  return marks >= 3;
}

// `block` (written with LF) as it goes between `before` and `after`: in the
// text's own line ending, with a blank line above it unless it starts the
// text, and one below it when a line follows that would join it (the line
// above a rule becomes a heading, a line below a table a row of it).
std::string standing_alone(std::string_view before, std::string_view block, std::string_view after,
                           std::string_view eol) {
  std::string out;
  const auto add_breaks = [&](std::size_t have) {
    for (; have < 2; ++have) out += eol;
  };
  const std::size_t lead = breaks_at_start(block);
  if (!before.empty()) add_breaks(breaks_at_end(before) + lead);
  for (char c : block) {
    if (c == '\n') out += eol;
    else out += c;
  }
  const std::size_t trail = breaks_at_end(block);
  std::string_view last_line = block.substr(0, block.find_last_not_of("\r\n") + 1);
  if (const std::size_t feed = last_line.rfind('\n'); feed != std::string_view::npos) last_line.remove_prefix(feed + 1);
  if (!after.empty() && !is_rule(last_line)) add_breaks(breaks_at_start(after) + trail);
  return out;
}

// The operation's edit, and where the editor's cursor and selection go.
void edit_and_select(App& app, std::size_t from, std::size_t to, std::string_view middle, Selection selection) {
  splice_document(app, from, to - from, middle);
  app.selection = selection;
  app.editor_takes_selection = true;
}

}  // namespace

void toggle_line_prefix(App& app, std::string_view prefix) {
  if (!app.selection) return;
  const std::string_view text = app.document.text();
  const std::size_t cursor = utf8::byte_offset(text, app.selection->start);
  // Line breaks are single bytes in UTF-8, so byte searches find the lines.
  const std::size_t line_start = text::line_start(text, cursor);
  const std::size_t line_end = text::line_break_from(text, line_start);
  const std::string_view line = text.substr(line_start, line_end - line_start);
  const std::string_view stripped = without_block_marker(line);
  std::string new_line;
  if (!line.starts_with(prefix)) new_line = prefix;
  new_line += stripped;
  const std::size_t caret = utf8::count_chars(text.substr(0, line_start)) + utf8::count_chars(new_line);
  edit_and_select(app, line_start, line_end, new_line, {caret, caret});
}

void wrap_selection(App& app, std::string_view before, std::string_view after, std::string_view placeholder) {
  if (!app.selection) return;
  const std::string_view text = app.document.text();
  const std::size_t count = utf8::count_chars(text);
  std::size_t s = std::min(std::min(app.selection->start, app.selection->end), count);
  std::size_t e = std::min(std::max(app.selection->start, app.selection->end), count);
  std::size_t from = utf8::byte_offset(text, s);
  std::size_t to = from + utf8::byte_offset(text.substr(from), e - s);
  keep_line_end_whole(text, from, s);
  keep_line_end_whole(text, to, e);
  const std::string_view inner = s == e ? placeholder : text.substr(from, to - from);
  std::string middle;
  middle.reserve(before.size() + inner.size() + after.size());
  middle.append(before).append(inner).append(after);
  const std::size_t inner_start = s + utf8::count_chars(before);
  const std::size_t inner_end = inner_start + utf8::count_chars(inner);
  edit_and_select(app, from, to, middle, {inner_start, inner_end});
}

void insert_at_cursor(App& app, std::string_view text) {
  const std::string_view document = app.document.text();
  const std::size_t count = utf8::count_chars(document);
  std::size_t at = std::min(app.selection ? app.selection->start : count, count);
  std::size_t offset = utf8::byte_offset(document, at);
  keep_line_end_whole(document, offset, at);
  const std::string block =
      standing_alone(document.substr(0, offset), text, document.substr(offset), text::line_ending_of(document));
  const std::size_t caret = at + utf8::count_chars(block);
  edit_and_select(app, offset, offset, block, {caret, caret});
}

}  // namespace ondrel
