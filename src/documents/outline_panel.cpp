/*
 * Panel entry point taking the UI context and app; its body does nothing.
 */
#include "documents/outline_panel.hpp"

namespace ondrel {

void outline_panel(ui::Context&, App&) {}

}  // namespace ondrel
