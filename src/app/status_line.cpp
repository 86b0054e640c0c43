/*
 * Draws the status strip: the status text on the left, then a right-to-left run holding where the
 * document lives.
 */
#include "app/status_line.hpp"

#include "ui/layout.hpp"
#include "labels/status_text.hpp"
#include "documents/display_name.hpp"
#include "widgets/widgets.hpp"

namespace ondrel {

void status_line(ui::Context& ctx, const App& app, const Labels& labels, const Palette& palette) {
  const ui::FontSpec font{ui::kProportional, 12.0f};
  ui::add_space(ctx, 4);
  styled_label(ctx, status_text(app.status, labels), font, palette.text_muted);
  ui::begin_right_to_left(ctx);
  ui::add_space(ctx, 8);
  // A document with no file shows the Untitled label in the current language.
  const std::string where = app.current_file ? shown_path(*app.current_file) : std::string(labels[label::kUntitled]);
  styled_label(ctx, where, font, palette.text_muted);
  ui::end_region(ctx);
}

}  // namespace ondrel
