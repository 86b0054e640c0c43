#pragma once
// The text-editing operations behind the formatting toolbar and Ctrl+B /
// Ctrl+I. They work on character indices (never bytes), clamp a stale
// selection to the text, store the new selection and mark the document dirty.
#include <string_view>

#include "model/app.hpp"

namespace ondrel {

// Adds `prefix` to the line holding the selection's start, or removes it when
// the line already begins with it; another block marker ("### ", "## ", "# ",
// "- ", "> ", "1. ") is replaced. Lines end as the editor shows them (LF,
// CR LF or a lone CR). The cursor goes to the end of the line.
void toggle_line_prefix(App& app, std::string_view prefix);

// Puts `before` and `after` around the selected text, or around `placeholder`
// when nothing is selected, and selects what lies between them.
void wrap_selection(App& app, std::string_view before, std::string_view after, std::string_view placeholder);

// Inserts the block `text` (a rule, a table; written with LF) at the
// selection's start (at the end without a selection), in the document's line
// ending, with the line breaks that keep it apart from the lines around it:
// a blank line above it unless it starts the text, and one below it when a
// line follows that would join it. The cursor goes behind what was inserted.
void insert_at_cursor(App& app, std::string_view text);

}  // namespace ondrel
