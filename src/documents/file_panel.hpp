/*
 * Declares file_panel, which takes the UI context and the App to act on.
 */
#pragma once
#include "app/app.hpp"
#include "ui/context.hpp"

namespace ondrel {

void file_panel(ui::Context& ctx, App& app);

}  // namespace ondrel
