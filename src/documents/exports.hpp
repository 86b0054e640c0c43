#pragma once
// The export menu's two commands. Neither makes the chosen file the
// document's file: `current_file`, `dirty`, `document` and the file panel stay
// as they were; only `status` tells the outcome (nothing on a cancel).
#include "model/app.hpp"

namespace ondrel {

void export_html(App& app);
void export_markdown(App& app);

}  // namespace ondrel
