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

// At every line that may be a delimiter row, the parser splits the whole
// paragraph above it into rows again, to look for a header. This keeps the
// cost of that paragraph, from above: it runs from the last blank line, or
// from the end of a table the parser surely opened.
class RescanBooks {
 public:
  // The work of splitting the paragraph again at this line.
  std::uint64_t line(std::string_view line, std::string_view content, std::uint64_t row_cells, bool delimiter);
  // Lists run on over blank lines; paragraphs and tables end there.
  void blank();

 private:
  std::uint64_t paragraph_work_ = 0;
  bool containers_open_ = false;  // a quote or a list item may be open
  bool after_blank_ = true;
  bool in_table_ = false;  // rows of a table the parser surely opened
  std::string_view previous_;
};

void RescanBooks::blank() {
  paragraph_work_ = 0;
  after_blank_ = true;
  in_table_ = false;
  previous_ = {};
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
  const std::uint64_t work = delimiter ? paragraph_work_ : 0;
  if (delimiter && !containers_open_ && surely_opens_table(header, line)) {
    in_table_ = true;
    paragraph_work_ = 0;
  } else {
    paragraph_work_ += row_cells * row_cells + kRescanCellWork * row_cells + content.size();
  }
  return work;
}

}  // namespace

TableCost table_cost(std::string_view text) {
  TableCost cost;
  // The widest delimiter row since the last blank line: any table the
  // parser can have open here is at most this wide. Rows run on to the
  // next blank line, whatever else the parser might let end them.
  std::uint64_t columns = 0;
  RescanBooks rescans;
  std::size_t start = 0;
  while (start <= text.size()) {
    const std::size_t end = markdown::line_end(text, start);
    const std::string_view line = text.substr(start, end - start);
    const std::string_view content = content_of(line);
    start = markdown::next_line(text, end);
    if (content.empty()) {
      columns = 0;
      rescans.blank();
      continue;
    }
    // Each inner pipe may end a cell; the row's own cells cost the parser
    // even beyond the header's width, which it drops.
    const std::uint64_t row_cells = cells_of(content);
    const std::uint64_t delimiter = delimiter_columns(content);
    // The header's split is among the paragraph's.
    cost.row_work += rescans.line(line, content, row_cells, delimiter > 0);
    if (delimiter > columns) {
      // A table may start here, the line above being its header.
      columns = delimiter;
      cost.cells += columns;
      cost.row_work += row_cells * row_cells;
    } else if (columns > 0) {
      cost.cells += std::max(columns, row_cells);
      if (row_cells < columns) cost.padding += columns - row_cells;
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

void note_table_limit(App& app) { note_table_limit(app, tables_over_limit(app.document.text())); }

void note_table_limit(App& app, bool over) {
  if (over && !app.tables_over_limit) app.status = StatusMessage{StatusMessage::TablesTooLarge, {}};
  app.tables_over_limit = over;
}

}  // namespace ondrel
