/*
 * Defines the settings window call, which currently draws nothing.
 */
#include "settings/settings_window.hpp"

namespace ondrel {

void settings_window(ui::Context&, App&) {}

}  // namespace ondrel
