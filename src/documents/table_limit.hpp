#pragma once
// A bound on what GFM tables may cost. The table parser pads every row out
// to the header's width, splitting a row costs it the square of the row's
// cells, and at every line that may be a delimiter row it splits the whole
// paragraph above again; so a few kilobytes of text can make millions of
// cells, or hours of work. Before a text is parsed with tables, this counts
// (from above, in one pass) what its tables would expand to and what they
// would cost; a text beyond the limits is parsed without the table
// extension, so its tables stay plain text. No real document comes near
// the limits, and every text below them keeps the exact model.
#include <cstdint>
#include <string_view>

#include "documents/markdown_parser.hpp"

namespace ondrel {

struct TableCost {
  std::uint64_t cells = 0;     // cells the rows of the tables would hold
  std::uint64_t padding = 0;   // of those, the ones the text does not write
  std::uint64_t row_work = 0;  // splitting rows: the squares of each row's cells, and the splits again
};

// Each about a quarter of a second of parsing at worst. Rows up to
// kLinearRowCells wide cost in proportion to their text and never reach
// the row limit.
inline constexpr std::uint64_t kMaxTablePadding = 250'000;
inline constexpr std::uint64_t kMaxTableRowWork = 25'000'000;
inline constexpr std::uint64_t kLinearRowCells = 64;
// A paragraph's line split again costs the square of its cells, and this
// much more for each cell (each is a few allocations), and its bytes.
inline constexpr std::uint64_t kRescanCellWork = 128;
// The cells of all tables together: 4 686 rows of 64 columns, 15 000 of 20.
// Each cell costs the parser, the preview's model and its drawing about a
// kilobyte and a few microseconds on every key typed; above this a document
// shows its tables as text rather than taking gigabytes and seconds a key.
inline constexpr std::uint64_t kMaxTableCells = 300'000;

// Never less than what the parser would make of the text's tables.
TableCost table_cost(std::string_view text);

bool tables_over_limit(std::string_view text);

// The syntax for a whole text, or for any part of a text that was judged
// over (or within) the limit.
markdown::Syntax gfm_syntax(bool tables_over_limit);
markdown::Syntax gfm_syntax_for(std::string_view text);

}  // namespace ondrel
