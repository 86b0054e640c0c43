#pragma once
// The outline: the document's headings in a side panel, indented by level.
// A click on a heading only names it in the status line.
#include <vector>

#include "model/app.hpp"
#include "ui/context.hpp"
#include "labels/labels.hpp"

namespace ondrel {

void outline_panel(ui::Context& ctx, App& app);

void outline_panel_header(ui::Context& ctx, const Palette& palette, const Labels& labels);

void outline_body(ui::Context& ctx, const std::vector<OutlineEntry>& outline, StatusMessage& status,
                  const Palette& palette, const Labels& labels);

// Where an entry's text starts, from the row's left edge.
float outline_indent(unsigned level);

}  // namespace ondrel
