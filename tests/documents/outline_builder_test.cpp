/*
 * Table-driven tests for build_outline: each Case pairs Markdown with the expected outline of
 * level and title entries, and one parameterized test compares them. The cases pin how a heading
 * becomes a title: inline code and HTML are dropped, emphasis and link text are kept, setext lines
 * are joined with no space, and Unicode white space is trimmed.
 */
#include "documents/outline_builder.hpp"

#include <gtest/gtest.h>

#include <ostream>
#include <vector>

namespace ondrel {

// Declared in namespace ondrel, beside OutlineEntry, so gtest finds it by argument-dependent
// lookup; it prints an entry as level:"title".
void PrintTo(const OutlineEntry& entry, std::ostream* out) {
  *out << entry.level << ":\"" << entry.title.view() << '"';
}

namespace {

struct Case {
  const char* name;
  const char* markdown;
  std::vector<OutlineEntry> outline;
};

// Failure output names the case rather than dumping its fields.
void PrintTo(const Case& c, std::ostream* out) { *out << c.name; }

class OutlineBuilder : public testing::TestWithParam<Case> {};

TEST_P(OutlineBuilder, ListsTheHeadingsInOrder) { EXPECT_EQ(build_outline(GetParam().markdown), GetParam().outline); }

// Each case's test name is its index, since the descriptive names contain spaces.
INSTANTIATE_TEST_SUITE_P(
    Titles, OutlineBuilder,
    testing::Values(
        Case{"no headings", "text\n\n- item\n", {}},
        Case{"levels in document order", "# a\n### b\n###### f\n## c\n", {{1, "a"}, {3, "b"}, {6, "f"}, {2, "c"}}},
        Case{"marker alone gives an empty title", "#\n", {{1, ""}}},
        Case{"inline code dropped, inner spaces kept", "# Use `x` here\n", {{1, "Use  here"}}},
        Case{"tildes kept", "## a ~~b~~\n", {{2, "a ~~b~~"}}},
        Case{"emphasis and link text kept", "# *em* **st** [link](https://x.org)\n", {{1, "em st link"}}},
        Case{"inline html dropped", "# a <b>c</b>\n", {{1, "a c"}}},
        Case{"setext joined without a space", "first\nsecond\n===\n\nnext\n---\n", {{1, "firstsecond"}, {2, "next"}}},
        Case{"unicode white space trimmed at both ends", "# \u3000\u00a0x y\u2003\n", {{1, "x y"}}},
        Case{"inside quotes and list items", "> # q\n\n- ## li\n", {{1, "q"}, {2, "li"}}},
        Case{"a pipe table is text without the extension", "# t\n| a |\n|---|\n", {{1, "t"}}}),
    [](const auto& case_info) { return std::to_string(case_info.index); });

}  // namespace
}  // namespace ondrel
