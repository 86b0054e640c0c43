/*
 * Saves every setting at once and requests a frame that applies them.
 */
#include "widgets/persist.hpp"

#include "settings/settings_file.hpp"

namespace ondrel {

void persist_settings(const Settings& settings, ui::Context& ctx) {
  save_settings(settings);
  ctx.request_repaint();
}

}  // namespace ondrel
