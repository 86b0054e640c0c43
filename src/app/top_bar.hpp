#pragma once
// The row of commands across the top of the window.
#include "app/app.hpp"
#include "labels/labels.hpp"
#include "ui/context.hpp"

namespace ondrel {

void top_bar_row(ui::Context& ctx, const Palette& palette, bool is_dark, const Labels& labels, App& app);

}  // namespace ondrel
