#pragma once
// The row of formatting buttons above the editor.
#include "model/app.hpp"
#include "ui/context.hpp"
#include "labels/labels.hpp"

namespace ondrel {

void format_toolbar(ui::Context& ctx, const Palette& palette, const Labels& labels, App& app);

}  // namespace ondrel
