#include "documents/table_limit.hpp"

#include <algorithm>

namespace ondrel {

namespace {

// Blank lines and indentation as the parser judges them: spaces and tabs
// only, so a line of a form feed is a row.
bool is_blank_space(char c) { return c == ' ' || c == '\t'; }
// What the table syntax lets stand around a delimiter row's dashes.
bool is_table_space(char c) { return is_blank_space(c) || c == '\v' || c == '\f'; }
bool is_letter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool is_digit(char c) { return c >= '0' && c <= '9'; }

// The line without the indentation and quote markers in front of it: a
// table may stand in a quote or a list item.
std::string_view content_of(std::string_view line) {
  std::size_t i = 0;
  while (i < line.size() && (is_blank_space(line[i]) || line[i] == '>')) ++i;
  return line.substr(i);
}

// The columns of a delimiter row ("| --- | :-: |"), or 0 when the line is
// none. Looser than the parser: every line it takes for one is counted.
std::uint64_t delimiter_columns(std::string_view content) {
  std::uint64_t columns = 0;
  bool dash_in_cell = false;
  for (char c : content) {
    if (c == '-') {
      dash_in_cell = true;
    } else if (c == '|') {
      columns += dash_in_cell;
      dash_in_cell = false;
    } else if (c != ':' && !is_table_space(c)) {
      return 0;
    }
  }
  return columns + dash_in_cell;
}

// The columns of a delimiter row as the parser reads one, or 0.
std::uint64_t exact_delimiter_columns(std::string_view line) {
  std::size_t i = 0;
  const auto skip = [&](auto&& is) {
    const std::size_t from = i;
    while (i < line.size() && is(line[i])) ++i;
    return i - from;
  };
  const auto colon = [&] { i += i < line.size() && line[i] == ':'; };
  if (i < line.size() && line[i] == '|') ++i;
  for (std::uint64_t columns = 1;; ++columns) {
    skip(is_table_space);
    colon();
    if (skip([](char c) { return c == '-'; }) == 0) return 0;
    colon();
    skip(is_table_space);
    if (i == line.size()) return columns;
    if (line[i] != '|') return 0;
    ++i;
    skip(is_table_space);
    if (i == line.size()) return columns;
  }
}

// The cells a row of this line would have: its pipes split it, a pipe at
// either end opens or closes it.
std::uint64_t cells_of(std::string_view content) {
  auto pipes = static_cast<std::uint64_t>(std::count(content.begin(), content.end(), '|'));
  std::size_t last = content.size();
  while (last > 0 && is_blank_space(content[last - 1])) --last;
  const bool leading = content.front() == '|';
  const bool trailing = last > 1 && content[last - 1] == '|';
  return std::max<std::uint64_t>(1, pipes + 1 - leading - trailing);
}

// A line that may open a quote or a list item, whose later lines may run
// on lazily: their paragraph is then not where the lines alone say.
bool may_open_container(std::string_view line) {
  std::size_t i = 0;
  while (i < line.size() && is_blank_space(line[i])) ++i;
  if (i == line.size()) return false;
  const auto spaced = [&](std::size_t at) { return at >= line.size() || is_table_space(line[at]); };
  const char c = line[i];
  if (c == '>') return true;
  if (c == '-' || c == '+' || c == '*') return spaced(i + 1);
  std::size_t end = i;
  while (end < line.size() && is_digit(line[end])) ++end;
  return end > i && end < line.size() && (line[end] == '.' || line[end] == ')') && spaced(end + 1);
}

// Rows wider than this the parser does not take.
constexpr std::uint64_t kParserMaxColumns = 65'535;

bool has_a_cell(std::string_view line) {
  return std::any_of(line.begin(), line.end(), [](char c) { return c != '|' && !is_table_space(c); });
}

// A line at the top level, where no quote or list is open and this line
// opens none, that the parser surely reads as a row of an open table: it
// has a cell, and nothing else can begin with it (nor end an HTML block).
bool surely_a_row(std::string_view line) {
  if (line.empty() || !has_a_cell(line) || line.find('>') != std::string_view::npos) return false;
  if (cells_of(line) >= kParserMaxColumns) return false;
  const char c = line.front();
  if (c == '|' || c == ':' || is_letter(c) || is_digit(c)) return true;
  return (c == '-' || c == '+' || c == '*') && line.find('|') != std::string_view::npos;
}

// Up to three spaces leave a line in its paragraph.
std::string_view unindented(std::string_view line) {
  std::size_t i = 0;
  while (i < 3 && i < line.size() && line[i] == ' ') ++i;
  return line.substr(i);
}

// The parser surely opens a table on this pair of lines at the top level
// (as above): the header is a paragraph's line, counted exactly, as wide as
// the delimiter row, which no other block can claim.
bool surely_opens_table(std::string_view header_line, std::string_view delimiter_line) {
  const std::string_view header = unindented(header_line), delimiter = unindented(delimiter_line);
  if (header.empty() || delimiter.empty() || !has_a_cell(header)) return false;
  if (header.find_first_of(">\\\v\f") != std::string_view::npos) return false;
  const char c = header.front();
  if (c != '|' && !is_letter(c) && !is_digit(c)) return false;
  if (is_table_space(delimiter.front())) return false;
  if (delimiter.find('|') == std::string_view::npos) return false;  // else a heading's underline
  const std::uint64_t columns = exact_delimiter_columns(delimiter);
  return columns > 0 && columns < kParserMaxColumns && cells_of(header) == columns;
}

// A line of dashes alone is a heading's underline, a thematic break, a list
// item or text, never a delimiter row: the parser tries all of these
// first. A line of one run of `=` is an underline too.
bool is_underline_or_break(std::string_view content) {
  if (content.empty() || (content.front() != '-' && content.front() != '=')) return false;
  const char mark = content.front();
  std::size_t marks = 0, runs = 0;
  for (std::size_t i = 0; i < content.size(); ++i) {
    if (content[i] == mark) {
      ++marks;
      runs += i == 0 || content[i - 1] != mark;
    } else if (!is_blank_space(content[i])) {
      return false;
    }
  }
  return runs == 1 || (mark == '-' && marks >= 3);
}

// The length of the fence this line opens (three or more backticks or
// tildes, a backtick fence's info without backticks), or 0.
std::size_t fence_opening(std::string_view line) {
  const std::string_view rest = unindented(line);
  if (rest.empty() || (rest.front() != '`' && rest.front() != '~')) return 0;
  const std::size_t length = std::min(rest.find_first_not_of(rest.front()), rest.size());
  if (length < 3) return 0;
  if (rest.front() == '`' && rest.find('`', length) != std::string_view::npos) return 0;
  return length;
}

bool closes_fence(std::string_view line, char fence, std::size_t length) {
  const std::string_view rest = unindented(line);
  const std::size_t run = std::min(rest.find_first_not_of(fence), rest.size());
  return run >= length && std::all_of(rest.begin() + static_cast<std::ptrdiff_t>(run), rest.end(), is_blank_space);
}

bool contains_ignoring_case(std::string_view text, std::string_view lower_needle) {
  const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
  return std::search(text.begin(), text.end(), lower_needle.begin(), lower_needle.end(),
                     [&](char a, char b) { return lower(a) == b; }) != text.end();
}

// Where an HTML block may be open, a fence is none. Each kind of block has
// its own end; a line beginning with `<` may open any of them.
class HtmlBlocks {
 public:
  void line(std::string_view content);
  void blank() { open_ &= ~kToBlankLine; }
  bool maybe_open() const { return open_ != 0; }

