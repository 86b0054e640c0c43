#pragma once
// The settings page's animated on/off switch and one row of a pop-up menu.
#include <string_view>

#include "model/app.hpp"
#include "ui/context.hpp"
#include "ui/response.hpp"
#include "widgets/icons.hpp"

namespace ondrel {

// A 40 × 22 switch for `value`; a click flips it and marks the response
// changed. The knob slides and the track blends over the animation time,
// kept under `id` (in the current id scope), so the slide goes on whatever
// the frame drew before the switch.
ui::Response toggle_switch(ui::Context& ctx, const Palette& palette, bool& value, std::string_view id);

// One menu row, at least 200 wide, its id from its text; true when clicked,
// which also closes the pop-up holding it.
bool popup_item(ui::Context& ctx, const Palette& palette, Icon icon, std::string_view text);

}  // namespace ondrel
