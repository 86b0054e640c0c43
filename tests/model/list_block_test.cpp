/*
 * Tests ListBlock, which holds list items as Runs plus an ordered flag. A list is built either
 * from a vector of Runs or through a Gathering whose add_item calls end in take. It must return
 * each item's spans and compare by item boundaries, runs and the flag. A Gathering must be empty
 * again after each take and after clear.
 */
#include "model/list_block.hpp"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "support/span_printing.hpp"

namespace ondrel {

namespace {

using Items = std::vector<std::vector<Span>>;

// Copies each item's spans out through item(i)'s iterators.
Items read_back(const ListBlock& list) {
  Items items;
  for (std::size_t i = 0; i < list.size(); ++i) items.emplace_back(list.item(i).begin(), list.item(i).end());
  return items;
}

// Builds one Runs per item, then the block from them; lists are unordered unless asked.
ListBlock kept(const Items& items, bool ordered = false) {
  std::vector<Runs> runs(items.size());
  for (std::size_t i = 0; i < items.size(); ++i) {
    for (const Span& span : items[i]) runs[i].push_back(span);
  }
  return ListBlock(runs, ordered);
}

struct Case {
  const char* name;
  Items items;
};

void PrintTo(const Case& c, std::ostream* out) { *out << c.name; }

class ListItems : public testing::TestWithParam<Case> {};

TEST_P(ListItems, GiveBackEveryItemAsItWasKept) {
  const Items& items = GetParam().items;
  const ListBlock list = kept(items);
  ASSERT_EQ(list.size(), items.size());
  EXPECT_EQ(read_back(list), items);
  for (std::size_t i = 0; i < items.size(); ++i) {
    EXPECT_EQ(list.item(i).size(), items[i].size()) << i;
    for (std::size_t r = 0; r < items[i].size(); ++r) EXPECT_EQ(list.item(i)[r], items[i][r]) << i << ' ' << r;
  }
  EXPECT_EQ(ListBlock(list), list);
  // Rebuilding from what was read back must give an equal list.
  EXPECT_EQ(kept(read_back(list)), list);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ListItems,
    testing::Values(
        Case{"no items", {}}, Case{"empty items", {{}, {{"a"}}, {}, {}}},
        Case{"styled runs", {{{"a "}, {"b", std::nullopt, true}}, {{"c", std::nullopt, false, false, true}}}},
        // The second item's link is the one stored for the first's last run.
        Case{"one link on both sides of an item's end", {{{"a"}, {"b", "u"}}, {{"c", "u"}, {"d"}}}},
        Case{"multi-byte text", {{{"中文", "https://例え.jp"}}, {{"😀"}, {"é", std::nullopt, false, true}}}}),
    [](const auto& case_info) { return std::to_string(case_info.index); });

TEST(ListItems, CompareByTheirItems) {
  const ListBlock base = kept({{{"a"}, {"b"}}, {{"c"}}});
  EXPECT_EQ(base, kept({{{"a"}, {"b"}}, {{"c"}}}));
  for (const ListBlock& other : {
           // Equality looks at item boundaries, not only at the runs laid end to end.
           kept({{{"a"}}, {{"b"}, {"c"}}}),        // the same runs, split elsewhere
           kept({{{"a"}, {"b"}, {"c"}}}),          // one item
           kept({{{"a"}, {"b"}}, {{"c"}}, {}}),    // an empty item more
           kept({{{"a"}, {"b"}}, {{"c"}}}, true),  // ordered
           kept({{{"a"}, {"b", "u"}}, {{"c"}}}),   // a link
       }) {
    EXPECT_NE(other, base) << testing::PrintToString(read_back(other));
  }
}

TEST(ListItems, AGatheringStartsAnewAfterEachList) {
  ListBlock::Gathering gathering;
  gathering.add_item(Runs{{"first item"}, {"linked", "https://example.org"}});
  // take(true) returns an ordered list and resets the gathering, so the next items start a new
  // list.
  const ListBlock first = gathering.take(true);
  gathering.add_item(Runs{});
  gathering.add_item(Runs{{"b"}});
  // An empty Runs still counts as an item.
  EXPECT_EQ(gathering.take(false), kept({{}, {{"b"}}}));
  EXPECT_EQ(first, kept({{{"first item"}, {"linked", "https://example.org"}}}, true));
  gathering.add_item(Runs{{"dropped"}});
  // clear drops the item added since the last take, so the next take is a default, unordered,
  // empty ListBlock.
  gathering.clear();
  EXPECT_EQ(gathering.take(false), ListBlock());
}

}  // namespace
}  // namespace ondrel
