/*
 * Copies the settings' font family into the app's applied font family.
 */
#include "theme/fonts.hpp"

namespace ondrel {

void refresh_fonts(App& app, ui::Context&) { app.applied_font_family = app.settings.font_family; }

}  // namespace ondrel
