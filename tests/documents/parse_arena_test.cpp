#include "documents/parse_arena.hpp"

#include <gtest/gtest.h>

#include <cmark-gfm.h>

#include <cstring>
#include <string>

#include "documents/markdown_parser.hpp"

namespace ondrel::markdown {
namespace {

bool holds(const void* block, char c, std::size_t size) {
  const auto* bytes = static_cast<const char*>(block);
  for (std::size_t i = 0; i < size; ++i) {
    if (bytes[i] != c) return false;
  }
  return true;
}

// What the parser asks of its allocator: zeroed blocks, buffers grown and
// shrunk in place or moved, small ones becoming large and back; the bytes
// always come along.
TEST(ParseArena, BlocksKeepTheirBytesAsTheyGrowShrinkAndMove) {
  ParseArena arena;
  cmark_mem* mem = ParseArena::allocator();
  auto* zeroed = static_cast<char*>(mem->calloc(100, 3));
  EXPECT_TRUE(holds(zeroed, 0, 300));
  std::memset(zeroed, 'z', 300);

  struct Step {
    const char* what;
    std::size_t size;
  };
  const Step steps[] = {
      {"grows in place", 1000}, {"shrinks", 10},         {"becomes large", 500000},
      {"large grows", 3000000}, {"back to small", 2000}, {"grows again", 9000},
  };
  char* buffer = static_cast<char*>(mem->realloc(nullptr, 50));
  std::memset(buffer, 'a', 50);
  std::size_t filled = 50;
  for (const Step& s : steps) {
    mem->calloc(1, 24);  // something else in between, as the parser does
    buffer = static_cast<char*>(mem->realloc(buffer, s.size));
    ASSERT_NE(buffer, nullptr) << s.what;
    const std::size_t kept = std::min(filled, s.size);
    EXPECT_TRUE(holds(buffer, 'a', kept)) << s.what;
    std::memset(buffer, 'a', s.size);
    filled = s.size;
  }
  EXPECT_TRUE(holds(zeroed, 'z', 300));
  mem->free(buffer);
  mem->free(zeroed);
  mem->free(nullptr);
}

// Room given back and taken again is cleared for a zeroed block.
TEST(ParseArena, AZeroedBlockIsClearInRoomUsedBefore) {
  ParseArena arena;
  cmark_mem* mem = ParseArena::allocator();
  for (std::size_t size : {64u, 4000u, 100u}) {
    auto* used = static_cast<char*>(mem->calloc(1, size));
    std::memset(used, 'x', size);
    used = static_cast<char*>(mem->realloc(used, size * 2));  // grown where it is
    std::memset(used, 'x', size * 2);
    mem->free(used);
    EXPECT_TRUE(holds(mem->calloc(1, size * 3), 0, size * 3)) << size;
  }
}

TEST(ParseArena, TheLastBlockFreedGivesItsRoomBack) {
  ParseArena arena;
  cmark_mem* mem = ParseArena::allocator();
  mem->calloc(1, 64);
  const std::size_t reserved = arena.reserved();
  for (int i = 0; i < 100000; ++i) mem->free(mem->calloc(1, 512));
  EXPECT_EQ(arena.reserved(), reserved);
  void* large = mem->calloc(1, 1 << 20);
  EXPECT_GT(arena.reserved(), reserved);
  mem->free(large);
  EXPECT_EQ(arena.reserved(), reserved);
}

// A document's tree lives in its own arena; the one before is current
// again once it goes.
TEST(ParseArena, ADocumentParsesInItsOwnArena) {
  ParseArena outer;
  cmark_mem* mem = ParseArena::allocator();
  const std::size_t before = outer.reserved();
  {
    std::string text;
    for (int i = 0; i < 20000; ++i) text += "A paragraph with *emphasis* and `code`.\n\n| a | b |\n|---|---|\n| 1 | 2 |\n\n";
    const MarkdownDocument document(text, Syntax::GfmTables);
    EXPECT_NE(document.render_html(0).find("<td>2</td>"), std::string::npos);
    EXPECT_EQ(outer.reserved(), before);
  }
  EXPECT_NE(mem->calloc(1, 8), nullptr);
  EXPECT_GT(outer.reserved(), before);
}

}  // namespace
}  // namespace ondrel::markdown
