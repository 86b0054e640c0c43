/*
 * Tests Runs, which keeps a sequence of Span values added with push_back. Size, indexing,
 * iteration, copies and equality must give back exactly the spans pushed. The parameterised cases
 * vary links (absent, empty, repeated, alternating), styles, empty runs and boundaries between
 * multi-byte characters. Further tests check that each single difference breaks equality, and that
 * reading stays right after a thousand pushes and after clear.
 */
#include "model/inline_runs.hpp"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "support/span_printing.hpp"

namespace ondrel {

namespace {

// Reads every span through the iterators, so the comparison uses Span equality rather than that of
// Runs.
std::vector<Span> read_back(const Runs& runs) { return {runs.begin(), runs.end()}; }

// Pushes each span in order, which is how every Runs in these tests is filled.
Runs kept(const std::vector<Span>& spans) {
  Runs runs;
  for (const Span& span : spans) runs.push_back(span);
  return runs;
}

struct Case {
  const char* name;
  std::vector<Span> spans;
};

// gtest prints a parameter through PrintTo, so a failure shows the case's name instead of its
// spans.
void PrintTo(const Case& c, std::ostream* out) { *out << c.name; }

class InlineRuns : public testing::TestWithParam<Case> {};

TEST_P(InlineRuns, GiveBackEveryRunAsItWasKept) {
  const std::vector<Span>& spans = GetParam().spans;
  const Runs runs = kept(spans);
  EXPECT_EQ(runs.size(), spans.size());
  EXPECT_EQ(read_back(runs), spans);
  for (std::size_t i = 0; i < spans.size(); ++i) EXPECT_EQ(runs[i], spans[i]) << i;
  // A copy is equal, and so is what the same runs give when kept again.
  EXPECT_EQ(Runs(runs), runs);
  EXPECT_EQ(kept(read_back(runs)), runs);
}

// Tests are named by case index, because the case names hold spaces that gtest does not allow in
// names.
INSTANTIATE_TEST_SUITE_P(
    Cases, InlineRuns,
    testing::Values(
        Case{"none", {}},
        Case{"plain and styled",
             {{"a "}, {"b", std::nullopt, true}, {" c", std::nullopt, false, true}, {"d", {}, false, false, true}}},
        Case{"a link shared by runs of other styles",
             {{"x "},
              {"a", "https://x.org", true},
              {" b", "https://x.org"},
              {"c", "https://x.org", false, true},
              {" y"}}},
        Case{"the same link again after a plain run", {{"a", "u"}, {" "}, {"b", "u"}}},
        Case{"two links in a row", {{"a", "u"}, {"b", "v"}, {"c", "v"}, {"d", "u"}}},
        Case{"an empty link is a link", {{"a", ""}, {"b"}, {"c", ""}, {"d", "u"}, {"e", ""}}},
        Case{"an empty run", {{""}, {"", "u"}, {"a"}, {"", "u"}}},
        Case{"empty runs sharing an empty link", {{"a", ""}, {"", ""}, {"", ""}, {"", "v"}, {"b", "v"}}},
        Case{"boundaries at multi-byte characters",
             {{"中", std::nullopt, true}, {"文"}, {"😀", "https://例え.jp"}, {"é", "https://例え.jp", false, true}}}),
    [](const auto& case_info) { return std::to_string(case_info.index); });

TEST(InlineRuns, CompareByTheirRuns) {
  const Runs base = kept({{"ab", "u"}, {"c"}});
  EXPECT_EQ(base, kept({{"ab", "u"}, {"c"}}));
  // Each alternative differs from base in one way only. In the "abu" case, a link's bytes must not
  // compare equal to the same bytes as text.
  for (const Runs& other : {
           kept({{"ab"}, {"c"}}),                  // no link
           kept({{"ab", ""}, {"c"}}),              // an empty link
           kept({{"ab", "v"}, {"c"}}),             // another link
           kept({{"ab", "u"}, {"c", "u"}}),        // the link goes on
           kept({{"a", "u"}, {"bc"}}),             // the same letters, split elsewhere
           kept({{"a", "u"}, {"b", "u"}, {"c"}}),  // split under the same link
           kept({{"ab", "u", true}, {"c"}}),       // a style
           kept({{"abu"}, {"c"}}),                 // the link's bytes as text
       }) {
    // Printing the spans that were read back shows which alternative wrongly compared equal.
    EXPECT_NE(other, base) << testing::PrintToString(read_back(other));
  }
}

TEST(InlineRuns, ReadRightAcrossGrowthAndAfterAClear) {
  std::vector<std::string> texts;
  // texts owns the strings, so the string_views held in spans stay valid for the whole test.
  for (int i = 0; i < 1000; ++i) texts.push_back("word" + std::to_string(i) + " ");
  std::vector<Span> spans;
  for (int i = 0; i < 1000; ++i) {
    const std::string_view text = texts[static_cast<std::size_t>(i)];
    // Every third span carries one shared link, and the others switch the first style flag on even
    // indices.
    spans.push_back(i % 3 == 0 ? Span{text, std::string_view("https://example.org/")}
                               : Span{text, std::nullopt, i % 2 == 0});
  }
  Runs runs = kept(spans);
  EXPECT_EQ(read_back(runs), spans);
  // A builder's buffer: what it held before must not show through.
  runs.clear();
  EXPECT_TRUE(runs.empty());
  runs.push_back({"a", "u"});
  runs.push_back({"b"});
  // Only the two new spans must come back, with nothing left over from the thousand before.
  EXPECT_EQ(read_back(runs), (std::vector<Span>{{"a", "u"}, {"b"}}));
  EXPECT_EQ(runs, kept({{"a", "u"}, {"b"}}));
}

}  // namespace
}  // namespace ondrel
