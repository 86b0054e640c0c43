// Documents built to hurt: deep nesting and sheer size must neither crash the
// preview nor the outline.
#include <gtest/gtest.h>

#include <string>

#include "documents/export_page.hpp"
#include "documents/outline_builder.hpp"
#include "documents/preview_builder.hpp"

namespace ondrel {
namespace {

// The extra 16 bytes leave room for the short suffix that callers append.
std::string repeated(std::string_view unit, std::size_t count) {
  std::string out;
  out.reserve(unit.size() * count + 16);
  for (std::size_t i = 0; i < count; ++i) out += unit;
  return out;
}

// Follows only the last block at each level, and stops at the first level whose last block is not
// a Quote.
std::size_t quote_depth(const std::vector<Block>& blocks) {
  std::size_t depth = 0;
  const std::vector<Block>* level = &blocks;
  while (!level->empty()) {
    const auto* quote = std::get_if<Block::Quote>(&level->back().value);
    if (quote == nullptr) break;
    ++depth;
    level = &quote->blocks;
  }
  return depth;
}

TEST(HostileInput, DeeplyNestedQuotesAreCappedAndKeepTheirText) {
  // 100000 nested quote markers must be capped at kMaxPreviewQuoteDepth levels, with the heading
  // still kept at the deepest level.
  const auto blocks = build_preview(repeated("> ", 100000) + "# deep\n");
  EXPECT_EQ(quote_depth(blocks), kMaxPreviewQuoteDepth);
  // Copying, comparing and drawing the model recurse once per quote level.
  const auto copy = blocks;
  EXPECT_EQ(copy, blocks);
  const std::vector<Block>* level = &blocks;
  // Walks down exactly the capped number of levels to reach the innermost blocks.
  for (std::size_t i = 0; i < kMaxPreviewQuoteDepth; ++i) level = &std::get<Block::Quote>(level->back().value).blocks;
  ASSERT_EQ(level->size(), 1u);
  EXPECT_EQ(std::get<Block::Heading>(level->front().value).text, "deep");
  EXPECT_EQ(build_outline(repeated("> ", 100000) + "# deep\n"), (std::vector<OutlineEntry>{{1, "deep"}}));
}

TEST(HostileInput, QuotesClosingAtManyDepthsLandInTheRightLevel) {
  // Deep, then back out to the top: blocks after the deep part are top-level.
  const auto blocks = build_preview(repeated("> ", 1000) + "a\n\nafter\n");
  // After 1000 quote levels, the blank line closes all of them at once. "after" must come out as a
  // second top-level paragraph.
  ASSERT_EQ(blocks.size(), 2u);
  EXPECT_EQ(quote_depth({blocks.front()}), kMaxPreviewQuoteDepth);
  EXPECT_TRUE(std::holds_alternative<Block::Paragraph>(blocks.back().value));
}

TEST(HostileInput, DeeplyNestedListsAndEmphasis) {
  EXPECT_FALSE(build_preview(repeated("- ", 100000) + "x\n").empty());
  EXPECT_FALSE(build_preview(repeated("1. ", 100000) + "x\n").empty());
  std::string indented;
  for (int i = 0; i < 2000; ++i) indented += std::string(static_cast<std::size_t>(i) * 2, ' ') + "- x\n";
  EXPECT_FALSE(build_preview(indented).empty());
  const std::string emphasis = repeated("*", 100000) + "x" + repeated("*", 100000);
  EXPECT_FALSE(build_preview(emphasis).empty());
  EXPECT_FALSE(build_preview(repeated("[", 100000) + repeated("](u)", 100000)).empty());
  EXPECT_FALSE(render_document_html(repeated("> ", 100000) + "x\n").empty());
  // Only that the outline returns is checked. The result is discarded.
  build_outline(repeated("- ", 100000) + "# x\n");
}

TEST(HostileInput, FiftyMegabyteDocument) {
  const std::string chunk =
      "# Heading\n\nA paragraph with *emphasis*, **strong**, `code` and a [link](https://x.org). "
      "\u4e2d\u6587 text follows here and goes on for a while without any markup at all.\n\n"
      "| a | b |\n|---|---|\n| 1 | 2 |\n\n> quoted\n\n```\ncode\n```\n\n";
  // The chunk is repeated enough times to pass 50 MiB. Each copy yields five blocks (heading,
  // paragraph, table, quote and code) and one outline entry, which gives the expected counts.
  const std::string document = repeated(chunk, (50u << 20) / chunk.size() + 1);
  ASSERT_GE(document.size(), 50u << 20);
  const auto blocks = build_preview(document);
  EXPECT_EQ(blocks.size(), 5 * ((50u << 20) / chunk.size() + 1));
  EXPECT_EQ(build_outline(document).size(), (50u << 20) / chunk.size() + 1);
}

}  // namespace
}  // namespace ondrel
