/*
 * Tests TableBlock, rows of text cells that may be empty or of differing counts. A table is built
 * either from nested string vectors or by a Gathering's add_cell and end_row calls followed by
 * take. It must give every cell back through rows, cells_in and cell, and compare by cells and row
 * boundaries. A Gathering must start afresh after each take.
 */
#include "model/table_block.hpp"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace ondrel {

namespace {

using Rows = std::vector<std::vector<std::string>>;

// Sizing rows first keeps an empty row as an empty vector in the result.
Rows read_back(const TableBlock& table) {
  Rows rows(table.rows());
  for (std::size_t r = 0; r < table.rows(); ++r) {
    for (std::size_t c = 0; c < table.cells_in(r); ++c) rows[r].emplace_back(table.cell(r, c));
  }
  return rows;
}

struct Case {
  const char* name;
  Rows rows;
};

void PrintTo(const Case& c, std::ostream* out) { *out << c.name; }

class TableCells : public testing::TestWithParam<Case> {};

TEST_P(TableCells, GiveBackEveryCellAsItWasKept) {
  const Rows& rows = GetParam().rows;
  const TableBlock table(rows);
  EXPECT_EQ(read_back(table), rows);
  EXPECT_EQ(TableBlock(table), table);
  // Rebuilding from the cells that were read back must give an equal table.
  EXPECT_EQ(TableBlock(read_back(table)), table);
}

INSTANTIATE_TEST_SUITE_P(Cases, TableCells,
                         testing::Values(Case{"no rows", {}}, Case{"a header alone", {{"a", "b"}}},
                                         Case{"empty cells", {{"", "h"}, {"", ""}, {"x", ""}}},
                                         Case{"empty rows", {{}, {"a"}, {}, {}}},
                                         Case{"ragged rows", {{"a", "b", "c"}, {"d"}, {"e", "f", "g", "h"}}},
                                         Case{"multi-byte text", {{"中文", "é"}, {"😀", "a😀b"}}}),
                         [](const auto& case_info) { return std::to_string(case_info.index); });

TEST(TableCells, CompareByTheirCells) {
  const TableBlock base(Rows{{"ab", ""}, {"c"}});
  EXPECT_EQ(base, TableBlock(Rows{{"ab", ""}, {"c"}}));
  for (const Rows& other : {
           Rows{{"a", "b"}, {"c"}},      // the same letters, split elsewhere
           Rows{{"ab"}, {"", "c"}},      // a cell in another row
           Rows{{"ab", "", "c"}},        // one row
           Rows{{"ab", ""}, {"c"}, {}},  // an empty row more
           Rows{{"ab", ""}, {"d"}},      // another text
       }) {
    // Each alternative keeps some of base's text but changes one boundary, row or cell.
    EXPECT_NE(TableBlock(other), base) << testing::PrintToString(other);
  }
}

TEST(TableCells, AGatheringStartsAnewAfterEachTable) {
  TableBlock::Gathering gathering;
  gathering.add_cell("long enough to need room of its own");
  gathering.end_row();
  // take ends the first table. Later cells must not change it, which is checked after the second
  // take.
  const TableBlock first = gathering.take();
  gathering.add_cell("b");
  gathering.end_row();
  // A second end_row with no cells in between makes an empty row.
  gathering.end_row();
  EXPECT_EQ(gathering.take(), TableBlock(Rows{{"b"}, {}}));
  EXPECT_EQ(first, TableBlock(Rows{{"long enough to need room of its own"}}));
  // A take with nothing gathered gives a default, empty TableBlock.
  EXPECT_EQ(gathering.take(), TableBlock());
}

}  // namespace
}  // namespace ondrel
