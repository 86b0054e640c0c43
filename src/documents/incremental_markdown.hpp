#pragma once
// The Markdown step's model (the preview blocks with their fingerprints, and
// the outline), kept in step with a text by parsing again only the top-level
// blocks an edit touched and splicing their entries in. The result is always
// the model a parse of the whole text gives.
//
// A top-level block that follows a blank line, after a block that such a
// line surely ends, starts from a parser with nothing open: the text before
// it cannot change how it parses. The region parsed again runs from such a
// start before the edit to one after it whose text is unchanged, and must
// itself end in a blank line after such a block; else it grows. Where that
// cannot be known (link reference definitions act on the whole text) the
// whole text is parsed. The table limit is decided on the whole text, and
// the region follows that decision.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/app.hpp"
#include "documents/markdown_parser.hpp"

namespace ondrel {

// Entries [at, at + removed) give way to `inserted`.
template <class T>
struct Splice {
  std::size_t at = 0;
  std::size_t removed = 0;
  std::vector<T> inserted;
};

// One step of the model, from the text before to the text after.
struct ModelChange {
  bool full = false;  // everything was built again
  Splice<Block> blocks;
  std::vector<std::uint64_t> keys;  // block_hash of blocks.inserted
  Splice<OutlineEntry> outline;
  std::size_t parsed_bytes = 0;  // of text handed to the parser, both parses
  bool tables_over_limit = false;  // the text's tables were left as text
};

// Brings a model up to the change. A change that replaces everything is
// swapped in, so the old entries end up in `change` and go with it.
void apply_change(ModelChange& change, std::vector<Block>& blocks, std::vector<std::uint64_t>& keys,
                  std::vector<OutlineEntry>& outline);

class IncrementalMarkdown {
 public:
  // The change from the text of the previous call (none: empty model) to
  // `text`, which that text became by `edit`. Without an edit, or with none
  // before, the whole text is parsed. The text is not kept. Without
  // `preview`, the preview's blocks are not built: the change removes those
  // given before, and the first update that wants them again builds them
  // whole.
  ModelChange update(std::string_view text, const std::optional<TextEdit>& edit, bool preview = true);
  // Forgets everything: the next update builds the whole model.
  void reset();

  // A top-level block of one of the two parses.
  // One per top-level block of the document, so kept small.
  struct Segment {
    // The byte offset of its first line, in 40 bits (a terabyte).
    std::size_t start() const { return std::size_t{start_high} << 32 | start_low; }
    void set_start(std::size_t at) {
      start_low = static_cast<std::uint32_t>(at);
      start_high = static_cast<std::uint8_t>(at >> 32);
    }

    std::uint32_t start_low = 0;
    std::uint32_t count = 0;  // model entries it gave (each one at least a few bytes of text)
    std::uint8_t start_high = 0;
    markdown::BlockEnd end = markdown::BlockEnd::Open;
    bool fresh_start = false;  // the parser has nothing open at its first line
  };

 private:
  struct Track {
    std::vector<Segment> segments;
    bool built = false;  // `segments` describe the text
  };

  bool built_ = false;  // an update since the last reset
  bool has_references_ = false;
  bool tables_over_limit_ = false;
  Track preview_;
  Track outline_;
};

}  // namespace ondrel
