/*
 * Defines file_panel, which takes the UI context and the App.
 */
#include "documents/file_panel.hpp"

namespace ondrel {

void file_panel(ui::Context&, App&) {}

}  // namespace ondrel
