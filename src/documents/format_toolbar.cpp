/*
 * Defines format_toolbar with an empty body: it reads and changes nothing.
 */
#include "documents/format_toolbar.hpp"

namespace ondrel {

void format_toolbar(ui::Context&, const Palette&, bool, const Labels&, App&) {}

}  // namespace ondrel
