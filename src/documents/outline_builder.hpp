#pragma once
// The document's headings in order, read from a plain CommonMark parse.
#include <string_view>
#include <vector>

#include "model/app.hpp"

namespace ondrel {

std::vector<OutlineEntry> build_outline(std::string_view document);

}  // namespace ondrel
