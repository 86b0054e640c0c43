#pragma once
// The text-editing operations behind the formatting toolbar and Ctrl+B /
// Ctrl+I. They work on character indices (never bytes), clamp a stale
// selection to the text, store the new selection and mark the document dirty.
#include <string_view>

#include "model/app.hpp"

namespace ondrel {

// Adds `prefix` to the line holding the selection's start, or removes it when
// the line already begins with it; another block marker ("### ", "## ", "# ",
// "- ", "> ", "1. ") is replaced. The cursor goes to the end of the line.
void toggle_line_prefix(App& app, std::string_view prefix);

// Puts `before` and `after` around the selected text, or around `placeholder`
// when nothing is selected, and selects what lies between them.
void wrap_selection(App& app, std::string_view before, std::string_view after, std::string_view placeholder);

// Inserts `text` at the selection's start (at the end without a selection);
// the cursor goes behind it.
void insert_at_cursor(App& app, std::string_view text);

}  // namespace ondrel
