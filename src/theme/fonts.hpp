/*
 * Declares the call that brings the app's applied font up to its settings.
 */
#pragma once
#include "app/app.hpp"
#include "ui/context.hpp"

namespace ondrel {

void refresh_fonts(App& app, ui::Context& ctx);

}  // namespace ondrel
