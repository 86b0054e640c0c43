#include "documents/table_limit.hpp"

#include <algorithm>

namespace ondrel {

namespace {

bool is_space(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; }

// The line without the indentation and quote markers in front of it: a
// table may stand in a quote or a list item.
std::string_view content_of(std::string_view line) {
  std::size_t i = 0;
  while (i < line.size() && (is_space(line[i]) || line[i] == '>')) ++i;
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
    } else if (c != ':' && !is_space(c)) {
      return 0;
    }
  }
  return columns + dash_in_cell;
}

// The cells a row of this line would have: its pipes split it, a pipe at
// either end opens or closes it.
std::uint64_t cells_of(std::string_view content) {
  auto pipes = static_cast<std::uint64_t>(std::count(content.begin(), content.end(), '|'));
  std::size_t last = content.size();
  while (last > 0 && is_space(content[last - 1])) --last;
  const bool leading = content.front() == '|';
  const bool trailing = last > 1 && content[last - 1] == '|';
  return std::max<std::uint64_t>(1, pipes + 1 - leading - trailing);
}

}  // namespace

TableCost table_cost(std::string_view text) {
  TableCost cost;
  // The widest delimiter row since the last blank line: any table the
  // parser can have open here is at most this wide. Rows run on to the
  // next blank line, whatever else the parser might let end them.
  std::uint64_t columns = 0;
  std::uint64_t previous_cells = 0;
  std::size_t start = 0;
  while (start <= text.size()) {
    const std::size_t end = markdown::line_end(text, start);
    const std::string_view content = content_of(text.substr(start, end - start));
    start = markdown::next_line(text, end);
    if (content.empty()) {
      columns = 0;
      previous_cells = 0;
      continue;
    }
    // Each inner pipe may end a cell; the row's own cells cost the parser
    // even beyond the header's width, which it drops.
    const std::uint64_t row_cells = cells_of(content);
    const std::uint64_t delimiter = delimiter_columns(content);
    if (delimiter > columns) {
      // A table may start here, the line above being its header.
      columns = delimiter;
      cost.cells += columns;
      cost.row_work += previous_cells * previous_cells + row_cells * row_cells;
    } else if (columns > 0) {
      cost.cells += std::max(columns, row_cells);
      if (row_cells < columns) cost.padding += columns - row_cells;
      cost.row_work += row_cells * row_cells;
    }
    previous_cells = row_cells;
  }
  return cost;
}

bool tables_over_limit(std::string_view text) {
  const TableCost cost = table_cost(text);
  return cost.padding > kMaxTablePadding || cost.row_work > kMaxTableRowWork + kLinearRowCells * text.size();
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
