/*
 * Defines preview_panel, whose empty body leaves both the context and the app untouched.
 */
#include "documents/preview_panel.hpp"

namespace ondrel {

void preview_panel(ui::Context&, App&) {}

}  // namespace ondrel
