#include "documents/table_limit.hpp"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "documents/export_page.hpp"
#include "documents/markdown_parser.hpp"
#include "documents/preview_builder.hpp"

namespace ondrel {
namespace {

std::string repeated(std::string_view unit, std::size_t count) {
  std::string out;
  out.reserve(unit.size() * count);
  for (std::size_t i = 0; i < count; ++i) out += unit;
  return out;
}

// A header of `columns` one-letter cells, its delimiter row, then `rows`
// lines of one letter each, which the parser pads to the header's width.
std::string padded_table(std::size_t columns, std::size_t rows, std::string_view line_end = "\n") {
  const std::string end(line_end);
  return repeated("|a", columns) + "|" + end + repeated("|-", columns) + "|" + end + repeated("x" + end, rows);
}

// The parser ends a line at each of these.
constexpr std::string_view kLineEnds[] = {"\n", "\r\n", "\r"};

// The table cells the real parser makes of the text, judged as the program
// judges it.
std::uint64_t parsed_cells(std::string_view text) {
  const markdown::MarkdownDocument parsed(text, gfm_syntax_for(text));
  markdown::MarkdownEvents events(parsed);
  std::uint64_t cells = 0;
  while (const auto event = events.next()) cells += event->enter && event->node.kind() == markdown::NodeKind::TableCell;
  return cells;
}

std::size_t tables_in(const std::vector<Block>& blocks) {
  std::size_t n = 0;
  for (const Block& block : blocks) n += std::holds_alternative<TableBlock>(block.value);
  return n;
}

// The work of splitting a line of the paragraph above a delimiter row again.
constexpr std::uint64_t split_again(std::uint64_t cells, std::uint64_t bytes) {
  return cells * cells + kRescanCellWork * cells + bytes;
}

TEST(TableCost, CountsWhatTheTablesExpandTo) {
  struct Case {
    const char* name;
    std::string text;
    TableCost cost;
  };
  const Case cases[] = {
      {"no table", "a | b\n\ntext\n", {0, 0, 0}},
      {"written in full", "|a|b|\n|-|-|\n|1|2|\n", {4, 0, split_again(2, 5) + 4 + 4}},
      {"short rows are padded", "a|b|c\n-|-|-\n1\n2|3\n", {9, 3, split_again(3, 5) + 9 + 1 + 4}},
      {"wide rows keep the header's width", "|a|\n|-|\n|1|2|3|\n", {4, 0, split_again(1, 3) + 1 + 9}},
      {"a blank line ends the table", "|a|b|\n|-|-|\n1\n\n2\n3\n", {4, 1, split_again(2, 5) + 4 + 1}},
      {"in a quote", "> |a|b|\n> |-|-|\n> 1\n>\n> 2\n", {4, 1, split_again(2, 5) + 4 + 1}},
      // The second delimiter row is a row of the open table.
      {"a wider table below",
       "|a|\n|-|\n1\n|a|b|c|\n|-|-|-|\n1\n",
       {1 + 1 + 3 + 3 + 3, 2, split_again(1, 3) + 1 + 1 + 9 + 9 + 1}},
      {"CR LF lines", "a|b|c\r\n-|-|-\r\n1\r\n2|3\r\n", {9, 3, split_again(3, 5) + 9 + 1 + 4}},
      {"lone CR lines", "a|b|c\r-|-|-\r1\r2|3\r\r4\r", {9, 3, split_again(3, 5) + 9 + 1 + 4}},
      {"mixed line ends", "a|b|c\r-|-|-\r\n1\n2|3\r\n\r4\r", {9, 3, split_again(3, 5) + 9 + 1 + 4}},
      // Only spaces and tabs make a line blank.
      {"a form feed line is a row", "|a|b|\n|-|-|\n\f\n1\n", {6, 2, split_again(2, 5) + 4 + 1 + 1}},
      {"a vertical tab line is a row", "|a|b|\n|-|-|\n \v\n", {4, 1, split_again(2, 5) + 4 + 1}},
      // At each delimiter row that opens no table, the paragraph above is
      // split again.
      {"rows and delimiters that never match",
       "x\n|a|b|c|\n|-|-|\n|a|b|c|\n|-|-|\n",
       {0, 0,
        (split_again(1, 1) + split_again(3, 7)) + 4 + 9 +
            (split_again(1, 1) + split_again(3, 7) + split_again(2, 5) + split_again(3, 7)) + 4}},
      // Lines of dashes alone end a paragraph, and no table starts at one.
      {"under a heading", "x|y\n---\n|a|b|\n|-|-|\n1\n", {4, 1, split_again(1, 3) + split_again(2, 5) + 1 + 4 + 4 + 1}},
      // Nothing inside a fence is a row.
      {"in a fence", "~~~~\n|a|b|\n|-|-|\n~~~\n`````\n|-|-|\n~~~~   \n", {0, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const TableCost cost = table_cost(c.text);
    EXPECT_EQ(cost.cells, c.cost.cells);
    EXPECT_EQ(cost.padding, c.cost.padding);
    EXPECT_EQ(cost.row_work, c.cost.row_work);
  }
}

TEST(TableCost, NeverCountsFewerCellsThanTheParserMakes) {
  // Lines that make, end, interrupt and nest tables, shuffled into many
  // small documents.
  const std::vector<std::string> lines = {
      "|a|b|", "|-|-|", "-|-|-",   "a|b|c", ":-:|--",    "x",    "",      "> |a|b|", "> |-|-|",
      "> x",   ">",     "- |a|",   "  |-|", "|1|2|3|4|", "# h",  "```",   "    |-|", "\\|a|b",
      "|",     "||",    "a\\|b|c", "\f",    "\v",        " \f ", "|a|\f", "\f|-|-|", "~~~",
      "````",  "---",   "-- -",    "===",   "<!--",      "-->",  "---|",  "<div>",   ">",
  };
  std::mt19937 random(11);
  for (int round = 0; round < 600; ++round) {
    std::string text;
    const int count = 1 + static_cast<int>(random() % 30);
    // Every third document mixes the three line ends.
    const bool mixed = round % 3 == 0;
    for (int i = 0; i < count; ++i)
      text += lines[random() % lines.size()] + std::string(kLineEnds[mixed ? random() % 3 : 0]);
    SCOPED_TRACE(text);
    ASSERT_GE(table_cost(text).cells, parsed_cells(text));
  }
}

TEST(TableCost, ChargesTheParagraphSplitAgainAtEveryDelimiterRow) {
  // Units of lines repeated 100 and 400 times. Where the parser keeps one
  // paragraph open over them, its work grows with the square of the
  // repetitions (a table that surely opens ends the paragraph).
  struct Case {
    const char* unit;
    bool quadratic;
    const char* opening = "";
  };
  const Case cases[] = {
      {"|a|b|c|\n|-|-|\n", true},
      {"a|b\n-|-|-\n", true},
      {"|a\\|b|\n|-|-|\n", true},                           // an escaped pipe: one cell
      {"|a|\f\n|-|-|\n", true},                             // a trailing form feed: one cell
      {"|a|b|\n|-|-|\n> |-|-|-|\n", true},                  // lazy lines of a quote's paragraph
      {"|a|b|\n|-|-|\n  |-|-|-|\n", true, "- x\n"},         // lazy lines of a list item's paragraph
      {"|a|b|\n|-|-|\n  |-|-|-|\n", true, "- x\n\n  y\n"},  // a list item runs on over a blank line
      {"x-->\n|-|-|\n", true, "<!--\n|a|b|\n|-|-|\n"},      // after an HTML block's end
      {"|a|b|c|\n|-|-|\n", true, "a\n---\n"},               // after a heading's underline
      {"|a|b|c|\n|-|-|\n", false, "a|b\n-|-\n"},            // rows of a table
      {"|a|b|c|\n|-|-|\n", true, "a|b\n-|-\n|\n"},          // after a line that ends a table
      {"a\n---|\n", false},                                 // tables, one after another
      {"|a|b|\n|-|-|\n|-|-|\n", false},
      {"  |a|b|\n|-|-|\n   |-|-|-|\n", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.unit);
    const std::uint64_t few = table_cost(c.opening + repeated(c.unit, 100)).row_work;
    const std::uint64_t many = table_cost(c.opening + repeated(c.unit, 400)).row_work;
    if (c.quadratic) EXPECT_GT(many, 12 * few);
    else EXPECT_LT(many, 6 * few);
  }
}

TEST(TableCost, ALineOfDashesAloneIsNoDelimiterRowToTheParser) {
  // Under a line of one cell the parser opens a table at any delimiter row
  // it tries; at these it never does, so it never splits the paragraph
  // above them again either.
  EXPECT_EQ(parsed_cells("x\n:-\ny\n"), 2u);
  for (const char* dashes : {"-", "--", "---", "---  \t", "   ---", "-- -", "- - -\t"}) {
    for (const char* form : {"x\n%\ny\n", "> x\n> %\ny\n", "- x\n  %\n", "> x\n%\n"}) {
      std::string text = form;
      text.replace(text.find('%'), 1, dashes);
      SCOPED_TRACE(text);
      EXPECT_EQ(parsed_cells(text), 0u);
    }
  }
}

TEST(TableLimit, AnAlternatingParagraphIsLeftAsText) {
  // 56 KB of rows and delimiter rows that never match: no table, but the
  // parser would split the paragraph again at each of 4000 lines.
  const std::string text = "x\n" + repeated("|a|b|c|\n|-|-|\n", 4000);
  EXPECT_TRUE(tables_over_limit(text));
  EXPECT_EQ(build_preview(text).size(), 1u);  // the paragraph as written
  // A fence that is a line of an HTML block hides nothing below the block.
  for (const char* html : {"<div>\n>\n```\n", "<!--\n\n```\n-->\n", "<pre>\n```\n</pre>\n"})
    EXPECT_TRUE(tables_over_limit(html + std::string("\n") + text)) << html;
  // A few hundred of them cost no more than a table of their size.
  EXPECT_FALSE(tables_over_limit("x\n" + repeated("|a|b|c|\n|-|-|\n", 200)));
}

TEST(TableLimit, LogsBelowARealTableKeepIt) {
  // Dashed lines in a fence, or any lines under a thematic break, make no
  // table: the table above stays one.
  const std::string table = "| a | b |\n|---|---|\n| 1 | 2 |\n\n";
  const std::string entry = "12:00:01 worker started a job\nstep one done\nstep two done\nstep three\n--------\n";
  const std::string cases[] = {
      table + "```\n" + repeated(entry, 300) + "```\n",
      table + "~~~~ log\n" + repeated(entry, 300) + "~~~\n~~~~\n",
      table + "---\n" + repeated("step\n", kMaxTableCells + 10'000),
  };
  for (const std::string& text : cases) {
    SCOPED_TRACE(text.substr(table.size(), 30));
    EXPECT_FALSE(tables_over_limit(text));
    const std::vector<Block> blocks = build_preview(text);
    ASSERT_EQ(tables_in(blocks), 1u);
    EXPECT_EQ(std::get<TableBlock>(blocks.front().value), TableBlock({{"a", "b"}, {"1", "2"}}));
  }
}

TEST(TableLimit, AWideHeaderOverManyLinesIsLeftAsText) {
  // 24 KB that the parser would pad to ten million cells, whichever line
  // ends it is written with.
  for (std::string_view line_end : kLineEnds) {
    SCOPED_TRACE(testing::PrintToString(std::string(line_end)));
    const std::string text = padded_table(1000, 10000, line_end);
    EXPECT_LT(text.size(), 35'000u);
    // Judged first: parsed with tables, the text would take gigabytes.
    ASSERT_TRUE(tables_over_limit(text));
    const std::vector<Block> blocks = build_preview(text);
    EXPECT_EQ(tables_in(blocks), 0u);
    ASSERT_EQ(blocks.size(), 1u);  // one paragraph of the lines as written
    const auto& paragraph = std::get<Block::Paragraph>(blocks.front().value);
    std::size_t letters = 0;
    for (const Span& span : paragraph.spans) letters += span.text.size();
    EXPECT_LT(letters, text.size());
    EXPECT_EQ(parsed_cells(text), 0u);
    EXPECT_EQ(render_document_html(text).find("<td"), std::string::npos);
  }
}

TEST(TableLimit, LinesOfAFormFeedOrVerticalTabArePaddedRows) {
  // 24 KB: to the parser each such line is a row of a thousand cells.
  for (std::string_view blank_looking : {"\f", "\v", " \f\t"}) {
    SCOPED_TRACE(testing::PrintToString(std::string(blank_looking)));
    const std::string text = padded_table(1000, 0) + repeated("x\n" + std::string(blank_looking) + "\n", 5000);
    EXPECT_GE(table_cost(text).padding, 9'990'000u);
    EXPECT_TRUE(tables_over_limit(text));
    EXPECT_EQ(parsed_cells(text), 0u);
  }
  // A few of them are rows as the parser makes them.
  EXPECT_EQ(parsed_cells(padded_table(3, 0) + "x\n\f\ny\n"), 3u * 4);
}

TEST(TableLimit, RowsTooWideToSplitAreLeftAsText) {
  struct Case {
    const char* name;
    std::string text;
  };
  const Case cases[] = {
      {"a header of 40000 columns", repeated("|a", 40000) + "|\n" + repeated("|-", 40000) + "|\n"},
      {"a header of 40000 cells over a narrow delimiter", repeated("|a", 40000) + "|\n|-|\n"},
      {"narrow table, very wide rows", "|a|b|\n|-|-|\n" + repeated(repeated("|x", 1000) + "\n", 100)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_TRUE(tables_over_limit(c.text));
    EXPECT_EQ(parsed_cells(c.text), 0u);
  }
}

TEST(TableLimit, TheLimitIsExact) {
  // 1001 columns over rows of one cell: a thousand cells of padding per
  // row, in fewer cells than the cap on all cells.
  const std::string at_limit = padded_table(1001, kMaxTablePadding / 1000);
  EXPECT_EQ(table_cost(at_limit).padding, kMaxTablePadding);
  ASSERT_LT(table_cost(at_limit).cells, kMaxTableCells);
  EXPECT_FALSE(tables_over_limit(at_limit));
  EXPECT_TRUE(tables_over_limit(at_limit + "x\n"));
}

TEST(TableLimit, TheCellsOfAllTablesAreCapped) {
  // 64 columns: a table of a few thousand rows stays, one of many thousands
  // is left as text.
  const std::string header = repeated("| h ", 64) + "|\n" + repeated("|---", 64) + "|\n";
  const std::string row = repeated("| c ", 64) + "|\n";
  const std::string at_cap = header + repeated(row, kMaxTableCells / 64 - 1);
  ASSERT_LE(table_cost(at_cap).cells, kMaxTableCells);
  ASSERT_GT(table_cost(at_cap).cells + 64, kMaxTableCells);
  EXPECT_FALSE(tables_over_limit(at_cap));
  EXPECT_TRUE(tables_over_limit(at_cap + row));
  EXPECT_EQ(parsed_cells(at_cap + row), 0u);
  // The cap counts every table of the text.
  const std::string small = header + repeated(row, 99) + "\n";
  EXPECT_FALSE(tables_over_limit(repeated(small, kMaxTableCells / 6400)));
  EXPECT_TRUE(tables_over_limit(repeated(small, kMaxTableCells / 6400) + small));
}

TEST(TableLimit, RealTablesKeepTheExactModel) {
  // Large for a document, far below the limits: the same rows as written.
  std::string text = "intro\n\n";
  std::string header, delimiter;
  for (int c = 0; c < 20; ++c) header += "| h" + std::to_string(c) + " ", delimiter += "|---";
  text += header + "|\n" + delimiter + "|\n";
  for (int r = 0; r < 2000; ++r) {
    for (int c = 0; c < 20; ++c) text += "| " + std::to_string(r * 20 + c) + " ";
    text += "|\n";
  }
  // And many small tables, as in a long report.
  text += "\n" + repeated("| a | b |\n|---|---|\n| 1 |\n\n", 5000);
  EXPECT_FALSE(tables_over_limit(text));
  const std::vector<Block> blocks = build_preview(text);
  ASSERT_EQ(tables_in(blocks), 5001u);
  const auto& big = std::get<TableBlock>(blocks[1].value);
  ASSERT_EQ(big.rows(), 2001u);
  EXPECT_EQ(big.cell(0, 19), "h19");
  EXPECT_EQ(big.cell(2000, 19), std::to_string(1999 * 20 + 19));
  const auto& small = std::get<TableBlock>(blocks.back().value);
  EXPECT_EQ(small, TableBlock({{"a", "b"}, {"1", ""}}));
}

TEST(TableLimit, TheHtmlExportFollowsTheSameRule) {
  const std::string hostile = padded_table(1000, 10000);
  const std::string html = render_document_html(hostile);
  EXPECT_EQ(html.find("<table"), std::string::npos);
  EXPECT_EQ(html.find("<td"), std::string::npos);
  EXPECT_TRUE(html.starts_with("<p>|a|a|a|"));
  EXPECT_NE(render_document_html(padded_table(3, 2)).find("<td></td>"), std::string::npos);
}

}  // namespace
}  // namespace ondrel
