/*
 * Declares the settings window call over the toolkit context and app state.
 */
#pragma once
#include "app/app.hpp"
#include "ui/context.hpp"

namespace ondrel {

void settings_window(ui::Context& ctx, App& app);

}  // namespace ondrel
