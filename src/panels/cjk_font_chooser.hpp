#pragma once
// The settings row that picks the Chinese fallback font from the fixed
// table, by name in the interface language. A pick sets `font_family` and
// saves; the frame update installs the fonts in the next frame.
#include "model/app.hpp"
#include "ui/context.hpp"

namespace ondrel {

void cjk_font_row(ui::Context& ctx, App& app, const Palette& palette, Language language);
// The combo box, at least 180 wide, showing the chosen row (the "system"
// row for an id that no row has).
void cjk_font_combo(ui::Context& ctx, App& app, Language language);
// The body of its pop-up: one entry per row of the table.
void cjk_font_list(ui::Context& ctx, App& app, Language language);

}  // namespace ondrel
