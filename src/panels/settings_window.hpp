/*
 * Shows the settings window while `app.settings_open` holds; closing clears it.
 */
#pragma once
#include "model/app.hpp"
#include "ui/context.hpp"

namespace ondrel {

void settings_window(ui::Context& ctx, App& app);

}  // namespace ondrel
