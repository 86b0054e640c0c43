/*
 * Builds the starting App with settings loaded first, because both the palette and the welcome
 * text are chosen from what was loaded.
 */
#include "documents/initial_app.hpp"

#include "labels/labels.hpp"
#include "theme/palette.hpp"
#include "settings/settings_file.hpp"

namespace ondrel {

App initial_app() {
  App app;
  app.settings = load_settings();
  std::tie(app.palette, app.is_dark) = resolve_palette(app.settings.theme);
  app.document.replace(std::string(welcome_for(app.settings.language)));
  return app;
}

}  // namespace ondrel