 private:
  enum : unsigned {
    kToComment = 1,
    kToInstruction = 2,
    kToCdata = 4,
    kToRawTag = 8,
    kToBracket = 16,
    kToBlankLine = 32
  };
  unsigned open_ = 0;
};

void HtmlBlocks::line(std::string_view content) {
  if (content.starts_with('<')) {
    const std::string_view tag = content.substr(1);
    const bool raw =
        contains_ignoring_case(tag.substr(0, 3), "pre") || contains_ignoring_case(tag.substr(0, 5), "style") ||
        contains_ignoring_case(tag.substr(0, 6), "script") || contains_ignoring_case(tag.substr(0, 8), "textarea");
    open_ |= tag.starts_with("!--")        ? kToComment
             : tag.starts_with('?')        ? kToInstruction
             : tag.starts_with("![CDATA[") ? kToCdata
             : tag.starts_with('!')        ? kToBracket | kToBlankLine
             : raw                         ? kToRawTag
                                           : kToBlankLine;
  }
  if (open_ == 0) return;
  if (content.find("-->") != std::string_view::npos) open_ &= ~kToComment;
  if (content.find("?>") != std::string_view::npos) open_ &= ~kToInstruction;
  if (content.find("]]>") != std::string_view::npos) open_ &= ~kToCdata;
  if (content.find('>') != std::string_view::npos) open_ &= ~kToBracket;
  if (contains_ignoring_case(content, "</pre>") || contains_ignoring_case(content, "</style>") ||
      contains_ignoring_case(content, "</script>") || contains_ignoring_case(content, "</textarea>"))
    open_ &= ~kToRawTag;
}

// At every line that may be a delimiter row, the parser splits the whole
// paragraph above it into rows again, to look for a header. This keeps the
// cost of that paragraph, from above: it runs from the last blank line, or
// from the end of a table the parser surely opened.
class RescanBooks {
 public:
  // Whether the line belongs to a fenced code block at the top level, its
  // fences included: the parser looks no further into it. Asked first.
  bool code(std::string_view line);
  // The work of splitting the paragraph again at this line.
  std::uint64_t line(std::string_view line, std::string_view content, std::uint64_t row_cells, bool delimiter);
  // Lists run on over blank lines; paragraphs and tables end there. A line
  // of quote markers alone counts as one, but leaves an HTML block open.
  void blank(std::string_view line);

