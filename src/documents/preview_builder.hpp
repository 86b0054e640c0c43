#pragma once
// Folds the Markdown of a document into the preview model: headings,
// paragraphs of styled runs, code blocks, quotes, flat lists, rules, tables of
// plain cell texts and pictures. Everything else is dropped.
#include <string_view>
#include <vector>

#include "model/app.hpp"
#include "documents/markdown_parser.hpp"

namespace ondrel {

// Block quotes nested deeper than this keep their contents in the deepest
// kept quote, so a hostile document cannot build a model whose destruction or
// drawing recurses without bound.
inline constexpr std::size_t kMaxPreviewQuoteDepth = 64;

std::vector<Block> build_preview(std::string_view document);

// The same model, with the books of which top-level block gave which blocks,
// of a text or a part of one, parsed with the syntax its whole was given.
struct PreviewParse {
  std::vector<Block> blocks;
  std::vector<markdown::TopLevelBlock> top_level;
};
PreviewParse parse_preview(std::string_view text, markdown::Syntax syntax);

}  // namespace ondrel
