/*
 * Tests build_preview, which folds Markdown into a flat list of preview Blocks. PrintTo overloads
 * make failures readable, and small builders construct the expected Spans and Blocks. Rows of Case
 * grouped into suites for blocks, inlines, pictures, lists and tables all run through one
 * parameterized test that compares built with expected blocks. The cases pin where content lands:
 * a picture comes out before the block holding it, and blocks nested in list items come out before
 * their list.
 */
#include "documents/preview_builder.hpp"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "support/span_printing.hpp"

namespace ondrel {

// Readable failures: gtest would otherwise print the blocks as raw bytes.

void PrintTo(const Block& block, std::ostream* out);

// Prints each span through the Span PrintTo from span_printing, with a comma after every one, the
// last included.
void print_spans(RunsView spans, std::ostream* out) {
  *out << '[';
  for (const Span& span : spans) {
    PrintTo(span, out);
    *out << ", ";
  }
  *out << ']';
}

// The if constexpr chain picks a branch by the alternative's type; any alternative not matched
// above it falls into the last branch and is printed as an Image.
void PrintTo(const Block& block, std::ostream* out) {
  std::visit(
      [out](const auto& b) {
        using T = std::decay_t<decltype(b)>;
        if constexpr (std::is_same_v<T, Block::Heading>) {
          *out << "Heading" << b.level << "(\"" << b.text.view() << "\")";
        } else if constexpr (std::is_same_v<T, Block::Paragraph>) {
          *out << "Paragraph";
          print_spans(b.spans, out);
        } else if constexpr (std::is_same_v<T, Block::CodeBlock>) {
          *out << "CodeBlock(\"" << b.code.view() << "\")";
        } else if constexpr (std::is_same_v<T, Block::Quote>) {
          *out << "Quote{";
          // Nested quotes print by recursion, so their depth shows in the output.
          for (const Block& inner : b.blocks) PrintTo(inner, out), *out << ", ";
          *out << '}';
        } else if constexpr (std::is_same_v<T, ListBlock>) {
          *out << (b.ordered() ? "OrderedList{" : "List{");
          // Only each item's spans are printed; the ordered flag picks the label.
          for (std::size_t i = 0; i < b.size(); ++i) print_spans(b.item(i), out);
          *out << '}';
        } else if constexpr (std::is_same_v<T, Block::Rule>) {
          *out << "Rule";
        } else if constexpr (std::is_same_v<T, TableBlock>) {
          *out << "Table{";
          // Each row is printed with its own cells_in count, so rows of different lengths show as
          // they are.
          for (std::size_t r = 0; r < b.rows(); ++r) {
            *out << '[';
            for (std::size_t c = 0; c < b.cells_in(r); ++c) *out << '"' << b.cell(r, c) << "\", ";
            *out << ']';
          }
          *out << '}';
        } else {
          *out << "Image(" << b.url() << ", \"" << b.alt() << "\", \"" << b.title() << "\")";
        }
      },
      block.value);
}

namespace {

// Runs view their texts: these helpers take string literals.
Span run(std::string_view text) { return Span{text}; }
// Span's fields after the text are the link's URL, then bold, italic and code; each helper sets
// just one of them.
Span bold(std::string_view text) { return Span{text, std::nullopt, true}; }
Span italic(std::string_view text) { return Span{text, std::nullopt, false, true}; }
Span code(std::string_view text) { return Span{text, std::nullopt, false, false, true}; }
Span linked(std::string_view text, std::string_view url) { return Span{text, url}; }

// Copies each Span into a Runs, the form a paragraph and each list item hold.
Runs runs(const std::vector<Span>& spans) {
  Runs out;
  for (const Span& span : spans) out.push_back(span);
  return out;
}

// Wraps the runs as a Paragraph alternative of Block.
Block paragraph(const std::vector<Span>& spans) { return Block{Block::Paragraph{runs(spans)}}; }
Block heading(std::string text, unsigned level) { return Block{Block::Heading{std::move(text), level}}; }
Block code_block(std::string text) { return Block{Block::CodeBlock{std::move(text)}}; }
Block quote(std::vector<Block> blocks) { return Block{Block::Quote{std::move(blocks)}}; }
// Each inner vector becomes one item's Runs; lists are unordered unless asked.
Block list(const std::vector<std::vector<Span>>& items, bool ordered = false) {
  std::vector<Runs> kept;
  for (const auto& item : items) kept.push_back(runs(item));
  return Block{ListBlock{std::move(kept), ordered}};
}
// A rule carries no data.
Block rule() { return Block{Block::Rule{}}; }
// The first row is the header, as the table cases show.
Block table(std::vector<std::vector<std::string>> rows) { return Block{TableBlock{std::move(rows)}}; }
// The title defaults to empty, as for a picture written without one.
Block image(std::string url, std::string alt, std::string title = {}) { return Block{Block::Image{url, alt, title}}; }

// One row of a suite: a name for failure output, the Markdown, and the blocks it must fold into.
struct Case {
  const char* name;
  const char* markdown;
  std::vector<Block> blocks;
};

// Failure output names the case.
void PrintTo(const Case& c, std::ostream* out) { *out << c.name; }

class PreviewBuilder : public testing::TestWithParam<Case> {};

// The only test; every suite below supplies its cases.
TEST_P(PreviewBuilder, FoldsTheDocumentIntoBlocks) {
  EXPECT_EQ(build_preview(GetParam().markdown), GetParam().blocks);
}

// A setext heading's lines are joined with no space; an HTML block is dropped whole, while inline
// tags go and their text stays, split into separate runs.
INSTANTIATE_TEST_SUITE_P(
    Blocks, PreviewBuilder,
    testing::Values(
        Case{"empty", "", {}},
        Case{"headings", "# One\n\n### Three\n\nSetext\ntwo lines\n---\n",
             {heading("One", 1), heading("Three", 3), heading("Setexttwo lines", 2)}},
        Case{"rule", "***\n", {rule()}},
        Case{"fenced code keeps its line breaks", "```c\nint a;\n\nb\n```\n", {code_block("int a;\n\nb\n")}},
        Case{"indented code", "    x\n", {code_block("x\n")}},
        Case{"breaks dropped, runs stay", "a  \nb\nc\n", {paragraph({run("a"), run("b"), run("c")})}},
        Case{"strikethrough shows plain", "a ~~b~~ c\n", {paragraph({run("a "), run("b"), run(" c")})}},
        Case{"html block vanishes, inline html tags vanish", "<div>\nhidden\n</div>\n\na <b>c</b> d\n",
             {paragraph({run("a "), run("c"), run(" d")})}},
        Case{"quote inside quote", "> a\n> > b\n>\n> c\n",
             {quote({paragraph({run("a")}), quote({paragraph({run("b")})}), paragraph({run("c")})})}}),
    [](const auto& case_info) { return std::to_string(case_info.index); });

// The end of an inner emphasis clears the flag, so the rest of the outer run comes out plain. Code
// inside a link loses the URL, and code is never styled. A link's URL is carried on every run
// inside it, and runs split where multi-byte characters begin.
INSTANTIATE_TEST_SUITE_P(
    Inlines, PreviewBuilder,
    testing::Values(
        Case{"emphasis flags",
             "*a* **b** ***c***\n",
             {paragraph({italic("a"), run(" "), bold("b"), run(" "), Span{"c", std::nullopt, true, true}})}},
        Case{"inner emphasis clears the flag", "*a *b* c*\n", {paragraph({italic("a "), italic("b"), run(" c")})}},
        Case{"inner strong clears the flag", "**a **b** c**\n", {paragraph({bold("a "), bold("b"), run(" c")})}},
        Case{"code inside a link has no link",
             "[a `c` b](https://x.org)\n",
             {paragraph({linked("a ", "https://x.org"), code("c"), linked(" b", "https://x.org")})}},
        Case{"code run is never styled", "**`c`**\n", {paragraph({code("c")})}},
        Case{"link in a heading is plain text, code counts", "# [a](u) `c`\n", {heading("a c", 1)}},
        Case{"one link over runs of other styles",
             "[a **b** *c*](u) [d](u)\n",
             {paragraph({linked("a ", "u"), Span{"b", "u", true}, linked(" ", "u"), Span{"c", "u", false, true},
                         run(" "), linked("d", "u")})}},
        Case{"an empty destination is still a link",
             "[a]() [b](<>)\n",
             {paragraph({linked("a", ""), run(" "), linked("b", "")})}},
        Case{"runs end at multi-byte characters",
             "中**文**[字](例)😀\n",
             {paragraph({run("中"), bold("文"), linked("字", "例"), run("😀")})}}),
    [](const auto& case_info) { return std::to_string(case_info.index); });

// A picture becomes its own Image block placed before the block that held it; its description is
// flattened to text, but inline code in it moves to the paragraph, leaving two spaces in the alt
// text.
INSTANTIATE_TEST_SUITE_P(
    Pictures, PreviewBuilder,
    testing::Values(
        Case{"before its paragraph", "x ![alt *e*](p.png \"T\") y\n",
             {image("p.png", "alt e", "T"), paragraph({run("x "), run(" y")})}},
        Case{"code in the description joins the paragraph", "![a `c` b](p.png)\n",
             {image("p.png", "a  b"), paragraph({code("c")})}},
        Case{"before its list", "- a ![i](u.png)\n", {image("u.png", "i"), list({{run("a ")}})}},
        Case{"before its table", "| h |\n|---|\n| ![i](u.png) c |\n",
             {image("u.png", "i"), table({{"h"}, {" c"}})}},
        Case{"before its heading", "# T ![i](u.png)\n", {image("u.png", "i"), heading("T ", 1)}}),
    [](const auto& case_info) { return std::to_string(case_info.index); });

// A nested list keeps only its inner list; in a loose list each item's paragraph comes out before
// the list and the items are left empty. A list starting at 3 is still ordered, task markers
// vanish, and the same link in adjacent items stays a link in each.
INSTANTIATE_TEST_SUITE_P(
    Lists, PreviewBuilder,
    testing::Values(
        Case{"tight list", "- a\n- *b*\n", {list({{run("a")}, {italic("b")}})}},
        Case{"nested list keeps only the inner list", "- a\n- b\n  - c\n- d\n", {list({{run("c")}})}},
        Case{"loose list: paragraphs, then empty items",
             "- a\n\n- b\n",
             {paragraph({run("a")}), paragraph({run("b")}), list({{}, {}})}},
        Case{"ordered from 3 is ordered", "3. a\n4. b\n", {list({{run("a")}, {run("b")}}, true)}},
        Case{"task marker leaves no trace", "- [x] done\n- [ ] open\n", {list({{run("done")}, {run("open")}})}},
        Case{"quote in an item comes before the list", "- > q\n", {quote({paragraph({run("q")})}), list({{}})}},
        Case{"heading in an item empties the runs before it", "- a\n  # H\n", {heading("H", 1), list({{}})}},
        Case{"code block in an item comes before the list",
             "- a\n\n      code\n",
             {paragraph({run("a")}), code_block("code\n"), list({{}})}},
        Case{"an item's last link and the next one's first are the same",
             "1. *x* [中文](u)\n2. [y](u)\n3.\n",
             {list({{italic("x"), run(" "), linked("中文", "u")}, {linked("y", "u")}, {}}, true)}}),
    [](const auto& case_info) { return std::to_string(case_info.index); });

// Cells are plain text; rows shorter than the header are padded with empty cells, longer ones are
// cut to its width.
INSTANTIATE_TEST_SUITE_P(
    Tables, PreviewBuilder,
    testing::Values(Case{"header row first, cells plain",
                         "| a | **b** |\n|---|---|\n| `c` | d |\n",
                         {table({{"a", "b"}, {"c", "d"}})}},
                    Case{"header alone is one row", "| a | b |\n|---|---|\n", {table({{"a", "b"}})}},
                    Case{"short rows are padded, long ones cut, cells may be empty",
                         "| a | é |\n|---|---|\n| 😀 |\n|  | 2 | 3 |\n",
                         {table({{"a", "é"}, {"😀", ""}, {"", "2"}})}}),
    [](const auto& case_info) { return std::to_string(case_info.index); });

}  // namespace
}  // namespace ondrel
