/*
 * Computes a 64-bit fingerprint of a preview block by folding its content into one seed with an
 * order-sensitive mix. block_hash starts the seed from the variant's alternative index, then the
 * Hasher visitor mixes that alternative's fields, and quotes recurse through block_hash for each
 * inner block. Counts and lengths are mixed beside the text, so content split differently gives a
 * different stream.
 */
#include "documents/block_hash.hpp"

#include <functional>
#include <string_view>

namespace ondrel {

namespace {

// Order-sensitive combination (the 64-bit variant of boost's hash_combine).
void mix(std::uint64_t& seed, std::uint64_t value) {
  seed ^= value + 0x9E3779B97F4A7C15ull + (seed << 12) + (seed >> 4);
}

void mix_text(std::uint64_t& seed, std::string_view text) {
  mix(seed, std::hash<std::string_view>{}(text));
  mix(seed, text.size());  // keeps ("ab", "") apart from ("a", "b")
}

void mix_spans(std::uint64_t& seed, RunsView spans) {
  mix(seed, spans.size());
  for (const Span& s : spans) {
    mix_text(seed, s.text);
    // Offsetting by 1 keeps "no link" at 0 apart from a link whose text hashes to 0.
    mix(seed, s.link ? 1 + std::hash<std::string_view>{}(*s.link) : 0);
    // Each flag takes its own bit, so bold with code gives 1 | 4 = 5.
    mix(seed, (s.bold ? 1u : 0u) | (s.italic ? 2u : 0u) | (s.code ? 4u : 0u));
  }
}

struct Hasher {
  std::uint64_t& seed;

  void operator()(const Block::Heading& b) const {
    mix_text(seed, b.text);
    mix(seed, b.level);
  }
  void operator()(const Block::Paragraph& b) const { mix_spans(seed, b.spans); }
  void operator()(const Block::CodeBlock& b) const { mix_text(seed, b.code); }
  void operator()(const Block::Quote& b) const {
    mix(seed, b.blocks.size());
    for (const Block& inner : b.blocks) mix(seed, block_hash(inner));
  }
  void operator()(const ListBlock& b) const {
    mix(seed, b.ordered());
    mix(seed, b.size());
    for (std::size_t i = 0; i < b.size(); ++i) mix_spans(seed, b.item(i));
  }
  void operator()(const Block::Rule&) const {}
  void operator()(const TableBlock& b) const {
    mix(seed, b.rows());
    for (std::size_t r = 0; r < b.rows(); ++r) {
      mix(seed, b.cells_in(r));
      for (std::size_t c = 0; c < b.cells_in(r); ++c) mix_text(seed, b.cell(r, c));
    }
  }
  void operator()(const Block::Image& b) const {
    mix_text(seed, b.url());
    mix_text(seed, b.alt());
    mix_text(seed, b.title());
  }
};

}  // namespace

std::uint64_t block_hash(const Block& block) {
  // A Rule mixes nothing, so its hash is its index alone; the index keeps it apart from other
  // kinds.
  std::uint64_t seed = block.value.index();
  std::visit(Hasher{seed}, block.value);
  return seed;
}

}  // namespace ondrel
