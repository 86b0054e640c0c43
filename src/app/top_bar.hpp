#pragma once
// The row of commands across the top of the window.
#include "model/app.hpp"
#include "ui/context.hpp"
#include "labels/labels.hpp"

namespace ondrel {

// The region of the full width and 38 points high holding `top_bar`.
void top_bar_row(ui::Context& ctx, const Palette& palette, const Labels& labels, App& app);

// The row's contents; runs the commands of the controls clicked this frame.
void top_bar(ui::Context& ctx, const Palette& palette, const Labels& labels, App& app);

}  // namespace ondrel
