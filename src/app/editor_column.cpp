/*
 * Defines the editor column, whose body draws nothing and changes nothing.
 */
#include "app/editor_column.hpp"

namespace ondrel {

void editor_column(ui::Context&, App&, const Labels&) {}

}  // namespace ondrel
