/*
 * Tests changed_middle, which splits two texts into the start they share, the bytes dropped from
 * the first and the bytes added in the second. It covers short cases, then one-byte edits and
 * two-byte insertions throughout a 10000-byte text.
 */
#include "text/changed_middle.hpp"

#include <gtest/gtest.h>

#include <string>

namespace ondrel::text {
namespace {

TEST(ChangedMiddle, IsWhatLiesBetweenTheSharedStartAndEnd) {
  const struct {
    const char* before;
    const char* after;
    // This is read as {shared start, bytes dropped, bytes added}. "aaaa" to "aa" gives {2, 2, 0},
    // so the shared start is taken in full before the shared end.
    ChangedMiddle middle;
  } cases[] = {
      {"abc", "abc", {3, 0, 0}}, {"abc", "abxc", {2, 0, 1}}, {"abc", "c", {0, 2, 0}},
      {"", "new", {0, 0, 3}},    {"aaaa", "aa", {2, 2, 0}},
  };
  for (const auto& c : cases) EXPECT_EQ(changed_middle(c.before, c.after), c.middle) << c.before << " > " << c.after;
}

// Around and across the blocks it compares in.
TEST(ChangedMiddle, FindsAByteChangedAnywhereInALongText) {
  const std::string longer(10000, 'x');
  for (const std::size_t at : {std::size_t{0}, std::size_t{63}, std::size_t{64}, std::size_t{1000}, std::size_t{4095},
                               std::size_t{4096}, std::size_t{9999}}) {
    std::string changed = longer;
    changed[at] = 'y';
    EXPECT_EQ(changed_middle(longer, changed), (ChangedMiddle{at, 1, 1})) << at;
    std::string grown = longer;
    // The inserted "**" differs from the 'x' at `at`, so the shared start is exactly `at` bytes
    // long.
    grown.insert(at, "**");
    EXPECT_EQ(changed_middle(longer, grown), (ChangedMiddle{at, 0, 2})) << at;
  }
}

}  // namespace
}  // namespace ondrel::text
