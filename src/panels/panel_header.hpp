#pragma once
// The title row that the preview and the outline panels open with: the
// panel's icon and its name.
#include <string_view>

#include "model/app.hpp"
#include "ui/context.hpp"
#include "widgets/icons.hpp"

namespace ondrel {

// A row: 4-point space, the icon at 19 points in `text_secondary`, 4-point
// space, the title in "harmony-bold" 14.5 in `text`.
void panel_title_row(ui::Context& ctx, const Palette& palette, Icon kind, std::string_view title);

}  // namespace ondrel
