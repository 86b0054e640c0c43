/*
 * Checks that block_hash agrees for equal blocks and differs for blocks that differ in anything
 * drawn: how text is split into spans, each style flag, a link even when empty, the block's kind,
 * heading level, list kind, table shape, which image field holds a string, and quote nesting. Two
 * helpers build paragraphs from spans and quotes from blocks.
 */
#include "documents/block_hash.hpp"

#include <gtest/gtest.h>

namespace ondrel {
namespace {

Block paragraph(std::initializer_list<Span> spans) { return Block{Block::Paragraph{Runs(spans)}}; }
Block quote(std::vector<Block> blocks) { return Block{Block::Quote{std::move(blocks)}}; }

TEST(BlockHash, EqualBlocksAgreeAndEveryDrawnDifferenceShows) {
  const Block base = paragraph({Span{"ab"}, Span{"c"}});
  EXPECT_EQ(block_hash(base), block_hash(paragraph({Span{"ab"}, Span{"c"}})));
  const Block different[] = {
      paragraph({Span{"a"}, Span{"bc"}}),  // the same letters, split elsewhere
      paragraph({Span{"abc"}}),
      paragraph({Span{"ab", std::nullopt, true}, Span{"c"}}),
      paragraph({Span{"ab", std::nullopt, false, true}, Span{"c"}}),
      paragraph({Span{"ab", std::nullopt, false, false, true}, Span{"c"}}),
      paragraph({Span{"ab", std::string_view("")}, Span{"c"}}),  // a link, even an empty one
      Block{Block::Heading{"abc", 1}},
      Block{ListBlock{{{Span{"ab"}, Span{"c"}}}, false}},
      quote({paragraph({Span{"ab"}, Span{"c"}})}),
  };
  // Each block in the list differs from base in one way only, and each must hash differently from
  // base.
  for (const Block& b : different) EXPECT_NE(block_hash(b), block_hash(base));

  EXPECT_NE(block_hash(Block{Block::Heading{"x", 1}}), block_hash(Block{Block::Heading{"x", 2}}));
  EXPECT_NE(block_hash(Block{ListBlock{{{Span{"x"}}}, true}}), block_hash(Block{ListBlock{{{Span{"x"}}}, false}}));
  // One row of two cells against two rows of one cell: the same cell strings, so only the row
  // shape tells them apart.
  EXPECT_NE(block_hash(Block{TableBlock{{{"a", "b"}}}}), block_hash(Block{TableBlock{{{"a"}, {"b"}}}}));
  // The same strings with "alt" moved from the second to the third image field must hash
  // differently.
  EXPECT_NE(block_hash(Block{Block::Image{"a.png", "alt", ""}}), block_hash(Block{Block::Image{"a.png", "", "alt"}}));
  // An empty quote nested in a quote must not hash like an empty quote.
  EXPECT_NE(block_hash(quote({quote({})})), block_hash(quote({})));
}

}  // namespace
}  // namespace ondrel
