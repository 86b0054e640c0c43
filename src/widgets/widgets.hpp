#pragma once
// The small widgets every panel shares: a fixed-text label, the empty-panel
// block and four buttons. Each takes its place in the current layout,
// paints only when visible, in palette colours, and returns its response.
// A button's id comes from `id`, else from its text (icon buttons: their
// tooltip), in the current id scope, never from the order of calls.
#include <optional>
#include <string_view>

#include "model/app.hpp"
#include "ui/context.hpp"
#include "ui/response.hpp"
#include "ui/toolkit_style.hpp"
#include "widgets/icons.hpp"

namespace ondrel {

// Half the height rounded to a whole number, held to 0..255.
float pill_radius(float height);

// One line in the font and colour given, not selectable, cut with "…" when
// too wide (hovering then shows the whole text).
ui::Response styled_label(ui::Context& ctx, std::string_view text, const ui::FontSpec& font, Color32 color);

// What a side panel shows when it has nothing to list. `hint` may be empty.
void empty_state(ui::Context& ctx, const Palette& palette, Icon icon, std::string_view title, std::string_view hint);

// A bare icon acting as a button, in a square of side size + 12.
ui::Response icon_button(ui::Context& ctx, Icon icon, float size, Color32 tint, Color32 hover_tint,
                         std::string_view tooltip, std::string_view id = {});

// The filled accent pill for a dialog's main action.
ui::Response primary_button(ui::Context& ctx, const Palette& palette, std::string_view text, std::string_view id = {});

// A quiet pill, also one choice of a row of pills.
ui::Response secondary_button(ui::Context& ctx, const Palette& palette, std::optional<Icon> icon, std::string_view text,
                              bool selected, std::string_view id = {});

// A 30 × 30 icon button with a selected state (toolbar, top bar).
ui::Response toggle_icon_button(ui::Context& ctx, const Palette& palette, Icon icon, std::string_view tooltip,
                                bool selected, std::string_view id = {});

}  // namespace ondrel
