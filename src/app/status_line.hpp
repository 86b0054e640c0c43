#pragma once
// The one-line strip under the editor: the last command's outcome on the
// left, where the document lives on the right.
#include "model/app.hpp"
#include "ui/context.hpp"
#include "labels/labels.hpp"

namespace ondrel {

void status_line(ui::Context& ctx, const App& app, const Labels& labels, const Palette& palette);

}  // namespace ondrel