 private:
  std::uint64_t paragraph_work_ = 0;
  bool containers_open_ = false;  // a quote or a list item may be open
  bool after_blank_ = true;
  bool in_table_ = false;  // rows of a table the parser surely opened
  std::string_view previous_;
  HtmlBlocks html_;
  char fence_ = 0;  // of the fenced code block open, or 0
  std::size_t fence_length_ = 0;
  bool fences_unknown_ = false;
};

void RescanBooks::blank(std::string_view line) {
  paragraph_work_ = 0;
  after_blank_ = true;
  in_table_ = false;
  previous_ = {};
  if (std::all_of(line.begin(), line.end(), is_blank_space)) html_.blank();
}

bool RescanBooks::code(std::string_view line) {
  if (fence_ != 0) {
    if (closes_fence(line, fence_, fence_length_)) fence_ = 0;
    return true;
  }
  if (fences_unknown_) return false;
  html_.line(content_of(line));
  const std::size_t length = fence_opening(line);
  if (length == 0) return false;
  // A fence at the margin after a blank line closes every quote and list.
  // Where the parser may have taken a fence this does not, every fence
  // below may be the other end of one: they are then all counted as text.
  if (html_.maybe_open() || (containers_open_ && !(after_blank_ && !is_blank_space(line.front())))) {
    fences_unknown_ = true;
    return false;
  }
  fence_ = unindented(line).front();
  fence_length_ = length;
  containers_open_ = in_table_ = false;
  after_blank_ = false;
  paragraph_work_ = 0;
  previous_ = {};
  return true;
}

std::uint64_t RescanBooks::line(std::string_view line, std::string_view content, std::uint64_t row_cells,
                                bool delimiter) {
  // A line at the top level after a blank one closes every quote and list.
  if (may_open_container(line)) containers_open_ = true;
  else if (after_blank_ && !is_blank_space(line.front())) containers_open_ = false;
  after_blank_ = false;
  const std::string_view header = previous_;
  previous_ = line;
  if (in_table_ && !containers_open_ && surely_a_row(line)) return 0;
  in_table_ = false;
  const std::uint64_t own_work = row_cells * row_cells + kRescanCellWork * row_cells + content.size();
  if (is_underline_or_break(content)) {
    // At the top level it ends the paragraph (or, under link definitions
    // alone, is all that is left of it).
    if (!containers_open_ && !is_blank_space(unindented(line).front())) paragraph_work_ = 0;
    paragraph_work_ += own_work;
    return 0;
  }
  const std::uint64_t work = delimiter ? paragraph_work_ : 0;
  if (delimiter && !containers_open_ && surely_opens_table(header, line)) {
    in_table_ = true;
    paragraph_work_ = 0;
  } else {
    paragraph_work_ += own_work;
  }
  return work;
}

// Whether the parser may take this line for the header of a delimiter row
// of `columns`: it must split into as many cells. Pipes after a backslash
// may or may not be escaped; one at either end may open or close the row.
bool may_head(std::string_view content, std::uint64_t columns) {
  if (content.empty()) return false;
  std::uint64_t pipes = 0, unescaped = 0;
  for (std::size_t i = 0; i < content.size(); ++i) {
    if (content[i] != '|') continue;
    ++pipes;
    unescaped += i == 0 || content[i - 1] != '\\';
  }
  return columns + 1 >= unescaped && columns <= pipes + 1;
}

}  // namespace

TableCost table_cost(std::string_view text) {
  TableCost cost;
  // The widest delimiter row since the last blank line: any table the
  // parser can have open here is at most this wide. Rows run on to the
  // next blank line, whatever else the parser might let end them.
  std::uint64_t columns = 0;
  // The same, of the delimiter rows that may have opened a table: only
  // their rows make cells, and padding.
  std::uint64_t table_columns = 0;
  std::string_view above;  // the line above, since the last blank line
  RescanBooks rescans;
  std::size_t start = 0;
  while (start <= text.size()) {
    const std::size_t end = markdown::line_end(text, start);
    const std::string_view line = text.substr(start, end - start);
    const std::string_view content = content_of(line);
    start = markdown::next_line(text, end);
    if (rescans.code(line)) {
      columns = table_columns = 0;
      above = {};
      continue;
    }
    if (content.empty()) {
      columns = table_columns = 0;
      above = {};
      rescans.blank(line);
      continue;
    }
    // Each inner pipe may end a cell; the row's own cells cost the parser
    // even beyond the header's width, which it drops.
    const std::uint64_t row_cells = cells_of(content);
    const std::uint64_t delimiter = delimiter_columns(content);
    // The header's split is among the paragraph's.
    cost.row_work += rescans.line(line, content, row_cells, delimiter > 0);
    if (delimiter > table_columns && may_head(above, delimiter) && !is_underline_or_break(content)) {
      table_columns = delimiter;
      cost.cells += table_columns;
    } else if (table_columns > 0) {
      cost.cells += std::max(table_columns, row_cells);
      if (row_cells < table_columns) cost.padding += table_columns - row_cells;
    }
    above = content;
    if (delimiter > columns) {
      // A table may start here, the line above being its header.
      columns = delimiter;
      cost.row_work += row_cells * row_cells;
    } else if (columns > 0) {
      cost.row_work += row_cells * row_cells;
    }
  }
  return cost;
}

bool tables_over_limit(std::string_view text) {
  const TableCost cost = table_cost(text);
  return cost.cells > kMaxTableCells || cost.padding > kMaxTablePadding ||
         cost.row_work > kMaxTableRowWork + kLinearRowCells * text.size();
}

markdown::Syntax gfm_syntax(bool tables_over_limit) {
  return tables_over_limit ? markdown::Syntax::GfmTablesAsText : markdown::Syntax::GfmTables;
}

markdown::Syntax gfm_syntax_for(std::string_view text) { return gfm_syntax(tables_over_limit(text)); }

}  // namespace ondrel
