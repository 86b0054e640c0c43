#include "documents/incremental_markdown.hpp"

#include <gtest/gtest.h>

#include <array>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "documents/block_hash.hpp"
#include "documents/outline_builder.hpp"
#include "documents/preview_builder.hpp"

namespace ondrel {
namespace {

// The model as the program keeps it, brought up to date change by change.
struct Model {
  IncrementalMarkdown engine;
  std::vector<Block> blocks;
  std::vector<std::uint64_t> keys;
  std::vector<OutlineEntry> outline;

  ModelChange set(const std::string& text) {
    ModelChange change = engine.update(std::make_shared<const std::string>(text));
    ModelChange applied = change;
    apply_change(applied, blocks, keys, outline);
    return change;
  }
};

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

}  // namespace
}  // namespace ondrel
