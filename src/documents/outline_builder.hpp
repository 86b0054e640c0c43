#pragma once
// The document's headings in order, read from a plain CommonMark parse.
#include <string_view>
#include <vector>

#include "model/app.hpp"
#include "documents/markdown_parser.hpp"

namespace ondrel {

std::vector<OutlineEntry> build_outline(std::string_view document);

// The same entries, with the books of which top-level block gave which.
struct OutlineParse {
  std::vector<OutlineEntry> entries;
  std::vector<markdown::TopLevelBlock> top_level;
};
OutlineParse parse_outline(std::string_view document);

}  // namespace ondrel
