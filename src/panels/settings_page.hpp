#pragma once
// The content of the settings window: sections of rows that change
// `App::settings`. Each frame the page draws from copies taken at its
// start, and each change is saved at once and applied by the frame update
// in the next frame; a row keeps only its control's width for the next.
#include <functional>
#include <string_view>

#include "model/app.hpp"
#include "ui/context.hpp"
#include "labels/labels.hpp"

namespace ondrel {

// The whole page, into the current window's content area.
void settings_page(ui::Context& ctx, App& app);

// One row: the title and the wrapping description in a left column at least
// 120 wide, `control` drawn right to left in what remains of the row.
void settings_row(ui::Context& ctx, const Palette& palette, std::string_view title, std::string_view description,
                  const std::function<void()>& control);

// The theme and language choices. `theme` and `language` say which pill is
// shown selected; a click sets the setting and saves, also on that pill.
void theme_pills(ui::Context& ctx, const Palette& palette, const Labels& labels, Theme theme, App& app);
void language_pills(ui::Context& ctx, const Palette& palette, Language language, App& app);

// One read-only line of the shortcut list.
void shortcut_row(ui::Context& ctx, std::string_view keys, std::string_view meaning, Color32 key_color,
                  Color32 meaning_color);

}  // namespace ondrel
