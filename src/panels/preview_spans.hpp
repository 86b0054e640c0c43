#pragma once
// The runs of a paragraph or list item in the preview, drawn into the current
// wrapping row of the context; sizes are in points, colours palette roles.
#include <string_view>

#include "model/app.hpp"
#include "ui/context.hpp"

namespace ondrel {

// Contents of a paragraph's wrapping row.
void paragraph_row(ui::Context& ctx, RunsView spans, float body_size, const Palette& palette);
// Contents of a list item's wrapping row: its marker, then its runs.
void list_item_row(ui::Context& ctx, std::string_view marker, RunsView spans, float body_size, const Palette& palette);
// One widget per run; linked runs are hyperlinks that open their destination.
void render_spans(ui::Context& ctx, RunsView spans, float body_size, Color32 text_color, Color32 code_color);

}  // namespace ondrel
