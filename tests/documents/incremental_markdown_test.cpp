#include "documents/incremental_markdown.hpp"

#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "text/changed_middle.hpp"
#include "documents/block_hash.hpp"
#include "documents/outline_builder.hpp"
#include "documents/preview_builder.hpp"
#include "documents/table_limit.hpp"

namespace ondrel {
namespace {

// The model as the program keeps it, brought up to date change by change;
// each change is told as the worker finds it in a whole text handed over.
struct Model {
  IncrementalMarkdown engine;
  std::optional<std::string> parsed;
  std::vector<Block> blocks;
  std::vector<std::uint64_t> keys;
  std::vector<OutlineEntry> outline;

  ModelChange set(const std::string& text) {
    std::optional<TextEdit> edit;
    if (parsed) {
      const text::ChangedMiddle middle = text::changed_middle(*parsed, text);
      edit = TextEdit{middle.at, middle.removed, middle.inserted};
    }
    ModelChange change = engine.update(text, edit);
    parsed = text;
    ModelChange applied = change;
    apply_change(applied, blocks, keys, outline);
    return change;
  }
};

std::size_t tables_in(const std::vector<Block>& blocks) {
  std::size_t n = 0;
  for (const Block& block : blocks) n += std::holds_alternative<TableBlock>(block.value);
  return n;
}

std::string repeated(std::string_view unit, std::size_t count) {
  std::string out;
  out.reserve(unit.size() * count);
  for (std::size_t i = 0; i < count; ++i) out += unit;
  return out;
}

// A header and delimiter row of `columns` cells each.
std::string wide_table_head(std::size_t columns) {
  return repeated("|a", columns) + "|\n" + repeated("|-", columns) + "|\n";
}

std::vector<std::uint64_t> keys_of(const std::vector<Block>& blocks) {
  std::vector<std::uint64_t> keys;
  for (const Block& b : blocks) keys.push_back(block_hash(b));
  return keys;
}

// Everyday and awkward Markdown: every construct that can run on over blank
// lines, absorb a neighbour, or be opened and closed by a small edit.
const std::array<std::string_view, 12> kDocuments = {
    "# Title\n\nA paragraph with *emphasis* and `code`.\n\n## Second\n\nMore text\non two lines.\n\n---\n\nEnd.\n",
    "Para one\n\n- a\n- b\n\n  still b\n- c\n\nAfter the list\n\n1. one\n2. two\n\n* x\n\n  * nested\n\nTail\n",
    "> quote\n> more\nlazy line\n\n> > nested\n> back\n\nplain\n\n>\n\nlast\n",
    "Text\n\n```\ncode\n\nstill code\n```\n\nafter\n\n~~~ python\nx = 1\n~~~\n\n```\nunclosed\n",
    "    indented code\n\n    more code\n\nnot code\n\n\tcode with a tab\n\nend\n",
    "| a | b |\n| --- | --- |\n| 1 | 2 |\n\nnot a table\n\n| x |\n|---|\n\nSetext\n===\n\nAlso\n---\n\ntext\n",
    "<div>\nhtml\n\n</div>\n\n<!-- comment\n\nstill comment -->\n\nafter html\n\n<p>six</p>\ntext\n\nend\n",
    "Windows lines\r\n\r\n# Heading\r\n\r\n- item\r\n- item\r\n\r\nold mac\rlines\r\rend\r\n",
    "![pic](a.png \"t\") and [link](http://x)\n\n# ![img](b.png) heading\n\n- [x] done\n- [ ] open\n\n~~struck~~\n",
    "\n\n\nleading blanks\n\n\n\n# h\n\n\n\ntrailing blanks\n\n\n\n",
    "中文段落\n\n## 标题\n\n- 项目\n\n> 引用\n\n| 甲 | 乙 |\n|---|---|\n| 丙 | 丁 |\n",
    "a\n\nb\n\nc\n\nd\n\ne\n\nf\n\ng\n\nh\n\ni\n\nj\n\nk\n\nl\n\nm\n\nn\n\no\n\np\n",
};

const std::array<std::string_view, 34> kFragments = {
    "\n",      "\n\n",         "x",     "word ",  "# ",     "## ",    "- ",    "* ",       "1. ",  "> ",
    "```",     "```\n",        "~~~\n", "    ",   "\t",     "===\n",  "---\n", "***\n",    "|",    "| a | b |\n|---|---|\n",
    "<div>\n", "<!--",         "-->\n", "</div>", "[x]: /url\n", "*",  "**",    "`",        "\r\n", "\r",
    "中",      "  \n",         "- [ ] ", "\n\n> quote\n\n"};

// A place to edit: often a line start or the blank line between blocks.
std::size_t pick_position(std::mt19937& rng, const std::string& text) {
  if (text.empty()) return 0;
  std::uniform_int_distribution<std::size_t> any(0, text.size());
  std::size_t at = any(rng);
  switch (rng() % 4) {
    case 0: {  // a line start
      const std::size_t feed = text.rfind('\n', at == 0 ? 0 : at - 1);
      at = feed == std::string::npos ? 0 : feed + 1;
      break;
    }
    case 1: {  // at the edge of a block
      const std::size_t gap = text.find("\n\n", at);
      if (gap != std::string::npos) at = gap + 1 + rng() % 2;
      break;
    }
    default: break;
  }
  // Never inside a UTF-8 sequence: the editor edits whole characters.
  while (at < text.size() && (static_cast<unsigned char>(text[at]) & 0xC0) == 0x80) ++at;
  return std::min(at, text.size());
}

void random_edit(std::mt19937& rng, std::string& text) {
  const std::size_t at = pick_position(rng, text);
  const std::string_view fragment = kFragments[rng() % kFragments.size()];
  std::size_t length = 0;
  if (at < text.size()) {
    const std::size_t most = std::min<std::size_t>(text.size() - at, rng() % 3 == 0 ? 40 : 3);
    length = rng() % (most + 1);
    while (at + length < text.size() && (static_cast<unsigned char>(text[at + length]) & 0xC0) == 0x80) ++length;
  }
  switch (rng() % 3) {
    case 0: text.insert(at, fragment); break;                                  // typing or a paste
    case 1: text.erase(at, length); break;                                     // a deletion
    default: text.replace(at, length, std::string(fragment)); break;           // a paste over a selection
  }
}

TEST(IncrementalMarkdown, EveryRandomEditGivesTheModelOfAFullParse) {
  std::mt19937 rng(20261215);
  std::size_t spliced = 0, edits = 0;
  for (std::string_view start : kDocuments) {
    // A longer document too, so regions are a small part of the text.
    for (const std::string& base : {std::string(start), std::string(start) + std::string(kDocuments[0]) +
                                                           std::string(kDocuments[11]) + std::string(start)}) {
      std::string text = base;
      Model model;
      model.set(text);
      for (int i = 0; i < 150; ++i) {
        const std::string previous = text;
        random_edit(rng, text);
        const ModelChange change = model.set(text);
        ++edits;
        if (!change.full) ++spliced;
        const std::vector<Block> full = build_preview(text);
        ASSERT_EQ(model.blocks, full) << "after edit " << i << " of:\n" << testing::PrintToString(previous) << "\ntext now:\n" << testing::PrintToString(text);
        ASSERT_EQ(model.outline, build_outline(text)) << "after edit " << i << ", text now:\n" << text;
        ASSERT_EQ(model.keys, keys_of(full));
      }
    }
  }
  // Most edits are spliced; the others found a reference definition.
  EXPECT_GT(spliced, edits / 2);
}

TEST(IncrementalMarkdown, AKeystrokeInALongDocumentParsesAParagraphOrTwo) {
  std::string text;
  for (int i = 0; i < 2000; ++i) text += "## Part " + std::to_string(i) + "\n\nSome words of part " + std::to_string(i) + ".\n\n";
  Model model;
  EXPECT_TRUE(model.set(text).full);
  text.insert(text.find("part 1000."), "x");
  const ModelChange change = model.set(text);
  EXPECT_FALSE(change.full);
  EXPECT_LT(change.parsed_bytes, 200u);
  EXPECT_EQ(model.blocks, build_preview(text));
}

// Without the preview only the outline is kept, spliced as before; the
// blocks given before go, and wanted again they are built whole.
TEST(IncrementalMarkdown, ThePreviewsBlocksAreBuiltOnlyWhileWanted) {
  std::string text;
  for (int i = 0; i < 200; ++i) text += "## Part " + std::to_string(i) + "\n\nSome words of part " + std::to_string(i) + ".\n\n";
  IncrementalMarkdown engine;
  std::vector<Block> blocks;
  std::vector<std::uint64_t> keys;
  std::vector<OutlineEntry> outline;
  const auto step = [&](std::size_t at, std::string_view inserted, bool preview, bool whole = false) {
    text.insert(at, inserted);
    const std::optional<TextEdit> edit =
        whole ? std::nullopt : std::optional<TextEdit>(TextEdit{at, 0, inserted.size()});
    ModelChange change = engine.update(text, edit, preview);
    apply_change(change, blocks, keys, outline);
    EXPECT_EQ(outline, build_outline(text));
    EXPECT_EQ(blocks, preview ? build_preview(text) : std::vector<Block>{});
    EXPECT_EQ(keys, keys_of(blocks));
    return change;
  };
  step(0, "", true, true);
  step(text.find("part 50."), "x", false);
  EXPECT_LT(step(text.find("part 60."), "\n\n# New\n\n", false).parsed_bytes, 200u);  // the outline's region only
  EXPECT_GE(step(text.find("part 70."), "y", true).parsed_bytes, text.size());
  EXPECT_LT(step(text.find("part 80."), "z", true).parsed_bytes, 400u);  // spliced again
  step(0, "", false, true);
  step(0, "# Top\n\n", true, true);
}

TEST(IncrementalMarkdown, FallsBackToAWholeParse) {
  struct Case {
    const char* name;
    std::string before, after;
  };
  const std::string filler = "para\n\npara\n\npara\n\n";
  const Case cases[] = {
      {"a reference definition appears", filler + "[a]\n\n" + filler, filler + "[a]\n\n[a]: /u\n" + filler},
      {"a reference definition exists", "[a]: /u\n\n" + filler, "[a]: /u\n\n" + filler + "x"},
      {"a fence opened at the top runs on", filler + filler, "```\n" + filler + filler},
  };
  for (const Case& c : cases) {
    Model model;
    model.set(c.before);
    const ModelChange change = model.set(c.after);
    EXPECT_EQ(model.blocks, build_preview(c.after)) << c.name;
    EXPECT_EQ(model.outline, build_outline(c.after)) << c.name;
    EXPECT_GE(change.parsed_bytes, c.after.size()) << c.name;
  }
}

TEST(IncrementalMarkdown, AnEditInAWideTableOfALongDocumentKeepsTheTable) {
  // The whole text is well within the limit, thanks to its prose; the table
  // alone, judged on its own, would be over it.
  const std::string prose = repeated("Some words of a long document, one paragraph after another.\n\n", 12000);
  std::string text = prose + wide_table_head(5000) + "\nAfter the table.\n";
  ASSERT_FALSE(tables_over_limit(text));
  ASSERT_TRUE(tables_over_limit(wide_table_head(5000)));
  Model model;
  model.set(text);
  ASSERT_EQ(tables_in(model.blocks), 1u);
  // A row typed below the header.
  text.insert(prose.size() + wide_table_head(5000).size(), "x\n");
  const ModelChange change = model.set(text);
  EXPECT_FALSE(change.full);
  EXPECT_FALSE(change.tables_over_limit);
  EXPECT_EQ(tables_in(model.blocks), 1u);
  EXPECT_EQ(model.blocks, build_preview(text));
}

// Prose, then one table whose row work lies near the limit, which grows
// with the text's length: `slack` bytes more text than the table needs to
// stay expanded (0: exactly at the limit, still expanded; below 0: over).
std::string near_the_table_limit(std::ptrdiff_t slack) {
  std::string prose;
  for (int i = 0; i < 200; ++i) {
    prose += "## Part " + std::to_string(i) + "\n\nSome words of part " + std::to_string(i) + ", and *more*.\n\n";
  }
  std::string table = wide_table_head(3700) + "| 1 | 2 |\n";
  const std::string tail = "\n\nAfter the table.\n";
  // Rows of one cell cost one each: they make the excess a whole number of
  // the bytes of allowance.
  const auto excess = [&] { return table_cost(prose + table).row_work - kMaxTableRowWork; };
  while (excess() % kLinearRowCells != 0) table += "x\n";
  const auto length = static_cast<std::ptrdiff_t>(excess() / kLinearRowCells) + slack;
  const std::ptrdiff_t filler = length - static_cast<std::ptrdiff_t>(prose.size() + table.size() + tail.size() + 2);
  std::string filler_text(static_cast<std::size_t>(filler), 'w');
  for (std::size_t i = 7; i < filler_text.size(); i += 8) filler_text[i] = ' ';
  return prose + filler_text + "\n\n" + table + tail;
}

TEST(IncrementalMarkdown, NearTheTableLimitEveryEditGivesTheModelOfAFullParse) {
  // Edits in the prose carry the text across the limit and back; edits in
  // the table are parsed again under the decision made on the whole text.
  std::mt19937 rng(20261216);
  std::size_t crossings = 0, spliced_under = 0, spliced_over = 0;
  for (const std::ptrdiff_t slack : {std::ptrdiff_t{2}, std::ptrdiff_t{0}, std::ptrdiff_t{-1}}) {
    SCOPED_TRACE(slack);
    std::string text = near_the_table_limit(slack);
    ASSERT_EQ(tables_over_limit(text), slack < 0);
    ASSERT_EQ(tables_over_limit(text + "x"), false);
    Model model;
    bool over = model.set(text).tables_over_limit;
    ASSERT_EQ(over, slack < 0);
    ASSERT_EQ(model.blocks, build_preview(text));
    for (int i = 0; i < 12; ++i) {
      const std::size_t table = text.find("|a|a|");
      const std::size_t row = text.find("| 1 |");
      if (i % 4 == 3 && row != std::string::npos) {
        // Into the table: a cell's text, or a row of one cell.
        text.insert(i % 8 == 3 ? row + 2 : row, i % 8 == 3 ? "b" : "x\n");
      } else {
        // A byte or two in the prose: first shorter (further over the limit),
        // then mostly towards its other side.
        const std::size_t at = rng() % (table == std::string::npos ? text.size() : table);
        const bool grow = i >= 2 && over == (rng() % 4 != 0);
        if (grow) {
          text.insert(at, rng() % 2 ? "w" : "ww");
        } else if (text[at] == 'w' || text[at] == ' ') {
          text.erase(at, 1);
        } else {
          text.erase(text.find(" w") + 1, 1);  // a letter of the filler
        }
      }
      const ModelChange change = model.set(text);
      ASSERT_EQ(change.tables_over_limit, tables_over_limit(text)) << "after edit " << i;
      crossings += change.tables_over_limit != over;
      over = change.tables_over_limit;
      if (!change.full) ++(over ? spliced_over : spliced_under);
      const std::vector<Block> full = build_preview(text);
      ASSERT_EQ(model.blocks, full) << "after edit " << i;
      ASSERT_EQ(model.outline, build_outline(text)) << "after edit " << i;
      ASSERT_EQ(model.keys, keys_of(full)) << "after edit " << i;
    }
  }
  // The text did cross the limit, and edits on either side were spliced.
  EXPECT_GT(crossings, 2u);
  EXPECT_GT(spliced_under, 0u);
  EXPECT_GT(spliced_over, 0u);
}

TEST(IncrementalMarkdown, RowsPastedIntoAParagraphCarryTheTextOverTheLimitAsAFullParseDoes) {
  // Each delimiter row pasted costs the parser the paragraph above it
  // again, until the text's tables are left as text; deleting the last rows
  // brings the table back.
  const std::string table = "| a | b |\n|---|---|\n| 1 | 2 |\n\n";
  const std::string rows = repeated("|a|b|c|\n|-|-|\n", 25);
  std::string text = table + "x\n";
  Model model;
  model.set(text);
  bool crossed = false;
  for (int i = 0; i < 20 && !crossed; ++i) {
    text += rows;
    const ModelChange change = model.set(text);
    ASSERT_EQ(change.tables_over_limit, tables_over_limit(text)) << "after row " << i;
    ASSERT_EQ(model.blocks, build_preview(text)) << "after row " << i;
    crossed = change.tables_over_limit;
  }
  ASSERT_TRUE(crossed);
  EXPECT_EQ(tables_in(model.blocks), 0u);
  text.erase(text.size() - rows.size());
  const ModelChange change = model.set(text);
  EXPECT_FALSE(change.tables_over_limit);
  EXPECT_EQ(tables_in(model.blocks), 1u);
  EXPECT_EQ(model.blocks, build_preview(text));
}

TEST(IncrementalMarkdown, ASegmentKeepsStartsBeyondFourGigabytes) {
  for (const std::size_t at :
       {std::size_t{0}, std::size_t{0xFFFF'FFFF}, std::size_t{1} << 32, (std::size_t{1} << 40) - 1}) {
    IncrementalMarkdown::Segment segment;
    segment.set_start(at);
    EXPECT_EQ(segment.start(), at);
  }
}

}  // namespace
}  // namespace ondrel
