/*
 * Draws the title row shared by panels: a small gap, the icon in the secondary colour, another
 * gap, then the title in bold.
 */
#include "panels/panel_header.hpp"

#include "ui/layout.hpp"
#include "widgets/program_fonts.hpp"
#include "widgets/widgets.hpp"

namespace ondrel {

void panel_title_row(ui::Context& ctx, const Palette& palette, Icon kind, std::string_view title) {
  ui::begin_row(ctx);
  ui::add_space(ctx, 4);
  icon(ctx, kind, palette.text_secondary, 19);
  ui::add_space(ctx, 4);
  styled_label(ctx, title, {kHarmonyBold, 14.5f}, palette.text);
  ui::end_region(ctx);
}

}  // namespace ondrel
