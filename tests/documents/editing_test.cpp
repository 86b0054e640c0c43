/*
 * Checks the three editing operations, which are toggling a line prefix, wrapping the selection
 * and inserting a block at the cursor. Each Case loads a document, sets an optional selection,
 * runs one operation through a std::function, and compares the text and the selection with the
 * expected values. It also checks that the dirty flag and editor_takes_selection move together. A
 * DocumentFollower, synced to the loaded revision, must report one edit that rebuilds the new text
 * from the old. Two further tests check the preview blocks that inserts produce and a heading
 * followed by bold on a CR LF line.
 */
#include "documents/editing.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "documents/preview_builder.hpp"
#include "documents/text_edits.hpp"

namespace ondrel {
namespace {

using Operation = std::function<void(App&)>;

// The lambda keeps the marker pointer, not a copy of the text. Every caller passes a string
// literal, which lives for the whole run.
Operation prefix(const char* marker) {
  return [marker](App& app) { toggle_line_prefix(app, marker); };
}
// [=] copies the three pointers, so the Operation stays valid after wrap returns.
Operation wrap(const char* before, const char* after, const char* placeholder) {
  return [=](App& app) { wrap_selection(app, before, after, placeholder); };
}
Operation insert(const char* text) {
  return [text](App& app) { insert_at_cursor(app, text); };
}
// The four-character placeholder gives the worked numbers in the Wrap suite. For example, a cursor
// at 3 in "abcdef" becomes Selection{5, 9}: 3 plus the two "**" characters, then plus 4.
const Operation kBold = wrap("**", "**", "bold");

// This string is 55 bytes: a leading line feed plus lines of 23, 13 and 15 characters, each ending
// in a line feed. The Insert cursors are built from that length.
constexpr const char* kTable = "\n| Column 1 | Column 2 |\n| --- | --- |\n| Text | Text |\n";

// A nullopt selection stands for "no selection". The operation's handling of that case is what the
// test checks.
struct Case {
  const char* name;
  const char* document;
  std::optional<Selection> selection;
  Operation operation;
  const char* expected;
  std::optional<Selection> expected_selection;
};

// Makes gtest print a failing case by its name rather than dumping the struct's bytes.
void PrintTo(const Case& c, std::ostream* out) { *out << c.name; }

class Editing : public testing::TestWithParam<Case> {};

TEST_P(Editing, ChangesTextAndSelection) {
  const Case& c = GetParam();
  App app;
  app.document.replace(c.document);
  DocumentFollower follower;
  // Syncing the follower to the freshly loaded revision makes the later catch_up describe the
  // operation's change alone, not the load.
  follower.saw(app.document.revision());
  app.selection = c.selection;
  c.operation(app);
  EXPECT_EQ(app.document.text(), c.expected);
  EXPECT_EQ(app.selection, c.expected_selection);
  // No selection yet: the line and inline operations do nothing at all.
  EXPECT_EQ(app.dirty, app.document.text() != c.document || c.selection.has_value());
  // What an operation did, the editor's cursor follows.
  EXPECT_EQ(app.editor_takes_selection, app.dirty);
  // And the Markdown worker and the word count, by the edit it noted.
  if (const DocumentFollower::Change change = follower.catch_up(app.document); change.any) {
    // Whenever the follower reports a change, it must carry an edit. Otherwise the workers that
    // follow it would have nothing to apply.
    const std::optional<TextEdit>& edit = change.edit;
    ASSERT_TRUE(edit);
    const std::string before = c.document;
    // The edit's offsets are byte offsets into std::string, unlike Selection, which counts
    // characters. Both ends must stay inside the old and new texts.
    ASSERT_LE(edit->at + edit->removed, before.size());
    ASSERT_LE(edit->at + edit->inserted, app.document.size());
    // Splices the edit into the old text. For example, "ab\ncd" to "ab\n# cd" passes with at 3,
    // removed 0, inserted 2: "ab\n" + "# " + "cd".
    EXPECT_EQ(before.substr(0, edit->at) + std::string(app.document.text().substr(edit->at, edit->inserted)) +
                  before.substr(edit->at + edit->removed),
              app.document.text());
  }
}

// A collapsed selection, meaning a cursor at character index i.
Selection at(std::size_t i) { return Selection{i, i}; }

INSTANTIATE_TEST_SUITE_P(
    LinePrefix, Editing,
    testing::Values(
        Case{"adds a heading, cursor at line end", "ab\ncd", at(4), prefix("# "), "ab\n# cd", at(7)},
        Case{"same marker switches off", "# ab", at(0), prefix("# "), "ab", at(2)},
        Case{"h1 replaces h2", "## ab", at(3), prefix("# "), "# ab", at(4)},
        Case{"h2 removes h2", "## ab", at(1), prefix("## "), "ab", at(2)},
        Case{"quote replaces bullet", "- ab", at(2), prefix("> "), "> ab", at(4)},
        Case{"bullet removes bullet", "- ab", at(2), prefix("- "), "ab", at(2)},
        Case{"fourth level is no marker", "#### x", at(0), prefix("# "), "# #### x", at(8)},
        Case{"only 1. numbers a list", "2. x", at(0), prefix("1. "), "1. 2. x", at(7)},
        Case{"marker needs the line start", " # x", at(0), prefix("# "), "#  # x", at(6)},
        Case{"cursor behind a line feed is on the next line", "ab\n", at(3), prefix("# "), "ab\n# ", at(5)},
        Case{"several lines: only the start's line", "ab\ncd\nef", Selection{4, 7}, prefix("- "), "ab\n- cd\nef",
             at(7)},
        Case{"CR stays with its line, the cursor before it", "ab\r\ncd", at(0), prefix("> "), "> ab\r\ncd", at(4)},
        Case{"CR LF heading", "title\r\nbody\r\n", at(2), prefix("# "), "# title\r\nbody\r\n", at(7)},
        Case{"CR LF marker off", "# a\r\nb", at(1), prefix("# "), "a\r\nb", at(1)},
        Case{"CR LF empty line", "a\r\n\r\nb", at(3), prefix("- "), "a\r\n- \r\nb", at(5)},
        Case{"a lone CR ends a line", "ab\rcd\ref", at(4), prefix("> "), "ab\r> cd\ref", at(7)},
        Case{"CR empty line", "a\r\rb", at(2), prefix("- "), "a\r- \rb", at(4)},
        Case{"stale cursor acts at the end", "ab\ncd", at(99), prefix("# "), "ab\n# cd", at(7)},
        Case{"characters, not bytes", "h\u00e9\nl\u00e9", at(4), prefix("# "), "h\u00e9\n# l\u00e9", at(7)},
        Case{"no selection does nothing", "ab", std::nullopt, prefix("# "), "ab", std::nullopt}),
    [](const auto& case_info) { return std::to_string(case_info.index); });

// With a cursor, the placeholder is inserted and then selected. With a selection, the selection
// stays on the wrapped text, with reversed ends put in order. Indices count code points, so
// "\U0001F600x" {1, 2} covers only "x". A stale {5, 9} on "ab" is clamped to 2 and gives {4, 8}.
INSTANTIATE_TEST_SUITE_P(
    Wrap, Editing,
    testing::Values(
        Case{"placeholder selected", "abcdef", at(3), kBold, "abc**bold**def", Selection{5, 9}},
        Case{"selection wrapped", "abcdef", Selection{1, 3}, wrap("`", "`", "code"), "a`bc`def", Selection{2, 4}},
        Case{"reversed selection", "abcdef", Selection{3, 1}, wrap("`", "`", "code"), "a`bc`def", Selection{2, 4}},
        Case{"wrapping the placeholder again", "a**bold**", Selection{3, 7}, kBold, "a****bold****", Selection{5, 9}},
        Case{"link", "", at(0), wrap("[", "](https://)", "link text"), "[link text](https://)", Selection{1, 10}},
        Case{"image", "x", at(1), wrap("![", "](image.png)", "alt text"), "x![alt text](image.png)",
             Selection{3, 11}},
        Case{"h\u00e9llo counts characters", "h\u00e9llo", Selection{1, 2}, kBold, "h**\u00e9**llo", Selection{3, 4}},
        Case{"characters above U+FFFF count once", "\U0001F600x", Selection{1, 2}, kBold, "\U0001F600**x**",
             Selection{3, 4}},
        Case{"stale selection clamped", "ab", Selection{5, 9}, kBold, "ab**bold**", Selection{4, 8}},
        Case{"cursor inside CR LF goes before the CR", "ab\r\ncd", at(3), kBold, "ab**bold**\r\ncd",
             Selection{4, 8}},
        Case{"selection ending inside CR LF", "ab\r\ncd", Selection{0, 3}, kBold, "**ab**\r\ncd", Selection{2, 4}},
        Case{"selection across CR LF stays whole", "ab\r\ncd", Selection{1, 5}, kBold, "a**b\r\nc**d",
             Selection{3, 7}},
        Case{"no selection does nothing", "ab", std::nullopt, kBold, "ab", std::nullopt}),
    [](const auto& case_info) { return std::to_string(case_info.index); });

// "\n---\n" is 5 bytes. For example, "abc" at 3 gets an extra blank line and gives "abc\n\n---\n"
// with the cursor at 3+1+5 = 9. Expected outputs also show the line feeds turned into the text's
// own line ending, CR LF or CR, taken from the first line end even when it lies after the cursor.
const Operation kDivider = insert("\n---\n");
const Operation kTableOperation = insert(kTable);

// A divider or a table stands alone: a blank line above it unless it starts
// the text, and below a table when a line follows that would join it.
INSTANTIATE_TEST_SUITE_P(
    Insert, Editing,
    testing::Values(Case{"divider at 0", "abc", at(0), kDivider, "\n---\nabc", at(5)},
                    Case{"divider behind a line: a rule, no heading", "abc", at(3), kDivider, "abc\n\n---\n", at(9)},
                    Case{"divider inside a line", "abcdef", at(3), kDivider, "abc\n\n---\ndef", at(9)},
                    Case{"divider at a line start below a line", "abc\ndef", at(4), kDivider, "abc\n\n---\ndef", at(9)},
                    Case{"divider below a blank line", "abc\n\n", at(5), kDivider, "abc\n\n\n---\n", at(10)},
                    Case{"divider in an empty text", "", at(0), kDivider, "\n---\n", at(5)},
                    Case{"in front of a selection", "abc", Selection{1, 3}, kDivider, "a\n\n---\nbc", at(7)},
                    Case{"no selection appends", "abc", std::nullopt, kTableOperation,
                         "abc\n\n| Column 1 | Column 2 |\n| --- | --- |\n| Text | Text |\n", at(59)},
                    Case{"table above a paragraph", "abc", at(0), kTableOperation,
                         "\n| Column 1 | Column 2 |\n| --- | --- |\n| Text | Text |\n\nabc", at(56)},
                    Case{"table inside a line", "abcdef", at(3), kTableOperation,
                         "abc\n\n| Column 1 | Column 2 |\n| --- | --- |\n| Text | Text |\n\ndef", at(60)},
                    Case{"table above a blank line", "abc\n\ndef", at(3), kTableOperation,
                         "abc\n\n| Column 1 | Column 2 |\n| --- | --- |\n| Text | Text |\n\n\ndef", at(59)},
                    Case{"stale cursor appends", "\u00e9", at(7), kDivider, "\u00e9\n\n---\n", at(7)},
                    Case{"cursor inside CR LF goes before the CR", "ab\r\ncd", at(3), kDivider,
                         "ab\r\n\r\n---\r\n\r\ncd", at(11)},
                    Case{"a CR LF text gets CR LF", "a\r\nb", std::nullopt, kTableOperation,
                         "a\r\nb\r\n\r\n| Column 1 | Column 2 |\r\n| --- | --- |\r\n| Text | Text |\r\n", at(65)},
                    Case{"a CR text gets CR", "a\rb", std::nullopt, kDivider, "a\rb\r\r---\r", at(9)},
                    Case{"a CR text further on decides", "ab\r", at(0), kDivider, "\r---\rab\r", at(5)},
                    Case{"a CR LF text further on decides", "ab\r\n", at(0), kTableOperation,
                         "\r\n| Column 1 | Column 2 |\r\n| --- | --- |\r\n| Text | Text |\r\n\r\nab\r\n", at(61)}),
    [](const auto& case_info) { return std::to_string(case_info.index); });

// What the preview makes of the inserted blocks: a rule and a table, with
// the text around them left as it was.
TEST(InsertedBlocks, ShowAsARuleAndATable) {
  using Kinds = std::vector<std::size_t>;  // the blocks' variant indices
  // These are assumed positions of the alternatives in Block::value's variant. Reordering that
  // variant changes index() and breaks these expectations.
  constexpr std::size_t kParagraph = 1, kRule = 5, kTableBlock = 6;
  // Each case gives a document, a cursor byte position, the block to insert, and the top-level
  // block kinds the preview should then yield.
  const struct {
    const char* document;
    std::size_t at;
    const char* block;
    Kinds kinds;
  } cases[] = {
      {"abc", 3, "\n---\n", {kParagraph, kRule}},
      {"abcdef", 3, "\n---\n", {kParagraph, kRule, kParagraph}},
      {"abc", 0, "\n---\n", {kRule, kParagraph}},
      {"abc", 3, kTable, {kParagraph, kTableBlock}},
      {"abcdef", 3, kTable, {kParagraph, kTableBlock, kParagraph}},
      {"abc\ndef", 4, kTable, {kParagraph, kTableBlock, kParagraph}},
      {"abc", 0, kTable, {kTableBlock, kParagraph}},
      {"abc\r\ndef\r\n", 3, kTable, {kParagraph, kTableBlock, kParagraph}},
      {"abc\rdef\r", 3, kTable, {kParagraph, kTableBlock, kParagraph}},
      {"abc\rdef", 3, "\n---\n", {kParagraph, kRule, kParagraph}},
  };
  // Uses a fresh App per case, so no selection or text carries over between cases.
  for (const auto& c : cases) {
    App app;
    replace_document(app, c.document);
    app.selection = Selection{c.at, c.at};
    insert_at_cursor(app, c.block);
    Kinds kinds;
    // Records only top-level blocks. Blocks nested inside quotes or lists are not walked.
    for (const Block& block : build_preview(app.document.text())) kinds.push_back(block.value.index());
    EXPECT_EQ(kinds, c.kinds) << app.document.text();
  }
}

// Heading 1 and then Bold on a CR LF line: the bold text goes before the
// line end, whose CR LF stays one pair.
TEST(EditingSequence, HeadingThenBoldKeepsCrLfTogether) {
  // The heading moves the cursor to the end of "# title" at 7, before the CR. The bold placeholder
  // then goes in there and is selected from 7+2 = 9 to 9+4 = 13.
  App app;
  app.document.replace("title\r\nbody\r\n");
  app.selection = Selection{2, 2};
  toggle_line_prefix(app, "# ");
  wrap_selection(app, "**", "**", "bold");
  EXPECT_EQ(app.document.text(), "# title**bold**\r\nbody\r\n");
  EXPECT_EQ(app.selection, (Selection{9, 13}));
}

}  // namespace
}  // namespace ondrel
